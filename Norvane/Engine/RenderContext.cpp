#include "Norvane/Engine/RenderContext.h"

namespace Norvane {

namespace {

const int kFramesPerCycle = 1000;

CRenderContext* g_defaultContext = nullptr;
CRenderContext* g_overrideContext = nullptr;

}  // namespace

// A new state holds the empty rectangle.
CRenderContext::CRenderState::CRenderState()
    : CRenderState(0.0f, 0.0f, 0.0f, 0.0f)
{
}

CRenderContext::CRenderState::CRenderState(float l, float t, float r, float b)
    : left(l), top(t), right(r), bottom(b)
{
}

CRenderContext::CRenderContext() = default;

CRenderContext::~CRenderContext()
{
    // States still pushed go with their context.
    for (CRenderState* state : m_states)
        delete state;
}

CRenderContext* CRenderContext::GetDefault()
{
    return g_defaultContext;
}

CRenderContext* CRenderContext::GetCurrent()
{
    return g_overrideContext ? g_overrideContext : g_defaultContext;
}

void CRenderContext::SetDefault(CRenderContext* context)
{
    g_defaultContext = context;
}

void CRenderContext::SetOverride(CRenderContext* context)
{
    g_overrideContext = context;
}

bool CRenderContext::IsNewFrame(int& seenFrame)
{
    const CRenderContext* current = GetCurrent();
    if (!current || current->m_frame == seenFrame)
        return false;
    seenFrame = current->m_frame;
    return true;
}

bool CRenderContext::AdvanceFrame()
{
    if (++m_frame > kFramesPerCycle)
        m_frame = 1;
    return true;
}

void CRenderContext::PushState()
{
    m_states.push_back(new CRenderState());
}

void CRenderContext::PopState()
{
    if (m_states.empty())
        return;
    delete m_states.back();
    m_states.pop_back();
}

CRenderContext::CRenderState& CRenderContext::SetStateRect(const CRenderState& rect)
{
    // Without a pushed state the values land in a scratch state, so that a
    // caller's mistake cannot reach freed or missing memory.
    CRenderState& top = m_states.empty() ? m_unbound : *m_states.back();
    top.left = rect.left;
    top.top = rect.top;
    top.right = rect.right;
    top.bottom = rect.bottom;
    return top;
}

}  // namespace Norvane
