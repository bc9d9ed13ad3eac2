#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "Norvane/Engine/Entities/SoundEntity.h"
#include "platform/ParticleSystem.h"

namespace Norvane {

using TIRQFramework::CEntity;

namespace {

ScriptHandle<palParticleSystem> GetParticleSystemOf(const CParticleSystemEntity& entity)
{
    const std::shared_ptr<palParticleSystem>& system = entity.GetSharedParticleSystem();
    return HandleOf(system.get(), &entity, system);
}

// The record of the script's reference to a system: it lives inside the
// system, so it is valid exactly as long as that reference.
ScriptHandle<palParticleSystemInfo> GetInfo(const luabind::object& self)
{
    lua_State* L = self.interpreter();
    self.push(L);
    luabind::detail::object_rep* instance = luabind::detail::get_instance(L, -1);
    lua_pop(L, 1);
    typedef CScriptValueHolder<palParticleSystem> Holder;
    const Holder* holder =
        instance ? static_cast<const Holder*>(
                       instance->get_instance(luabind::detail::registered_class<Holder>::id).first)
                 : nullptr;
    palParticleSystem* system = holder ? holder->Get() : nullptr;
    if (!system)
        throw CStaleEntityError::WithMessage("attempt to use a deleted palParticleSystem");
    return {holder->Part(&system->info)};
}

void SetInfo(palParticleSystem& system, const palParticleSystemInfo& info)
{
    system.info = info;
}

float GetDirection(const palParticleSystemInfo& info)
{
    return info.fDirection;
}

void SetDirection(palParticleSystemInfo& info, float direction)
{
    info.fDirection = direction;
}

// The platform's particle system and its record, as the scripts reach them
// through particle entities: checked values.
void RegisterParticleSystemBindings()
{
    using namespace luabind;
    DeclareCheckedScriptValue<palParticleSystem>();
    DeclareCheckedScriptValue<palParticleSystemInfo>();
    module(CScriptManager::Instance()->GetState())[
        class_<palParticleSystemInfo, CScriptValueHolder<palParticleSystemInfo>>("palParticleSystemInfo")
            .property("fDirection", &GetDirection, &SetDirection),
        class_<palParticleSystem, CScriptValueHolder<palParticleSystem>>("palParticleSystem")
            .def("Fire", &palParticleSystem::Fire)
            .def("Stop", &palParticleSystem::Stop)
            .property("info", &GetInfo, &SetInfo)
    ];
}

}  // namespace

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
    RegisterParticleSystemBindings();
    module(CScriptManager::Instance()->GetState())[
        // Made by the constructor it has no system, and belongs to the
        // script object until it is registered.
        EntityScriptClass<CParticleSystemEntity, CEntity>("CParticleSystemEntity")
            .def(constructor<>())
            .def("GetParticleSystem", &GetParticleSystemOf)
            .def("SetGeneration", &CParticleSystemEntity::SetGeneration)
            .def("AffectedByEntityAngle", &CParticleSystemEntity::AffectedByEntityAngle)
            .def("AffectedByOpacity", &CParticleSystemEntity::AffectedByOpacity),
        def("CreateParticleSystemEntity", &CreateParticleSystemEntity)
    ];
}

}  // namespace Norvane
