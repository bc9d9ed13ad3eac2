#include "Norvane/Engine/RenderClipper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "framework/Engine.h"
#include "platform/PAL.h"

namespace Norvane {

namespace {

// The rectangle as a copy: a script's reference into a clipper would outlive
// the entity it belongs to.
palRect ClippingRectOf(const CRenderClipper& clipper)
{
    return clipper.GetClippingRect();
}

// A coordinate from a script, moved in to a distance that no screen
// reaches: the edges of a huge rectangle then stay within int (NaN stays).
float NearScreen(float coordinate)
{
    const float far = 1 << 30;
    return std::isnan(coordinate) ? coordinate : std::max(-far, std::min(coordinate, far));
}

}  // namespace

void CRenderClipper::SetClippingRect(float x, float y, float w, float h)
{
    m_rect = palRect(x, y, x + w, y + h);
    m_clipping = true;
}

void CRenderClipper::ResetClippingRect()
{
    m_clipping = false;
}

void CRenderClipper::AssignClippingRect(const CRenderClipper& other)
{
    m_clipping = other.m_clipping;
    m_rect = other.m_rect;
}

bool CRenderClipper::IsClipping() const
{
    return m_clipping;
}

bool CRenderClipper::BeginClipping() const
{
    if (!m_clipping)
        return true;
    const float left = NearScreen(m_rect.x1), right = NearScreen(m_rect.x2);
    const float top = NearScreen(m_rect.y1), bottom = NearScreen(m_rect.y2);
    const int x = WholePixels(left);
    const int y = WholePixels(top);
    int w = WholePixels(right - left);
    int h = WholePixels(bottom - top);
    const bool empty = w <= 0 || h <= 0;
    // The renderer reads a width of 0 as "no clipping"; an empty area must
    // stay empty.
    if (w == 0)
        w = -1;
    if (h == 0)
        h = -1;
    if (PAL* pal = TIRQFramework::CEngine::InstancePAL())
        pal->Gfx_SetClipping(x, y, w, h);
    return !empty;
}

void CRenderClipper::EndClipping() const
{
    if (!m_clipping)
        return;
    if (PAL* pal = TIRQFramework::CEngine::InstancePAL())
        pal->Gfx_SetClipping(0, 0, 0, 0);
}

void RegisterClipperBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        class_<CRenderClipper>("CRenderClipper")
            .def("SetClippingRect", &CRenderClipper::SetClippingRect)
            .def("GetClippingRect", &ClippingRectOf)
            .def("ResetClippingRect", &CRenderClipper::ResetClippingRect)
            .def("AssignClippingRect", &CRenderClipper::AssignClippingRect)
    ];
}

}  // namespace Norvane
