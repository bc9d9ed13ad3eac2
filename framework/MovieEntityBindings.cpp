/*
 * Registers the movie entity with the script manager's Lua state through luabind: a MovieEntity
 * class derived from the CEntity binding, with playback, alpha, soft-edge, volume and end-of-movie
 * methods, plus a free CreateMovieEntity function.
 */
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "framework/MovieEntity.h"

namespace Norvane {

// Reads the Lua state from CScriptManager::Instance() when called, so it can only run once that
// state exists.
void RegisterMovieEntityBindings()
{
    using namespace luabind;
    using TIRQFramework::CMovieEntity;
    // No constructor: scripts get movies from the factory, which hands them
    // to the entity manager.
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CMovieEntity, TIRQFramework::CEntity>("MovieEntity")
            .def("PlayMovie", &CMovieEntity::PlayMovie)
            .def("Update", &CMovieEntity::Update)
            .def("StopMovie", &CMovieEntity::StopMovie)
            .def("IsPlaying", &CMovieEntity::IsPlaying)
            .def("SetRepeat", &CMovieEntity::SetRepeat)
            .def("SetAlpha", &CMovieEntity::SetAlpha)
            .def("SetAlphaSettings", &CMovieEntity::SetAlphaSettings)
            .def("SetSoftEdges", &CMovieEntity::SetSoftEdges)
            .def("SetSoftSizeXY", &CMovieEntity::SetSoftSizeXY)
            .def("SetUseSfxVolume", &CMovieEntity::SetUseSfxVolume)
            .def("SetDestroyOnEnd", &CMovieEntity::SetDestroyOnEnd),
        def("CreateMovieEntity", &TIRQFramework::CreateMovieEntity)
    ];
}

}  // namespace Norvane
