#include "src/Base/GameApp.h"

#include <luabind/luabind.hpp>

#include "Norvane/Core/Console/Console.h"
#include "Norvane/Core/DataFolder.h"
#include "Norvane/Core/DataFolderLock.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Registration/GlobalConstants.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Script/RegisterOnce.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Core/Timer/Timer.h"
#include "Norvane/Engine/MouseHolder.h"
#include "host/FileSystem.h"
#include "host/MessageBox.h"
#include "host/VirtualKeys.h"
#include "src/Base/Factory.h"
#include "src/Base/GameCursors.h"
#include "src/Base/GameManager.h"
#include "src/Base/GameScriptRegistrations.h"
#include "platform/Animation.h"
#include "platform/Font.h"
#include "platform/PAL.h"
#include "platform/ResourceManager.h"

using Norvane::CallScriptFunction;
using Norvane::CScriptManager;

namespace {

const char* const kVersionDate = "15Aug2011";
// The players' list, below the data folder.
const char* const kUsersFile = "data\\users.xml";

// What the game sets in one of its fonts; unset values keep what the font
// file gave.
struct FontSetup {
    const char* file;
    bool white;
    float scale;     // 0: keep
    float tracking;  // below 0: keep
};

// Loads the fonts into the cache, pinned for the whole run, and sets them up.
void LoadFonts()
{
    const FontSetup fonts[] = {
        {"data/FontUnicode/default.fnt", true, 0, 2},
        {"data/FontUnicode/options.fnt", true, 0, 0},
        {Norvane::ITEMS_FONT_PATH, true, 0.85f, 0},
        {Norvane::ITEMS_FONT_PATH_SECOND, true, 0.85f, 0},
        {"data/FontUnicode/comics.fnt", true, 0, -1},
        {"data/FontUnicode/player_name.fnt", false, 1.2f, 3},
        {"data/FontUnicode/main.fnt", false, 0, -1},
        {"data/FontUnicode/ingame_menu.fnt", false, 0, -1},
    };
    for (const FontSetup& setup : fonts) {
        palFont* font = Norvane::CResourceManager::Instance()->GetFont(setup.file, true, false).GetValue();
        if (!font)
            continue;
        if (setup.white)
            font->SetColor(0xFFFFFFFF);
        if (setup.scale > 0)
            font->scale = setup.scale;
        if (setup.tracking >= 0)
            font->tracking = setup.tracking;
    }
}

// The script global of that name when it is set (neither nil nor false);
// an empty object otherwise.
luabind::object ScriptGlobalIfSet(const std::string& name)
{
    CScriptManager* scripts = CScriptManager::Instance();
    lua_State* L = scripts->GetState();
    Norvane::ScriptStackGuard keepDepth(L);
    if (!scripts->PushGlobal(name))
        return luabind::object();
    luabind::object value(luabind::from_stack(L, -1));
    return value && luabind::type(value) != LUA_TNIL ? value : luabind::object();
}

bool ScriptFunctionDefined(const std::string& name)
{
    const luabind::object value = ScriptGlobalIfSet(name);
    return value && luabind::type(value) == LUA_TFUNCTION;
}

void SetScriptGlobal(const char* name, float value)
{
    CScriptManager::Instance()->SetGlobal(name, value);
}

// The last focus loss's action that lets the frames stop (one application
// runs at a time).
std::weak_ptr<Norvane::Action> suspendLater;

// Left pending, the last loss's action would stop the frames of a later
// loss before that loss's own second has run out.
void CancelSuspendLater()
{
    if (std::shared_ptr<Norvane::Action> pending = suspendLater.lock())
        pending->Finish();
    suspendLater.reset();
}

}  // namespace

GameApp* TheGameApp()
{
    return dynamic_cast<GameApp*>(TIRQFramework::CEngine::Instance());
}

GameApp::GameApp()
{
    m_screenWidth = 1024.0f;
    m_screenHeight = 768.0f;

    // Before the first script entry below, which runs the registrations.
    InstallGameScriptRegistrations();
    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoFile("data/Scripts/Constants.lua");
    const bool collectorsEdition = static_cast<bool>(ScriptGlobalIfSet("IS_COLLECTORS_EDITION"));

    // The current folder is the fallback, written with its separator so
    // that file names can be appended. A folder holding the players' list
    // is never passed over without a word, and players' saves another
    // folder holds ahead of the chosen one's are named at every start.
    const SaveFolderChoice saveFolder =
        FindSaveFolderKeeping(collectorsEdition ? "Taldor Game Studios\\Vantrel Quillmere\\CE\\"
                                                : "Taldor Game Studios\\Vantrel Quillmere\\SE\\",
                              ".\\", kUsersFile, &CGameManager::SavesKeptIn);
    m_dataFolder = saveFolder.folder;
    // The current folder by its absolute path: the ini file, the plain log
    // and the XML files take a relative path against the program's folder,
    // which need not be the current one the game reads and locks.
    if (m_dataFolder.empty() || (m_dataFolder[0] != '/' && m_dataFolder[0] != '\\')) {
        const std::string here = host::CanonicalPath(host::MapWindowsPath(m_dataFolder.empty() ? "." : m_dataFolder));
        if (!here.empty())
            m_dataFolder = here + "\\";
    }
    if (HoldDataFolder() && saveFolder.passedOver)
        host::ShowMessageBox("Warning!", PassedOverMessage(saveFolder), host::MessageBoxKind::Warning);
    else if (saveFolder.leftBehind && !DataFolderHeldElsewhere())
        host::ShowMessageBox("Warning!", LeftBehindMessage(saveFolder), host::MessageBoxKind::Warning);

    SetScriptGlobal("SCR_W", m_screenWidth);
    SetScriptGlobal("SCR_H", m_screenHeight);

    m_iconId = 101;
    m_applicationName = collectorsEdition ? "Vantrel: Quillmere Collector's Edition" : "Vantrel: Quillmere";
    m_versionText = std::string("build ") + kVersionDate;
    m_resourceScript = "data\\Resource\\main.res";
    SetFactory(new Norvane::CFactory);
}

