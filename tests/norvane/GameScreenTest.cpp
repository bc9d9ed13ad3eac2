// The game screen's object list and the objects it makes through the
// application's factory.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Norvane/AppKit/Application.h"
#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "support/LogInTempFolder.h"

namespace {

using namespace Norvane;

// Tests how CGameScreen keeps its list of game objects. The cases cover registering and
// unregistering, moving an object between screens, lookup by name, and removing versus deleting.
// They also cover creating objects through the application's factory, which RecordingFactory
// replaces to log each call's name and angle. ObjectApplication gives the application its own
// CEntityManager, so tests can run updates that sweep destroyed objects. The last test repeats the
// list operations through the script bindings.
struct FactoryCall {
    std::string name;
    float angle;
};

class RecordingFactory : public CFactoryBase
{
public:
    // Keeps a reference to the caller's vector, which must outlive the factory.
    explicit RecordingFactory(std::vector<FactoryCall>& calls) : m_calls(calls) {}
    CGameObjectBase* CreateGameObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                      float angle, float scaleX, float scaleY) override
    {
        // Records the name and angle exactly as received, then builds a plain game object, so
        // tests see what CGameScreen passed.
        m_calls.push_back({name, angle});
        return new CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY);
    }

private:
    std::vector<FactoryCall>& m_calls;
};

class ObjectApplication : public CApplication
{
public:
    // Fills the inherited m_pEntityManager with a fresh manager, and Manager exposes it so tests
    // can run updates.
    ObjectApplication() { m_pEntityManager = new CEntityManager; }
    CEntityManager& Manager() { return *m_pEntityManager; }
};

class GameScreenTest : public ::testing::Test
{
protected:
    // Installed before each test so that CreateObject reaches the recording factory.
    void SetUp() override { app.SetFactory(new RecordingFactory(calls)); }

    CGameObjectBase* Object(const std::string& name)
    {
        // No animation, placed at the origin: only the name and screen membership matter here.
        return new CGameObjectBase(name, nullptr, 0, 0, 0, 0, 1, 1);
    }

    // A new screen with the objects registered in this order.
    CGameScreen* ScreenWith(std::initializer_list<CGameObjectBase*> objects)
    {
        CGameScreen* screen = new CGameScreen("screen");
        for (CGameObjectBase* object : objects)
            screen->RegisterGameObject(object);
        return screen;
    }

    // Declared first, so it is constructed before the application and destroyed after it.
    testsupport::LogInTempFolder log;
    ObjectApplication app;
    std::vector<FactoryCall> calls;
};

TEST_F(GameScreenTest, AnObjectIsListedOnceAndLeavesEveryEntryAndItsOldScreen)
{
    CGameScreen* first = new CGameScreen("first");
    CGameScreen* second = new CGameScreen("second");
    CGameObjectBase* key = Object("key");
    first->RegisterGameObject(key);
    // Registering the same object twice lists it once.
    first->RegisterGameObject(key);
    EXPECT_EQ(1u, first->GetObjects().size());
    EXPECT_EQ(first, key->GetOwner());
    EXPECT_EQ(first, key->GetParent());
    first->UnregisterGameObject(key);
    EXPECT_FALSE(first->HasObject("key"));
    EXPECT_EQ(nullptr, key->GetOwner());
    EXPECT_EQ(first, key->GetParent());  // still its child

    first->RegisterGameObject(key);
    // Registering with the second screen takes the object off the first and reparents it.
    second->RegisterGameObject(key);
    EXPECT_FALSE(first->HasObject("key"));
    EXPECT_EQ(key, second->GetObject("key"));
    EXPECT_EQ(second, key->GetOwner());
    EXPECT_EQ(second, key->GetParent());

    // Unregistering from a screen that does not list it changes nothing.
    first->UnregisterGameObject(key);
    EXPECT_EQ(second, key->GetOwner());
}

