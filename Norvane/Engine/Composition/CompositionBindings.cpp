// Script classes of composition elements and sequences.
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Composition/CompositionSequence.h"

namespace Norvane {

// Exposes the element class to scripts under the name CompositionElement, with the engine entity
// as its script-side base, together with the free function CreateCompositionElement for making one
// from a texture name.
void RegisterCompositionElementBindings()
{
    using namespace luabind;
    // Registers into the script manager's one state, so its instance must exist before this runs.
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CCompositionElement, TIRQFramework::CEntity>("CompositionElement")
            .def("GetTexture", &CCompositionElement::GetTexture)
            .def("GetEffector", &CCompositionElement::GetEffector)
            .def("GetParentElement", &CCompositionElement::GetParentElement)
            .def("SetParentElement", &CCompositionElement::SetParentElement)
            .def("SetHotSpot", &CCompositionElement::SetHotSpot)
            .def("SetVisible", &CCompositionElement::SetVisible)
            .def("SetBlendColor", &CCompositionElement::SetBlendColor)
            .def("SetFrameSynchronizationActive", &CCompositionElement::SetFrameSynchronizationActive),
        def("CreateCompositionElement", &CreateCompositionElement)
    ];
}

// Registers the sequence after the element; the sequence's script class names the element as its
// base, so scripts also reach the element's methods on a sequence.
void RegisterCompositionSequenceBindings()
{
    using namespace luabind;
    // A short alias for the long member-pointer casts below, which pick one overload of PlayFrom
    // and SetEndAction for each script binding.
    typedef CCompositionSequence S;
    // Two methods share the script name Rewind, SetTime and SetToEnd, as do the two forms of
    // PlayFrom and of SetEndAction; luabind chooses among same-named bindings by the arguments a
    // script passes.
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<S, CCompositionElement>("CompositionSequence")
            .def("Play", &S::Play)
            .def("PlayWithDelay", &S::PlayWithDelay)
            .def("PlayFrom", static_cast<void (S::*)(float, float)>(&S::PlayFrom))
            .def("PlayFrom", static_cast<void (S::*)(float)>(&S::PlayFrom))
            .def("AddElement", &S::AddElement)
            .def("RemoveElement", &S::RemoveElement)
            .def("RegisterParentInfo", &S::RegisterParentInfo)
            .def("GetDuration", &S::GetDuration)
            .def("SetDuration", &S::SetDuration)
            .def("GetSpeed", &S::GetSpeed)
            .def("SetSpeed", &S::SetSpeed)
            .def("IsCyclic", &S::IsCyclic)
            .def("SetCyclic", &S::SetCyclic)
            .def("Rewind", &S::SetTime)
            .def("Rewind", &S::SetToEnd)
            .def("IsDestroysOnEnd", &S::IsDestroysOnEnd)
            .def("SetDestroysOnEnd", &S::SetDestroysOnEnd)
            .def("Pause", &S::Pause)
            .def("Resume", &S::Resume)
            .def("SetConsiderParentOpacity", &S::SetConsiderParentOpacity)
            .def("GetCurrentTime", &S::GetCurrentTime)
            .def("GetElementByName", &S::GetElementByName)
            .def("SetEndAction", static_cast<void (S::*)(const std::string&)>(&S::SetEndAction))
            .def("SetEndAction",
                 static_cast<void (S::*)(const std::string&, const luabind::object&)>(&S::SetEndAction))
            .def("SetVisibleRect", &S::SetVisibleRect),
        def("CreateCompositionSequence", &CreateCompositionSequence)
    ];
}

}  // namespace Norvane
