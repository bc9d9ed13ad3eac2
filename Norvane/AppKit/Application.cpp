#include "Norvane/AppKit/Application.h"

#include <sstream>

#include "Norvane/Core/DataFolderLock.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Core/Registration/GlobalConstants.h"
#include "Norvane/Core/Resources/ResourcePreloadManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/RenderContext.h"
#include "framework/MovieEntity.h"
#include "host/Display.h"
#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"
#include "host/MessageBox.h"
#include "host/Shell.h"
#include "host/VirtualKeys.h"
#include "host/Window.h"
#include "platform/PAL_Impl.h"

namespace Norvane {

namespace {

// Whether the mouse has left the client area, and the cursor mode it left.
bool s_mouseOutside = false;
ECursorDisplayMode s_modeBeforeLeaving = CURSOR_MODE_ARROW;

CApplication* PublishedApplication()
{
    return static_cast<CApplication*>(TIRQFramework::CEngine::Instance());
}

bool ModeChangingFunc()
{
    return PublishedApplication()->CanChangeWindowMode();
}

bool ModeChangedFunc()
{
    PublishedApplication()->OnFullScreenChange();
    return false;
}

void SetSystemCursor(HCURSOR cursor)
{
    if (PAL_Impl* pal = PAL_Impl::Instance())
        pal->System_SetCursor(cursor);
}

std::string Localized(const char* key)
{
    return CLocalization::Instance().GetString(key);
}

// Calls action on every registered movie that has a parent whose chain is
// not paused. A movie without a parent is left to the script that made it.
template <class Action>
void ForEachMovieInPlay(CEntityManager* manager, Action action)
{
    if (!manager)
        return;
    for (TIRQFramework::CEntity* entity : manager->GetEntities()) {
        auto* movie = dynamic_cast<TIRQFramework::CMovieEntity*>(entity);
        if (movie && movie->GetParent() && !movie->GetParent()->IsPaused())
            action(movie);
    }
}

}  // namespace

CApplication::CApplication()
{
    m_iniFileName = "app.ini";
}

CApplication::~CApplication()
{
    // The mouse-outside state is the program's, but it describes this
    // application's window: a later application starts with the mouse inside.
    s_mouseOutside = false;
    s_modeBeforeLeaving = CURSOR_MODE_ARROW;
    delete CRenderContext::GetDefault();
    CRenderContext::SetDefault(nullptr);
    if (m_preloadManager)
        m_preloadManager->Stop();
    m_factory.reset();
    m_customCursor.reset();
}

bool CApplication::Initiate()
{
    if (m_dataFolderInUse)
        return false;
    ReadWorkArea();
    if (!CEngine::Initiate())
        return false;
    CRenderContext::SetDefault(new CRenderContext);
    EnforceFullScreen();
    m_pPAL->System_SetStateInt(PAL_FPS, 0);
    m_pPAL->System_SetStateFunc(PAL_MODECHANGEDFUNC, &ModeChangedFunc);
    m_pPAL->System_SetStateFunc(PAL_MODECHANGINGFUNC, &ModeChangingFunc);
    m_preloadManager = CResourcePreloadManager::Instance();
    return true;
}

bool CApplication::HoldDataFolder()
{
    switch (::HoldDataFolder(m_dataFolder)) {
    case DataFolderHold::Held:
        m_dataFolderInUse = false;
        return true;
    case DataFolderHold::Unlocked:
        CLog::Instance().Warning("The data folder " + LogPath(m_dataFolder) +
                                 " cannot be locked; a second start of the game on it is not stopped.");
        return true;
    case DataFolderHold::InUse:
        break;
    }
    m_dataFolderInUse = true;
    CLog::Instance().Error("The data folder " + LogPath(m_dataFolder) +
                           " is in use by another run of the game; this start ends without writing anything there.");
    host::ShowMessageBox("Error", DataFolderInUseMessage(m_dataFolder), host::MessageBoxKind::Error);
    return false;
}

void CApplication::Run()
{
    CEngine::Run();
}

void CApplication::ReadWorkArea()
{
    host::WorkAreaEdges(m_workAreaRight, m_workAreaBottom);
}

void CApplication::ShowMessage(const std::string& title, const std::string& text)
{
    host::ShowMessageBox(title, text, host::MessageBoxKind::Warning);
}

bool CApplication::IsFullScreen() const
{
    return !m_pPAL->System_GetStateBool(PAL_WINDOWED);
}

void CApplication::EnforceFullScreen()
{
    if (m_enforcing)
        return;
    m_windowedForbidden = !(m_screenWidth < m_workAreaRight && m_screenHeight < m_workAreaBottom);
    if (!m_windowedForbidden || !m_pPAL->System_GetStateBool(PAL_WINDOWED))
        return;
    m_enforcing = true;
    // Always a message box, whatever the game does with its messages.
    CApplication::ShowMessage(Localized(LOCALIZATION_KEY_WARNING), Localized(LOCALIZATION_KEY_FORCING_FULLSCREEN));
    if (m_pPAL->System_GetStateBool(PAL_WINDOWED))
        m_pPAL->System_SetStateBool(PAL_WINDOWED, false);
    m_enforcing = false;
}

bool CApplication::CanChangeWindowMode()
{
    if (m_pPAL->System_GetStateBool(PAL_WINDOWED) || !m_windowedForbidden)
        return true;
    ShowMessage(Localized(LOCALIZATION_KEY_WARNING), Localized(LOCALIZATION_KEY_CANNOT_SWITCH_WINDOWED));
    return false;
}

void CApplication::SetFullScreen(bool fullScreen, bool quiet)
{
    if (fullScreen == IsFullScreen())
        return;
    if (fullScreen) {
        m_pPAL->System_SetStateBool(PAL_WINDOWED, false);
    } else if (!m_windowedForbidden) {
        m_pPAL->System_SetStateBool(PAL_WINDOWED, true);
    } else if (!quiet) {
        ShowMessage(Localized(LOCALIZATION_KEY_WARNING), Localized(LOCALIZATION_KEY_CANNOT_SWITCH_WINDOWED));
    }
}

bool CApplication::Update(float dt)
{
    if (m_customCursor)
        m_customCursor->UpdateAnimation(dt);
    if (m_trackMouseOutside)
        TrackMouseOutside();
    if (m_pPAL->Input_GetKeyState(host::VkMenu) && m_pPAL->Input_KeyDown(host::VkReturn))
        m_pPAL->System_ToggleFullscreen();
    return false;
}

bool CApplication::Render()
{
    if (CRenderContext* context = CRenderContext::GetDefault())
        context->AdvanceFrame();
    if (m_customCursor && m_showCustomCursor)
        m_customCursor->Draw(m_cursorMode, m_mouseX, m_mouseY);
    return false;
}

void CApplication::SetCursorMode(ECursorDisplayMode mode)
{
    if (mode == m_cursorMode)
        return;
    m_cursorMode = mode;
    switch (mode) {
    case CURSOR_MODE_NONE:
        m_pPAL->System_SetStateBool(PAL_HIDEMOUSE, true);
        SetSystemCursor(PAL_CURSOR_NONE);
        break;
    case CURSOR_MODE_DRAWN:
        m_pPAL->System_SetStateBool(PAL_HIDEMOUSE, true);
        break;
    case CURSOR_MODE_ARROW:
    case CURSOR_MODE_ARROW_AND_SMALL:
        m_pPAL->System_SetStateBool(PAL_HIDEMOUSE, false);
        SetSystemCursor(PAL_CURSOR_ARROW);
        break;
    case CURSOR_MODE_SYSTEM_CUSTOM:
        m_pPAL->System_SetStateBool(PAL_HIDEMOUSE, false);
        SetSystemCursor(m_customCursor ? m_customCursor->systemCursor : PAL_CURSOR_ARROW);
        break;
    }
    RefreshCursor();
}

void CApplication::SetCustomCursor(const std::shared_ptr<CCursor>& cursor)
{
    if (cursor == m_customCursor)
        return;
    m_customCursor = cursor;
    if (cursor && m_cursorMode == CURSOR_MODE_SYSTEM_CUSTOM)
        SetSystemCursor(cursor->systemCursor);
    else
        SetSystemCursor(PAL_CURSOR_ARROW);
    RefreshCursor();
}

void CApplication::RefreshCursor()
{
    // Moving the mouse to where it is makes the window take its cursor
    // again. Not while the mouse is outside: that would pull it back in.
    if (!m_pPAL->Input_IsMouseOver())
        return;
    float x = 0, y = 0;
    m_pPAL->Input_GetMousePos(&x, &y);
    m_pPAL->Input_SetMousePos(x, y);
}

void CApplication::TrackMouseOutside()
{
    if (m_pPAL->Input_IsMouseOver()) {
        if (s_mouseOutside) {
            SetCursorMode(s_modeBeforeLeaving);
            s_mouseOutside = false;
        }
        return;
    }
    if (!s_mouseOutside) {
        s_mouseOutside = true;
        s_modeBeforeLeaving = m_cursorMode;
        if (s_modeBeforeLeaving != CURSOR_MODE_NONE) {
            m_cursorMode = CURSOR_MODE_NONE;
            m_pPAL->System_SetStateBool(PAL_HIDEMOUSE, true);
            SetSystemCursor(PAL_CURSOR_NONE);
        }
    }
    // Off the client area (the frame, or outside the window) the user sees
    // the system arrow, while the stored mode stays "none" until the mouse
    // comes back.
    if (m_cursorMode != CURSOR_MODE_ARROW) {
        const ECursorDisplayMode stored = m_cursorMode;
        m_cursorMode = CURSOR_MODE_ARROW;
        m_pPAL->System_SetStateBool(PAL_HIDEMOUSE, false);
        SetSystemCursor(PAL_CURSOR_ARROW);
        m_cursorMode = stored;
    }
}

bool CApplication::FocusLost()
{
    m_showCustomCursor = false;
    // A movie that a script paused stays paused when the focus comes back.
    ForEachMovieInPlay(m_pEntityManager, [](TIRQFramework::CMovieEntity* movie) { movie->StopForFocusLoss(); });
    if (m_pAudioManager) {
        TIRQFramework::CMusicTrack* music = m_pAudioManager->GetCurrentMusic();
        if (music && !music->IsPaused())
            music->Pause();
    }
    return false;
}

bool CApplication::FocusGain()
{
    m_showCustomCursor = true;
    if (m_skipNextWorkAreaCheck) {
        m_skipNextWorkAreaCheck = false;
    } else {
        ReadWorkArea();
        EnforceFullScreen();
    }
    if (m_pAudioManager) {
        if (TIRQFramework::CMusicTrack* music = m_pAudioManager->GetCurrentMusic())
            music->Play(music->GetEndCallback());
    }
    ForEachMovieInPlay(m_pEntityManager, [](TIRQFramework::CMovieEntity* movie) { movie->ResumeAfterFocusLoss(); });
    return false;
}

bool CApplication::SessionUnlock()
{
    m_skipNextWorkAreaCheck = true;
    return false;
}

void CApplication::SetFactory(CFactoryBase* factory)
{
    m_factory.reset(factory);
}

bool CApplication::GetDontSuspend() const
{
    return m_pPAL->System_GetStateBool(PAL_DONTSUSPEND);
}

void CApplication::SetDontSuspend(bool dontSuspend)
{
    m_pPAL->System_SetStateBool(PAL_DONTSUSPEND, dontSuspend);
}

void CApplication::Minimize()
{
    if (PAL_Impl* pal = PAL_Impl::Instance()) {
        if (host::Window* window = pal->GetWindow())
            window->Minimize();
    }
}

void CApplication::OpenUrlFromFile(const std::string& path)
{
    std::string contents;
    const host::ReadProblem problem = host::ReadWholeFile(path, host::kTextFileBound, contents);
    host::ReportUnreadable(path, problem, host::kTextFileBound);
    if (problem != host::ReadProblem::None)
        return;
    std::istringstream words(contents);
    std::string address;
    words >> address;
    host::OpenUrl(address);
}

}  // namespace Norvane