TEST_F(GameScreenTest, LookupFindsTheFirstOfANameAndForgetsDeletedObjects)
{
    CGameObjectBase* older = Object("cup");
    CGameObjectBase* newer = Object("cup");
    CGameScreen* screen = ScreenWith({older, newer});
    EXPECT_EQ(older, screen->GetObject("cup"));
    // Lookup is case-sensitive.
    EXPECT_EQ(nullptr, screen->GetObject("Cup"));
    // Deletes only the first 'cup', destroying it at once and clearing its parent, and two updates
    // later the newer one is found.
    screen->DeleteObject("cup");
    EXPECT_TRUE(older->IsDestroyed());
    EXPECT_EQ(nullptr, older->GetParent());
    app.Manager().Update(0.016f);
    app.Manager().Update(0.016f);
    EXPECT_EQ(newer, screen->GetObject("cup"));
    // A destroyed object leaves the list after one update.
    newer->Destroy();
    app.Manager().Update(0.016f);
    EXPECT_FALSE(screen->HasObject("cup"));
    EXPECT_TRUE(screen->GetObjects().empty());
    // Both calls ignore names the screen does not list.
    screen->RemoveObject("nothing");
    screen->DeleteObject("nothing");
}

TEST_F(GameScreenTest, RemovedObjectLivesOnWithoutScreenAndObjectsOutliveTheirScreenUnowned)
{
    CGameObjectBase* lamp = Object("lamp");
    CGameObjectBase* book = Object("book");
    CGameScreen* screen = ScreenWith({lamp, book});
    // Removal, unlike DeleteObject, leaves the object alive and clears its parent and owner.
    screen->RemoveObject("lamp");
    EXPECT_FALSE(lamp->IsDestroyed());
    EXPECT_EQ(nullptr, lamp->GetParent());
    EXPECT_EQ(nullptr, lamp->GetOwner());

    book->Detach();  // kept alive past the screen
    screen->Destroy();
    app.Manager().Update(0.016f);
    app.Manager().Update(0.016f);
    EXPECT_EQ(nullptr, book->GetOwner());
}

TEST_F(GameScreenTest, CreateObjectGivesTheFactoryRadiansAndListsTheResult)
{
    CGameScreen* screen = new CGameScreen("screen");
    // The angle is given as 90 degrees, and the factory receives 1.5707963705062866f, the float
    // nearest half of pi.
    CGameObjectBase* object = screen->CreateObject("vase", nullptr, 10, 20, 5, 90, 1, 1);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("vase", calls[0].name);
    EXPECT_EQ(1.5707963705062866f, calls[0].angle);
    EXPECT_EQ(object, screen->GetObject("vase"));
    EXPECT_EQ(screen, object->GetParent());
}

TEST_F(GameScreenTest, ScriptsReachTheObjectListThroughTheScreen)
{
    std::vector<std::string> errors;
    CScriptManager* scripts = CScriptManager::Instance();
    CScriptManager::SetConsole([&errors](const std::string& line) { errors.push_back(line); }, [] {});
    CGameScreen* screen = new CGameScreen("screen");
    // Globals set from C++ give the script a screen and an unregistered object to work on.
    luabind::globals(scripts->GetState())["screen"] = screen;
    luabind::globals(scripts->GetState())["key"] = Object("key");
    scripts->DoString("screen:RegisterGameObject(key) assert(screen:HasObject('key'))"
                      " assert(screen:GetObject('key'):GetName() == 'key')"
                      " screen:UnregisterGameObject(key) assert(not screen:HasObject('key'))"
                      " screen:RegisterGameObject(key) screen:DeleteObject('key')"
                      " assert(not screen:HasObject('key') and screen:GetObject('key') == nil)"
                      " screen, key = nil");
    CScriptManager::SetConsole(nullptr, nullptr);
    // errors.front() is evaluated only when the expectation fails, so an empty vector is never
    // read.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
