#include "framework/Engine.h"

#include <cerrno>
#include <locale>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Core/Log/LogRunBlock.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Entity.h"
#include "framework/SoundTrack.h"
#include "host/DamageReport.h"
#include "host/FileSystem.h"
#include "host/MessageBox.h"
#include "host/UserFile.h"
#include "platform/PAL.h"
#include "platform/ResourceManager.h"
#include "platform/Sprite.h"

namespace TIRQFramework {

CEngine* CEngine::s_instance = nullptr;

namespace {

std::string EngineDataFolder()
{
    CEngine* engine = CEngine::Instance();
    return engine ? engine->GetDataFolder() : std::string();
}

bool GfxRestoreFunc() { return CEngine::Instance()->GfxRestore(); }
bool FocusLostFunc() { return CEngine::Instance()->FocusLost(); }
bool FocusGainFunc() { return CEngine::Instance()->FocusGain(); }
bool ExitFunc() { return CEngine::Instance()->Exit(); }
bool SessionLockFunc() { return CEngine::Instance()->SessionLock(); }
bool SessionUnlockFunc() { return CEngine::Instance()->SessionUnlock(); }

// Damage found by the readers below the game's log: one row each, at the
// level of the report.
void WriteDamageRow(const std::string& file, const std::string& problem, host::DamageLevel level)
{
    const std::string text = LogPath(file) + ": " + HtmlEscape(problem);
    if (level == host::DamageLevel::Error)
        CLog::Instance().Error(text);
    else
        CLog::Instance().Warning(text);
}

// Copies the ini file of the current folder into the data folder when
// nothing at all stands there. Whatever does (a link, even one that leads
// nowhere; a folder; a pipe) is the person's and stays: the ini reads name
// what cannot be read. A failed copy leaves the defaults to the reads.
void CopyIniFile(const std::string& fileName, const std::string& target)
{
    if (!host::NothingAt(target))
        return;
    // The installation's copy is read within the bound: a huge one is not
    // copied (the settings then start from their defaults).
    std::string contents;
    const host::UserFileState read = host::ReadUserFile(fileName, contents);
    if (read == host::UserFileState::Read)
        host::WriteUserFile(target, contents);
    else if (read == host::UserFileState::TooLarge)
        host::ReportDamage(fileName, host::LargerThan(host::kUserFileBound) +
                                         "; not copied, the settings start from their defaults");
}

}  // namespace

CEngine::CEngine()
    : m_pPAL(palCreate(PAL_VERSION))
{
    s_instance = this;
    host::SetDamageReceiver(&WriteDamageRow);
}

CEngine::~CEngine()
{
    if (m_initiated)
        ForgetCallbacks();
    DeleteManagers();
    if (m_initiated) {
        m_pPAL->System_Shutdown();
        Hint("PAL is destroyed.");
    }
    if (m_pPAL)
        m_pPAL->Release();
    m_pPAL = nullptr;
    // Entities deleted after the engine (for example by the script host at
    // exit) must not reach back into it.
    if (s_instance == this) {
        s_instance = nullptr;
        host::SetDamageReceiver(nullptr);
    }
}

void CEngine::DeleteManagers()
{
    delete m_pEntityManager;
    m_pEntityManager = nullptr;
    if (m_initiated) {
        const int entities = CCountBase::GetCount();
        m_pPAL->System_Log("----HINT: EntityManager is destroyed (%d).", entities);
        CLog::Instance().Info("EntityManager is destroyed: " + std::to_string(entities));
    }

    delete m_pAudioManager;
    m_pAudioManager = nullptr;
    if (m_initiated) {
        const int tracks = CTrack::GetLiveCount();
        m_pPAL->System_Log("----HINT: AudioManager is destroyed (%d).", tracks);
        CLog::Instance().Info("AudioManager is destroyed: " + std::to_string(tracks));
    }

    if (m_pResourceManager) {
        m_pResourceManager->Purge(0);
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
        Hint("ResourceManager is destroyed.");
    }
}

void CEngine::Hint(const std::string& text)
{
    m_pPAL->System_Log("----HINT: %s", text.c_str());
    CLog::Instance().Info(text);
}

void CEngine::Warning(const std::string& text)
{
    m_pPAL->System_Log("-WARNING: %s", text.c_str());
    CLog::Instance().Warning(text);
}

void CEngine::Failure(const std::string& text)
{
    m_pPAL->System_Log("ERORR: %s", text.c_str());
    CLog::Instance().Error(text);
}

bool CEngine::Initiate()
{
    if (!m_pPAL)
        return false;
    m_initiated = true;
    CLog::SetDataFolderQuery(&EngineDataFolder);

    OpenAudioDevice();
    StartGameLog();
    RegisterCallbacks();

    const std::string iniPath = m_dataFolder + m_iniFileName;
    CopyIniFile(m_iniFileName, iniPath);
    m_pPAL->System_SetStateString(PAL_INIFILE, iniPath.c_str());
    m_pPAL->System_SetStateString(PAL_LOGFILE, (m_dataFolder + m_logFileName).c_str());

    CLog::Instance().Info("Production name: " + m_applicationName + " ( version: " + m_versionText + " )");
    m_pPAL->System_Log("Production name: %s ( version: %s )", m_applicationName.c_str(), m_versionText.c_str());

    ApplySettings();

    if (!m_pPAL->System_Initiate()) {
        Failure("Error PAL creating.");
        return false;
    }
    // The drawing device exists now: the run block names the video adapter.
    UpdateLogRunBlock();
    Hint("PAL is created.");

    Hint("AudioManager is created.");
    StartAudioVolumes();

    if (!m_packName.empty() && !m_pPAL->Resource_AttachPack(m_packName.c_str(), m_packPassword.c_str())) {
        Failure("Error ResPack attaching.");
        return false;
    }

    LoadResourceScript();

    m_pEntityManager = new Norvane::CEntityManager;
    Hint("EntityManager is created.");
    return true;
}

void CEngine::OpenAudioDevice()
{
    m_pAudioManager = new Norvane::CAudioManager;
    if (!m_pAudioManager->OpenDevice())
        host::ShowMessageBox("Warning", "Sound Card not detected. The game will continue without audio.",
                             host::MessageBoxKind::Information);
}

void CEngine::StartGameLog()
{
    CLog& log = CLog::Instance();
    log.Open(m_dataFolder + "Log.html");
    const std::string executable = host::ExecutablePath();
    if (!executable.empty())
        log.Info("Executable file path: " + HtmlEscape(executable));
    else
        log.Info("Executable file path: Error GetModuleFileName(). GetLastError() returns " + std::to_string(errno));
}

void CEngine::RegisterCallbacks()
{
    m_pPAL->System_SetStateFunc(PAL_FRAMEFUNC, &CEngine::FrameFunc);
    m_pPAL->System_SetStateFunc(PAL_RENDERFUNC, &CEngine::RenderFunc);
    m_pPAL->System_SetStateFunc(PAL_GFXRESTOREFUNC, &GfxRestoreFunc);
    m_pPAL->System_SetStateFunc(PAL_FOCUSLOSTFUNC, &FocusLostFunc);
    m_pPAL->System_SetStateFunc(PAL_FOCUSGAINFUNC, &FocusGainFunc);
    m_pPAL->System_SetStateFunc(PAL_EXITFUNC, &ExitFunc);
    m_pPAL->System_SetStateFunc(PAL_SESSIONLOCKFUNC, &SessionLockFunc);
    m_pPAL->System_SetStateFunc(PAL_SESSIONUNLOCKFUNC, &SessionUnlockFunc);
}

void CEngine::ForgetCallbacks()
{
    // The platform layer outlives the engine when something else holds it
    // (the resource cache does); its callbacks would reach whatever engine is
    // published next, or none. The shell's window-mode callbacks go too.
    for (palFuncState state : {PAL_FRAMEFUNC, PAL_RENDERFUNC, PAL_GFXRESTOREFUNC, PAL_FOCUSLOSTFUNC,
                               PAL_FOCUSGAINFUNC, PAL_EXITFUNC, PAL_SESSIONLOCKFUNC, PAL_SESSIONUNLOCKFUNC,
                               PAL_MODECHANGEDFUNC, PAL_MODECHANGINGFUNC})
        m_pPAL->System_SetStateFunc(state, nullptr);
}

void CEngine::ApplySettings()
{
    m_pPAL->System_SetStateString(PAL_ICON, std::to_string(m_iconId).c_str());
    m_pPAL->System_SetStateString(PAL_TITLE, m_applicationName.c_str());
    m_pPAL->System_SetStateInt(PAL_SCREENWIDTH, static_cast<int>(m_screenWidth));
    m_pPAL->System_SetStateInt(PAL_SCREENHEIGHT, static_cast<int>(m_screenHeight));
    m_pPAL->System_SetStateBool(PAL_WINDOWED, m_pPAL->Ini_GetInt("SYSTEM", "Windowed", 0) != 0);
    m_pPAL->System_SetStateBool(PAL_HIDEMOUSE, m_pPAL->Ini_GetInt("SYSTEM", "SysCursor", 0) == 0);
    m_pPAL->System_SetStateInt(PAL_FPS, static_cast<int>(m_frameLimit));
    m_pPAL->System_SetStateBool(PAL_USESOUND, false);
}

void CEngine::StartAudioVolumes()
{
    if (!m_pAudioManager->GetDevice()) {
        Warning("Audio device is NOT created.");
        return;
    }
    m_pAudioManager->SetSoundVolume(m_pPAL->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f));
    m_pAudioManager->SetMusicVolume(m_pPAL->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f));
    Hint("Audio device is created.");
}

