#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Resources/ResourcePreloadManager.h"
#include "Norvane/Core/Script/ScriptManager.h"

namespace Norvane {

namespace {

bool IsPreloadManagerEnabled()
{
    return true;
}

}  // namespace

// The lists of file names are the scripts' "vector_string" objects.
void RegisterPreloadBindings()
{
    using M = CResourcePreloadManager;
    luabind::module(CScriptManager::Instance()->GetState())[
        luabind::class_<M>("CResourcePreloadManager")
            .def("PreloadTextures", &M::PreloadTextures)
            .def("ParseFolder", &M::ParseFolder)
            .def("SetMaxSizePNG", &M::SetMaxSizePNG)
            .def("SetMaxSizeJPG", &M::SetMaxSizeJPG)
            .def("SetMaxSizeDDS", &M::SetMaxSizeDDS)
            .def("SetThreadResourceLoadDelay", &M::SetThreadResourceLoadDelay)
            .def("SetFPSThrashold", &M::SetFPSThrashold)
            .def("SetDistanceToPurge", &M::SetDistanceToPurge)
            .def("SetFPSBufferSize", &M::SetFPSBufferSize),
        luabind::def("IsPreloadManagerEnabled", &IsPreloadManagerEnabled)
    ];
}

}  // namespace Norvane
