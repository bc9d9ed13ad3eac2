#pragma once
// The scene of a hidden-object level: the level's named game objects in
// creation order, the pixel-exact hit test under the mouse, the tool in the
// player's hand, the names the hit test ignores and the hint effect.
//
// The objects belong to the entity tree and may be destroyed by a script at
// any moment; the play field only keeps checked references to them and
// passes over those that are gone.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <luabind/object.hpp>

#include "Norvane/Core/Timer/Timer.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/Entity.h"
#include "platform/Vector.h"

namespace Norvane {
class CAnimation;
class CGameScreen;
}
class CGameObject;
class CLevelScreen;
class CTask;
class Hint;

class CPlayField : public TIRQFramework::CEntity
{
public:
    typedef std::vector<CGameObject*> ObjectList;

    // Registers itself with the entity manager, becomes the script global
    // "play_field" and makes its hidden hint.
    explicit CPlayField(CLevelScreen* levelScreen);
    // Saves the players first.
    ~CPlayField() override;

    // The mouse reports to the level's script object, then the buttons,
    // then the play field's timer.
    void Update(float dt) override;
    void Render() override;
    // Pause (resume) the play field and its sound and movie children.
    void Stop() override;
    void Go() override;
    // Button 1 is the left mouse button, 2 the right one.
    virtual void MouseButton(int button, bool pressed);

    // A new object from the application's factory (angle in degrees),
    // listed by the level screen and a child of the play field. A name
    // already in use gives the existing object and an Error row.
    CGameObject* CreateObject(const std::string& name, Norvane::CAnimation* animation, float x, float y, float z,
                              float angle, float scaleX, float scaleY);
    bool HasObject(const std::string& name);
    // Null (and a Warning row) for a name the play field does not hold.
    CGameObject* GetObject(const std::string& name);
    // Takes the object out of the scene and destroys it.
    void DeleteObject(const std::string& name);
    // Takes the object out of the scene without destroying it.
    void RemoveObject(const std::string& name);
    // The objects that still exist, in creation order.
    ObjectList GetObjects();

    // The hit test over the play field's objects.
    CGameObject* FindObjectByPos(const palVector& position);
    CLevelScreen* GetLevelScreen() const;

    // Takes the inventory's tool of that name in hand ("" puts the tool in
    // hand back).
    void SetTool(const std::string& name);
    const std::string& GetTool() const { return m_tool; }

    // The script decided that the object was found: the level's script
    // object hears of it, the level screen flies it to the panel and the
    // object leaves the scene.
    void OnObjectFound(CGameObject* object);
    // The script decided that a tool was found: the inventory takes it.
    void OnToolFound(const std::string& name, CGameObject* tool, CGameObject* icon);

    void IgnoreOnTestPoint(const std::string& name);
    void DoNotIgnoreOnTestPoint(const std::string& name);
    void IgnoreTaskObjectsOnTestPoint(const CTask& task);
    void DoNotIgnoreTaskObjectsOnTestPoint(const CTask& task);
    bool IsIgnoredOnTestPoint(const std::string& name) const { return m_ignored.count(name) != 0; }

    // Finds the object under the mouse and tells the level's script object
    // about the move and about objects entered and left.
    void UpdateObjectUnderMouse();
    CGameObject* GetObjectUnderMouse() const { return m_objectUnderMouse.Get(); }

    // Points the hint effect at one of the level's objects still to find.
    void ShowHint();
    Hint* GetHint() const { return m_hint.Get(); }
    CGameObject* GetHintTarget() const { return m_hintTarget.Get(); }

    Norvane::Timer& GetTimer() { return m_timer; }

    // A debug switch shared by every play field: print the name of each
    // object the mouse enters on the console.
    static bool GetTrackObjectUnderMouse();
    static void SetTrackObjectUnderMouse(bool track);

private:
    typedef Norvane::CEntityRef<CGameObject> ObjectRef;

    // The level's script object; nil without a level screen or before the
    // level made it.
    luabind::object ScriptObject() const;
    // Calls the method of the level's script object; nothing without one.
    template <class... Args>
    void TellLevel(const char* method, const Args&... args) const;
    // "OnObjectMouseEnter" for an object that became the object under the
    // mouse, and the debug line.
    void TellEntered(CGameObject* object) const;

    // The live object of that name, forgetting the name when its object is
    // gone.
    CGameObject* Find(const std::string& name);
    // Forgets every object that is gone.
    void DropLostObjects();
    CGameObject* ToolObject(const std::string& toolName) const;

    Norvane::CEntityRef<CLevelScreen> m_levelScreen;
    std::vector<ObjectRef> m_objects;
    std::map<std::string, ObjectRef> m_index;
    ObjectRef m_objectUnderMouse;
    palVector m_previousMouse;
    std::string m_tool;
    // The tools taken in hand (detached from the inventory).
    std::vector<ObjectRef> m_toolsTaken;
    Norvane::CEntityRef<Hint> m_hint;
    ObjectRef m_hintTarget;
    std::set<std::string> m_ignored;
    Norvane::Timer m_timer;
};

// The object registered with the screen that is drawn opaque at the
// position and lies on top; equal Z goes to the one registered first.
// Hidden, fully transparent and ignored objects are never hit.
CGameObject* FindScreenObjectByPos(Norvane::CGameScreen* screen, const palVector& position,
                                   const std::set<std::string>& ignored);