void CEngine::LoadResourceScript()
{
    if (m_resourceScript.empty()) {
        Warning("Resource file is not used.");
        return;
    }
    m_pResourceManager = new palResourceManager(m_resourceScript.c_str());
    m_pPAL->System_Log("----HINT: ResourceManager is created. Resource file: %s",
                       host::MapWindowsPath(m_resourceScript).c_str());
    CLog::Instance().Info("ResourceManager is created. Resource file: " + LogPath(m_resourceScript));
    if (m_pResourceManager->Precache(1))
        Hint("Init resource group is loaded.");
    else
        Warning("Init resource group is NOT loaded.");
}

void CEngine::Run()
{
    if (!m_pPAL)
        return;
    m_pPAL->Random_Seed(0);
    m_pPAL->System_Start();
}

bool CEngine::FrameFunc()
{
    CEngine* engine = s_instance;
    PAL* pal = engine->m_pPAL;
    const float dt = pal->Timer_GetDelta() * engine->m_timeScale;
    pal->Input_GetMousePos(&engine->m_mouseX, &engine->m_mouseY);
    if (engine->m_pEntityManager)
        engine->m_pEntityManager->Update(dt);
    if (engine->m_pAudioManager)
        engine->m_pAudioManager->Update(dt);
    engine->Update(dt);
    return engine->m_quit;
}

