#include "Norvane/AppKit/ScreenEntity.h"

#include <memory>
#include <vector>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Entities/SoundEntity.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "Norvane/Graphics/AnimExEntity.h"
#include "Norvane/Graphics/Animation.h"
#include "framework/Engine.h"
#include "framework/MovieEntity.h"

namespace Norvane {

using TIRQFramework::CEntity;

namespace {

bool IsMediaEntity(CEntity* entity)
{
    return dynamic_cast<TIRQFramework::CMovieEntity*>(entity) || dynamic_cast<CSoundEntity*>(entity);
}

std::vector<CEntityRef<CEntity>> ChildRefs(const CEntity& parent)
{
    std::vector<CEntityRef<CEntity>> children;
    for (CEntity* child : parent.GetChilds())
        children.emplace_back(child);
    return children;
}

}  // namespace

// ---- Fading screen ----

CScreenEntity::CScreenEntity(const std::string& name)
{
    SetName(name);
}

CScreenEntity::~CScreenEntity() = default;

void CScreenEntity::Update(float dt)
{
    const CEntity* parent = GetParent();
    float opacity = parent ? GetOpacity() * parent->GetScrOpacity() : GetOpacity();
    if (m_fadingIn) {
        opacity += m_fadeSpeed * dt;
        SetOpacity(opacity);
        if (opacity >= 1.0f)
            m_fadingIn = false;
    }
    if (m_fadingOut) {
        opacity -= m_fadeSpeed * dt;
        SetOpacity(opacity);
        if (opacity <= 0.0f) {
            m_fadingOut = false;
            SetHiddenFlag(true);
            if (m_destroyOnFadeOut)
                Destroy();
            else
                SetPausedFlag(true);
        }
    }
}

void CScreenEntity::Stop()
{
    SetPausedFlag(true);
    StopChildren(true);
}

void CScreenEntity::Go()
{
    SetPausedFlag(false);
    GoChildren(true);
}

void CScreenEntity::OnFocusGain()
{
    m_hasFocus = true;
}

void CScreenEntity::OnFocusLost()
{
    m_hasFocus = false;
}

void CScreenEntity::ScreenShow()
{
    m_fadingIn = true;
    m_fadingOut = false;
    SetHiddenFlag(false);
    SetPausedFlag(false);
    GoChildren(false);
}

void CScreenEntity::ScreenHide()
{
    m_fadingOut = true;
    m_fadingIn = false;
    StopChildren(false);
}

void CScreenEntity::ScreenDestroy()
{
    m_destroyOnFadeOut = true;
    m_fadingOut = true;
    m_fadingIn = false;
    StopChildren(false);
}

void CScreenEntity::ButtonPress(const std::string&) {}

void CScreenEntity::StopChildren(bool mediaOnly)
{
    for (const CEntityRef<CEntity>& ref : ChildRefs(*this))
        if (CEntity* child = ref.Get())
            if (child->GetParent() == this && (!mediaOnly || IsMediaEntity(child)))
                child->Stop();
}

void CScreenEntity::GoChildren(bool mediaOnly)
{
    for (const CEntityRef<CEntity>& ref : ChildRefs(*this))
        if (CEntity* child = ref.Get())
            if (child->GetParent() == this && (!mediaOnly || IsMediaEntity(child)))
                child->Go();
}

// ---- Scripted screen ----

CScreenEx::CScreenEx(const std::string& name) : CScreenEntity(name)
{
    if (CEntityManager* manager = EngineEntityManager())
        manager->RegisterEntity(this);
}

CScreenEx::~CScreenEx()
{
    // Reached without OnBeforeDelete only when the screen is deleted by
    // other means than the entity manager's sweep (the manager going away).
    if (!m_finished) {
        m_finished = true;
        CScreenEx::OnFinish();
        if (m_delegate)
            m_delegate->ScreenDidFinish(this);
    }
    if (m_delegate)
        m_delegate->ScreenDestroyed(this);
    m_timer.Clear();
}

void CScreenEx::OnBeforeDelete()
{
    if (m_finished)
        return;
    m_finished = true;
    CScreenEx::OnFinish();
    if (m_delegate)
        m_delegate->ScreenDidFinish(this);
}

void CScreenEx::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (!m_timer.IsPaused())
        m_timer.Update(dt);
}

void CScreenEx::Show()
{
    OnShow();
    ScreenShow();
}

void CScreenEx::ScreenDestroy()
{
    CScreenEntity::ScreenDestroy();
    Finish();
    StopChildren(false);
}

void CScreenEx::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    OnFinish();
    if (m_delegate)
        m_delegate->ScreenDidFinish(this);
}

void CScreenEx::OnButtonMouseEnter(const std::string& name)
{
    CallScriptFunction<void>(CScriptManager::Instance(), "ScreenButtonMouseEnter", name);
}

void CScreenEx::OnButtonMouseLeave(const std::string& name)
{
    CallScriptFunction<void>(CScriptManager::Instance(), "ScreenButtonMouseLeave", name);
}

void CScreenEx::AttachElement(CEntity* entity)
{
    if (!entity)
        return;
    if (entity->IsOwnedByHolder()) {
        LOG_CHECK_WARNING("the entity belongs to a composition; it is not attached");
        return;
    }
    // Registering twice would hand the manager the entity twice, and it
    // would be deleted twice.
    if (!entity->IsRegistered())
        if (CEntityManager* manager = EngineEntityManager())
            manager->RegisterEntity(entity);
    entity->AttachTo(this);
}

CAnimExEntity* CScreenEx::CreateAnimation(const std::string& textureName)
{
    CAnimExEntity* entity = new CAnimExEntity;
    {
        const std::unique_ptr<CAnimation> picture(CreateAnimationByTextureName(textureName));
        entity->SetAnimationCopy(picture.get());
    }
    AttachElement(entity);
    return entity;
}

CAnimExEntity* CScreenEx::CreateAnimationByRef(const std::string& animationName)
{
    CAnimExEntity* entity = new CAnimExEntity;
    AttachElement(entity);
    entity->SetAnimRef(animationName);
    if (palAnimation* shared = entity->GetAnimation())
        entity->SetAnimationCopy(shared);
    return entity;
}

CScreenEx* CreateScreen()
{
    return new CScreenEx(std::string());
}

}  // namespace Norvane
