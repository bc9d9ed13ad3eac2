#pragma once
// The screen that holds game objects made through the application's factory,
// and the loading screen that runs its load step after a delay under a
// fading background picture.

#include <string>
#include <vector>

#include "Norvane/AppKit/ScreenEntity.h"
#include "Norvane/Engine/EntityRef.h"

namespace Norvane {

class CAnimation;
class CGameObjectBase;

class CGameScreen : public CScreenEx
{
public:
    typedef std::vector<CGameObjectBase*> ObjectList;

    explicit CGameScreen(const std::string& name);
    // Every listed object leaves the list with its owner cleared; the objects
    // stay the screen's children.
    ~CGameScreen() override;

    // Lists the object once, makes this screen its owner and its parent; an
    // object listed by another screen leaves that screen's list.
    void RegisterGameObject(CGameObjectBase* object);
    // Every entry of the object leaves the list and its owner is cleared; it
    // stays a child. An object that is not listed is left as it is.
    void UnregisterGameObject(CGameObjectBase* object);
    // The first listed object of that name (case-sensitive); null when none.
    CGameObjectBase* GetObject(const std::string& name);
    bool HasObject(const std::string& name);
    // The listed objects that still exist, in order of registration.
    ObjectList GetObjects();

    // An object made by the application's factory (angle in degrees),
    // registered with this screen; null without a factory.
    CGameObjectBase* CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                  float angle, float scaleX, float scaleY);
    // The object leaves the list and the screen and stays alive.
    void RemoveObject(const std::string& name);
    // The object leaves the list and the screen and is destroyed.
    void DeleteObject(const std::string& name);

private:
    // Forgets the entries of objects that are gone.
    void DropDeletedObjects();

    std::vector<CEntityRef<CGameObjectBase>> m_objects;
};

class CScreenLoader : public CGameScreen
{
public:
    // Without noBackground, the texture of that name is shown from the
    // top-left corner, fading from 0 to backgroundOpacity over fadeTime; a
    // texture that cannot be loaded gives no background. The load step runs
    // after fadeTime of the loader's updates, then the background fades out
    // over fadeTime and the loader is destroyed after 2 x fadeTime.
    CScreenLoader(bool noBackground, const std::string& backgroundTexture, float fadeTime,
                  float backgroundOpacity);
    ~CScreenLoader() override;

    // The background draws itself.
    void Render() override;

    virtual void DoLoad() = 0;

    CGameObjectBase* GetBackground() const { return m_background.Get(); }

protected:
    void FadeBackground(float from, float to, float duration);

private:
    CEntityRef<CGameObjectBase> m_background;
};

}  // namespace Norvane