bool CEngine::RenderFunc()
{
    CEngine* engine = s_instance;
    PAL* pal = engine->m_pPAL;
    pal->Gfx_BeginScene();
    pal->Gfx_Clear(0xFF000000);
    if (engine->m_pEntityManager)
        engine->m_pEntityManager->Render();
    engine->Render();
    engine->DrawCursorSprite();
    pal->Gfx_EndScene();
    return false;
}

void CEngine::DrawCursorSprite()
{
    if (!m_drawCursorSprite || !m_pResourceManager || !m_pPAL->System_GetStateBool(PAL_HIDEMOUSE) ||
        !m_pPAL->Input_IsMouseOver())
        return;
    if (palSprite* cursor = m_pResourceManager->GetSprite(m_cursorSpriteName.c_str()))
        cursor->Render(m_mouseX, m_mouseY);
}

void CEngine::DrawRectFrame(int centerX, int centerY, int width, int height, int thickness, unsigned int color)
{
    for (int k = 0; k < thickness; ++k) {
        const float halfWidth = width / 2.0f + k;
        const float halfHeight = height / 2.0f + k;
        const float left = centerX - halfWidth, right = centerX + halfWidth;
        const float top = centerY - halfHeight, bottom = centerY + halfHeight;
        // The top line starts one pixel early so that the corner pixel is set.
        m_pPAL->Gfx_RenderLine(left - 1, top, right, top, color, 0.5f);
        m_pPAL->Gfx_RenderLine(right, top, right, bottom, color, 0.5f);
        m_pPAL->Gfx_RenderLine(right, bottom, left, bottom, color, 0.5f);
        m_pPAL->Gfx_RenderLine(left, bottom, left, top, color, 0.5f);
    }
}

std::string WideToNarrow(const std::wstring& text)
{
    std::string narrow(text.size(), '\0');
    std::use_facet<std::ctype<wchar_t>>(std::locale()).narrow(text.data(), text.data() + text.size(), '?',
                                                              &narrow[0]);
    return narrow;
}

}  // namespace TIRQFramework
