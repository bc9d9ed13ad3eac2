#include <memory>
#include <string>

#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "framework/FlashEntity.h"

namespace Norvane {

namespace {

using TIRQFramework::CFlashEntity;

// A listener made of a script object (a table or a bound object): its
// methods "FSCommand"(self, command, args) and "MovieFinished"(self) are
// called when present.
class CScriptFlashListener : public TIRQFramework::CFlashListener
{
public:
    explicit CScriptFlashListener(const luabind::object& object) : m_object(object) {}

    const luabind::object& Object() const { return m_object; }

    void MovieFinished() override
    {
        if (Has("MovieFinished"))
            CallScriptMethod(m_object, "MovieFinished");
    }
    void FSCommand(const std::string& command, const std::string& args) override
    {
        if (Has("FSCommand"))
            CallScriptMethod(m_object, "FSCommand", command, args);
    }

private:
    bool Has(const char* method) const
    {
        return GuardedScriptCall<bool>(method, [&](lua_State*) {
            luabind::object found;
            return LookUpScriptMethod(m_object, method, found) && luabind::type(found) == LUA_TFUNCTION;
        });
    }

    luabind::object m_object;
};

bool StartWithListener(CFlashEntity& entity, const char* file, float x, float y, float width, float height,
                       const luabind::object& listener)
{
    // Starting again with the listener the movie already has changes nothing.
    if (const auto* current = dynamic_cast<const CScriptFlashListener*>(entity.GetListener()))
        if (current->Object() == listener)
            return entity.Start(file, x, y, width, height, nullptr);
    std::unique_ptr<TIRQFramework::CFlashListener> adapter;
    if (listener.is_valid() && luabind::type(listener) != LUA_TNIL)
        adapter = std::make_unique<CScriptFlashListener>(listener);
    return entity.StartOwned(file, x, y, width, height, std::move(adapter));
}

bool StartWithoutListener(CFlashEntity& entity, const char* file, float x, float y, float width, float height)
{
    return entity.Start(file, x, y, width, height, nullptr);
}

}  // namespace

void RegisterFlashEntityBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CFlashEntity, TIRQFramework::CEntity>("CFlashEntity")
            .def(constructor<>())
            .def("Start", &StartWithListener)
            .def("Start", &StartWithoutListener)
            .def("SetQuality", &CFlashEntity::SetQuality)
            .def("IsPlaying", &CFlashEntity::IsPlaying)
            .def("Pause", &CFlashEntity::Pause)
            .def("Unpause", &CFlashEntity::Unpause)
            .def("Back", &CFlashEntity::Back)
            .def("Rewind", &CFlashEntity::Rewind)
            .def("Forward", &CFlashEntity::Forward)
            .def("GotoFrame", &CFlashEntity::GotoFrame)
            .def("GetCurrentFrame", &CFlashEntity::GetCurrentFrame)
            .def("GetTotalFrames", &CFlashEntity::GetTotalFrames)
            .def("GetLoopPlay", &CFlashEntity::GetLoopPlay)
            .def("SetLoopPlay", &CFlashEntity::SetLoopPlay),
        def("CreateFlashEntity", &TIRQFramework::CreateFlashEntity)
    ];
}

}  // namespace Norvane
