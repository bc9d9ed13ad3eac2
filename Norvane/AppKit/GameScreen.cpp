#include "Norvane/AppKit/GameScreen.h"

#include <algorithm>
#include <memory>

#include "Norvane/AppKit/Application.h"
#include "Norvane/AppKit/FactoryBase.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Resources/PlatformReference.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Effectors/AnimationEffectorEx.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "Norvane/Graphics/Animation.h"
#include "framework/Engine.h"

namespace Norvane {

namespace {

const size_t kReservedObjects = 100;

}  // namespace

// ---- Game screen ----

CGameScreen::CGameScreen(const std::string& name) : CScreenEx(name)
{
    m_objects.reserve(kReservedObjects);
}

CGameScreen::~CGameScreen()
{
    while (!m_objects.empty()) {
        CGameObjectBase* object = m_objects.back().Get();
        m_objects.pop_back();
        if (object && object->GetOwner() == this)
            object->SetOwner(CEntityRef<CGameScreen>());
    }
}

void CGameScreen::RegisterGameObject(CGameObjectBase* object)
{
    if (!object)
        return;
    CGameScreen* owner = object->GetOwner();
    if (owner && owner != this)
        owner->UnregisterGameObject(object);
    const bool listed = std::any_of(m_objects.begin(), m_objects.end(),
                                    [object](const CEntityRef<CGameObjectBase>& ref) { return ref.Get() == object; });
    if (!listed)
        m_objects.emplace_back(object);
    object->SetOwner(CEntityRef<CGameScreen>(this));
    object->AttachTo(this);
}

void CGameScreen::UnregisterGameObject(CGameObjectBase* object)
{
    if (!object)
        return;
    const auto first = std::remove_if(m_objects.begin(), m_objects.end(),
                                      [object](const CEntityRef<CGameObjectBase>& ref) { return ref.Get() == object; });
    if (first == m_objects.end())
        return;
    m_objects.erase(first, m_objects.end());
    if (object->GetOwner() == this)
        object->SetOwner(CEntityRef<CGameScreen>());
}

void CGameScreen::DropDeletedObjects()
{
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [](const CEntityRef<CGameObjectBase>& ref) { return !ref.Get(); }),
                    m_objects.end());
}

CGameObjectBase* CGameScreen::GetObject(const std::string& name)
{
    DropDeletedObjects();
    for (const CEntityRef<CGameObjectBase>& ref : m_objects)
        if (ref.Get()->GetName() == name)
            return ref.Get();
    return nullptr;
}

bool CGameScreen::HasObject(const std::string& name)
{
    return GetObject(name) != nullptr;
}

CGameScreen::ObjectList CGameScreen::GetObjects()
{
    DropDeletedObjects();
    ObjectList objects;
    objects.reserve(m_objects.size());
    for (const CEntityRef<CGameObjectBase>& ref : m_objects)
        objects.push_back(ref.Get());
    return objects;
}

CGameObjectBase* CGameScreen::CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                           float angle, float scaleX, float scaleY)
{
    CApplication* application = dynamic_cast<CApplication*>(TIRQFramework::CEngine::Instance());
    const std::shared_ptr<CFactoryBase> factory = application ? application->GetFactory() : nullptr;
    if (!factory) {
        LOG_CHECK_WARNING("there is no object factory");
        return nullptr;
    }
    // The single-precision value of pi, in double precision.
    const float radians = static_cast<float>(static_cast<double>(angle) * 3.1415927410125732 / 180.0);
    CGameObjectBase* object = factory->CreateGameObject(name, animation, x, y, z, radians, scaleX, scaleY);
    RegisterGameObject(object);
    return object;
}

void CGameScreen::RemoveObject(const std::string& name)
{
    if (CGameObjectBase* object = GetObject(name)) {
        UnregisterGameObject(object);
        object->Detach();
    }
}

void CGameScreen::DeleteObject(const std::string& name)
{
    if (CGameObjectBase* object = GetObject(name)) {
        UnregisterGameObject(object);
        object->Detach();
        object->Destroy();
    }
}

// ---- Screen loader ----

CScreenLoader::CScreenLoader(bool noBackground, const std::string& backgroundTexture, float fadeTime,
                             float backgroundOpacity)
  : CGameScreen("Loading screen")
{
    SetZ(700.0f);
    SetLayer(7.0f);
    if (!noBackground) {
        const CResourceManager::TexturePointer texture = CResourceManager::Instance()->GetTexture(backgroundTexture, true);
        const HTEXTURE handle = texture.GetValue();
        PlatformReference pal;
        if (handle && pal) {
            // The size of the texture as it was made, not the loaded image's.
            const float width = static_cast<float>(pal->Texture_GetWidth(handle, false));
            const float height = static_cast<float>(pal->Texture_GetHeight(handle, false));
            CAnimation* picture = new CAnimation(texture, 1, 0.0f, 0.0f, 0.0f, width, height);
            picture->SetHotSpot(0.0f, 0.0f);
            CGameObjectBase* background =
                new CGameObjectBase("LoadingScreenBack", picture, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
            background->AttachTo(this);
            background->SetOpacity(0.0f);
            m_background = CEntityRef<CGameObjectBase>(background);
            FadeBackground(0.0f, backgroundOpacity, fadeTime);
        }
    }
    // Actions due in one update run in the order added: the load step comes
    // before the fade-out and the destruction, also with no fade time.
    Timer& timer = GetTimer();
    timer.AddOnce([this] { DoLoad(); }, fadeTime);
    timer.AddOnce(
        [this, fadeTime] {
            if (CGameObjectBase* background = m_background.Get())
                FadeBackground(background->GetOpacity(), 0.0f, fadeTime);
        },
        fadeTime);
    timer.AddOnce([this] { Destroy(); }, 2.0f * fadeTime);
}

CScreenLoader::~CScreenLoader() = default;

void CScreenLoader::Render() {}

void CScreenLoader::FadeBackground(float from, float to, float duration)
{
    CGameObjectBase* background = m_background.Get();
    if (!background)
        return;
    CAutoRegisterAnimationEffector* fade = new CAutoRegisterAnimationEffector;
    fade->SetDestroysOnEnd(true);
    fade->AttachTo(background);
    fade->SetKey(TIRQFramework::CAnimationEffector::TRACK_OPACITY, 0.0f, from);
    fade->SetKey(TIRQFramework::CAnimationEffector::TRACK_OPACITY, duration, to);
    fade->Play();
}

// ---- Script interface ----

void RegisterGameScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CGameScreen, CScreenEx>("CGameScreen")
            .def("GetObject", &CGameScreen::GetObject)
            .def("CreateObject", &CGameScreen::CreateObject)
            .def("HasObject", &CGameScreen::HasObject)
            .def("DeleteObject", &CGameScreen::DeleteObject)
            .def("RemoveObject", &CGameScreen::RemoveObject)
            .def("UnregisterGameObject", &CGameScreen::UnregisterGameObject)
            .def("RegisterGameObject", &CGameScreen::RegisterGameObject)
    ];
}

}  // namespace Norvane