GameApp::~GameApp()
{
    CScriptManager::SetPanicSave(nullptr);
    if (CGameManager* manager = CGameManager::InstanceIfMade())
        manager->ReleaseScreens();
    // Screens still alive end after the application part: a script they
    // call then finds no "APP" rather than a half-destroyed application.
    CScriptManager::Instance()->SetGlobal("APP", luabind::object());
}

bool GameApp::Initiate()
{
    CLocalization::Instance().Load("data\\text\\EnglishUnicode.txt");
    if (!CApplication::Initiate())
        return false;
    SetCursorMode(Norvane::CURSOR_MODE_DRAWN);
    CGameManager& manager = CGameManager::Instance();
    manager.SetUsersFile(kUsersFile);
    manager.LoadPlayers();
    m_started = true;
    // The last thing done when a script error ends the game: the players
    // as they are now are not lost.
    CScriptManager::SetPanicSave([] {
        if (CGameManager* players = CGameManager::InstanceIfMade())
            players->SavePlayers();
    });

    RegisterScriptInterface();
    CScriptManager::Instance()->SetGlobal("APP", this);
    Norvane::CConsole::Instance()->Hide();
    CScriptManager::Instance()->SetGlobal("MouseHolder", Norvane::CMouseHolder::Instance());

    LoadFonts();
    CScriptManager::Instance()->CallFunction("PreloadSounds");
    m_pPAL->System_SetStateBool(PAL_DONTSUSPEND, true);
    m_pPAL->System_SetStateBool(PAL_TEXTURECLAMP, false);
    DisableCursorSprite();
    SetCustomCursor("CursorDefault");
    if (!ScriptFunctionDefined("StartApplication")) {
        // Nothing would ever draw or end the game: a black window until
        // the player kills it. The program ends the run instead.
        m_startFunctionMissing = true;
        CLog::Instance().Error("The script function \"StartApplication\" is not defined; the game cannot start.");
        host::ShowMessageBox("Error",
                             "The game cannot start: its scripts define no function \"StartApplication\".\n\n"
                             "The script errors are in the game log:\n" +
                                 host::MapWindowsPath(CLog::Instance().PagePath()),
                             host::MessageBoxKind::Error);
        return true;
    }
    CScriptManager::Instance()->CallFunction("StartApplication");
    return true;
}

void GameApp::RegisterScriptInterface()
{
    lua_State* L = CScriptManager::Instance()->GetState();
    if (!Norvane::FirstRegistration(L, "GameApp"))
        return;
    using namespace luabind;
    // With the engine as its script base, the object that "GetEngine" gives
    // answers the engine's methods and the application's alike.
    module(L)[
        class_<GameApp, bases<TIRQFramework::CEngine>>("GameApp")
            .def("SetCustomCursor", static_cast<void (GameApp::*)(const std::string&)>(&GameApp::SetCustomCursor))
            .def("SetCustomCursor", &GameApp::SetCustomCursorLater)
            .def("SetCursorMode", +[](GameApp& app, int mode) {
                // A number that names no mode is never taken for one.
                if (mode < Norvane::CURSOR_MODE_NONE || mode > Norvane::CURSOR_MODE_ARROW_AND_SMALL) {
                    CLog::Instance().Warning("SetCursorMode: no cursor mode " + std::to_string(mode));
                    return;
                }
                app.SetCursorMode(static_cast<Norvane::ECursorDisplayMode>(mode));
            })
            .def("GetCursorMode", +[](const GameApp& app) { return static_cast<int>(app.GetCursorMode()); })
            .def("GetCurrentTime", +[](GameApp& app) { return app.GetPAL()->Timer_GetTime(); })
            .def("Exit", &GameApp::Exit)
            .def("PerformExit", &GameApp::PerformExit)
            .def("IsFullScreen", &GameApp::IsFullScreen)
            .def("OpenUrlFromFile", &GameApp::OpenUrlFromFile)
            .def("Minimize", &GameApp::Minimize)
            .def("SetTrackMouseNotOverWindow", &GameApp::SetTrackMouseOutside),
        def("GetGameApp", &TheGameApp)
    ];
}

