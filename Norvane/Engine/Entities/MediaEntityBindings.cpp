#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "Norvane/Engine/Entities/SoundEntity.h"

namespace Norvane {

using TIRQFramework::CEntity;

void RegisterSoundEntityBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CSoundEntity, CEntity>("SoundEntity")
            .def("PlaySound", &CSoundEntity::PlaySound)
            .def("StopSound", &CSoundEntity::StopSound)
            .def("PauseSound", &CSoundEntity::PauseSound)
            .def("SetVolume", &CSoundEntity::SetVolume)
            .def("SetCyclic", &CSoundEntity::SetCyclic)
            .def("SetFadingRate", &CSoundEntity::SetFadingRate)
            .def("SetFading", &CSoundEntity::SetFading)
            .def("IsFading", &CSoundEntity::IsFading)
            .def("GetFadingRate", &CSoundEntity::GetFadingRate)
            .def("GetDuration", &CSoundEntity::GetDuration)
            .def("IsPlaying", &CSoundEntity::IsPlaying),
        def("CreateSoundEntity", &CreateSoundEntity)
    ];
}

void RegisterMusicEntityBindings()
{
    using namespace luabind;
    typedef void (CMusicEntity::*PlayLooping)(bool);
    typedef void (CMusicEntity::*PlayThenCall)(bool, const std::string&);
    typedef void (CMusicEntity::*PlayThenCallMethod)(bool, const std::string&, const luabind::object&);
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CMusicEntity, CEntity>("MusicEntity")
            .def("PlayMusic", static_cast<PlayLooping>(&CMusicEntity::PlayMusic))
            .def("PlayMusic", static_cast<PlayThenCall>(&CMusicEntity::PlayMusic))
            .def("PlayMusic", static_cast<PlayThenCallMethod>(&CMusicEntity::PlayMusic))
            .def("StopMusic", &CMusicEntity::StopMusic)
            .def("PauseMusic", &CMusicEntity::PauseMusic)
            .def("SetVolume", &CMusicEntity::SetVolume)
            .def("SetFadingRate", &CMusicEntity::SetFadingRate)
            .def("GetFadingRate", &CMusicEntity::GetFadingRate)
            .def("IsFading", &CMusicEntity::IsFading)
            .def("IsPlaying", &CMusicEntity::IsPlaying),
        def("CreateMusicEntity", &CreateMusicEntity)
    ];
}

void RegisterParticleSystemEntityBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        // Made by the constructor it has no system, and belongs to the
        // script object until it is registered.
        EntityScriptClass<CParticleSystemEntity, CEntity>("CParticleSystemEntity")
            .def(constructor<>())
            .def("GetParticleSystem", &CParticleSystemEntity::GetParticleSystem)
            .def("SetGeneration", &CParticleSystemEntity::SetGeneration)
            .def("AffectedByEntityAngle", &CParticleSystemEntity::AffectedByEntityAngle)
            .def("AffectedByOpacity", &CParticleSystemEntity::AffectedByOpacity),
        def("CreateParticleSystemEntity", &CreateParticleSystemEntity)
    ];
}

}  // namespace Norvane
