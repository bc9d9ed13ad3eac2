#include "Norvane/Engine/RenderClipper.h"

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
    const int x = WholePixels(m_rect.x1);
    const int y = WholePixels(m_rect.y1);
    int w = WholePixels(m_rect.x2 - m_rect.x1);
    int h = WholePixels(m_rect.y2 - m_rect.y1);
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