bool GameApp::Update(float dt)
{
    if (m_pPAL->Input_KeyDown(host::VkOem3))
        ToggleConsole();

    if (!m_pendingCursorName.empty()) {
        const float remaining = m_pendingCursorDelay - dt;
        if (remaining > 0) {
            m_pendingCursorDelay = remaining;
        } else {
            m_pendingCursorDelay = 0;
            SetCustomCursor(m_pendingCursorName);
            m_pendingCursorName.clear();
        }
    }

    // The scripts' global delayed calls run here.
    if (CGameManager* manager = CGameManager::InstanceIfMade()) {
        if (!manager->GetTimer().IsPaused())
            manager->GetTimer().Update(dt);
    }

    if (luabind::object timer = ScriptGlobalIfSet("subtitles_timer"))
        Norvane::CallScriptMethod(timer, "Update", dt);
    if (luabind::object timer = ScriptGlobalIfSet("inGameMenuTimer"))
        Norvane::CallScriptMethod(timer, "Update", dt);
    if (ScriptGlobalIfSet("inputPlayerNameScreen"))
        CScriptManager::Instance()->CallFunction("InputPlayerNameChanged");

    return CApplication::Update(dt);
}

// Shows or hides the console by its visible flag only: a console hidden at
// start-up stays undrawn until something clears its hidden flag.
void GameApp::ToggleConsole()
{
    Norvane::CConsole* console = Norvane::CConsole::Instance();
    if (console->IsVisible()) {
        console->Stop();
        console->SetVisible(false);
    } else {
        console->Go();
        console->SetVisible(true);
    }
}

bool GameApp::Render()
{
    CApplication::Render();
    return false;
}

bool GameApp::FocusLost()
{
    CApplication::FocusLost();
    if (m_started) {
        CScriptManager::Instance()->CallFunction("AppFocusLost");
        m_pPAL->System_SetStateBool(PAL_DONTSUSPEND, true);
        // One more second of game-manager time before the frames stop; a
        // paused timer keeps the game running until it runs again.
        CancelSuspendLater();
        suspendLater = CGameManager::Instance().GetTimer().AddOnce(
            [] {
                if (PAL* pal = TIRQFramework::CEngine::InstancePAL())
                    pal->System_SetStateBool(PAL_DONTSUSPEND, false);
            },
            1.0f);
    }
    return false;
}

bool GameApp::FocusGain()
{
    CApplication::FocusGain();
    CancelSuspendLater();
    if (m_started)
        CScriptManager::Instance()->CallFunction("AppFocusGain");
    return false;
}

bool GameApp::Exit()
{
    PerformExit();
    return true;
}

void GameApp::PerformExit()
{
    m_quit = true;
    CheckHeldDataFolder();
    m_pPAL->Ini_SetInt("SYSTEM", "Windowed", IsFullScreen() ? 0 : 1);
    std::string unsaved = "the settings";
    if (CGameManager* manager = CGameManager::InstanceIfMade()) {
        manager->SavePlayers();
        manager->SetExiting(true);
        for (const Norvane::SPlayer* player : manager->GetPlayers())
            unsaved += ", the progress of player \"" + player->name + "\"";
        unsaved += " and the player list";
    }
    if (SayWhatDataFolderLost(unsaved))
        m_savesLost = true;
}

void GameApp::ShowMessage(const std::string& title, const std::string& text)
{
    if (!m_started) {
        CApplication::ShowMessage(title, text);
        return;
    }
    const std::string refusedWindow =
        CLocalization::Instance().GetString(Norvane::LOCALIZATION_KEY_CANNOT_SWITCH_WINDOWED);
    CallScriptFunction<void>(CScriptManager::Instance(), "DisplayMessage", title, text,
                             text == refusedWindow ? 57 : -1);
}

void GameApp::OnFullScreenChange()
{
    if (m_started)
        CScriptManager::Instance()->CallFunction("FullScreenChange");
    CApplication::OnFullScreenChange();
    if (CGameManager* manager = CGameManager::InstanceIfMade()) {
        if (Norvane::SPlayer* player = manager->GetCurrPlayer())
            player->preferences.fullscreen = IsFullScreen();
    }
}

void GameApp::SetCustomCursor(const std::string& name)
{
    if (GetCustomCursor() && GetCustomCursor()->name == name)
        return;
    std::shared_ptr<Norvane::CCursor>& cursor = m_cursors[name];
    if (!cursor) {
        cursor = std::make_shared<Norvane::CCursor>();
        cursor->name = name;
        cursor->drawBesideArrow = name != "CursorDefault";
        if (m_pResourceManager) {
            cursor->animation = m_pResourceManager->ShareAnimation(name.c_str());
            if (cursor->animation)
                cursor->animation->Play();
        }
        cursor->systemCursor = GameSystemCursor(name);
    }
    CApplication::SetCustomCursor(cursor);
}

void GameApp::SetCustomCursorLater(const std::string& name, float delay)
{
    m_pendingCursorName = name;
    m_pendingCursorDelay = delay;
}
