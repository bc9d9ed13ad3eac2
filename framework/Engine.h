#pragma once
// The application frame: one object per process, published on construction.
// It configures and starts the platform layer, owns the engine's managers,
// turns the platform layer's callbacks into virtual operations and tears
// everything down in a fixed order. Each start-up and shutdown step leaves
// one line in the plain log and one row in the game log.

#include <string>

class PAL;
class palResourceManager;

namespace Norvane {
class CEntityManager;
class CAudioManager;
}  // namespace Norvane

namespace TIRQFramework {

class CEngine
{
public:
    CEngine();
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Start-up: audio, logs, callbacks, ini file, platform layer, managers.
    // False when the platform layer cannot start or the pack cannot be
    // attached.
    bool Initiate();
    // Seeds the random numbers and runs the platform layer's main loop.
    void Run();

    // The published engine; null before the first construction and after
    // the engine is gone.
    static CEngine* Instance() { return s_instance; }
    // The published engine's platform layer; null while there is no engine.
    static PAL* InstancePAL()
    {
        CEngine* engine = Instance();
        return engine ? engine->GetPAL() : nullptr;
    }

    virtual bool Update(float dt) { return false; }
    virtual bool Render() { return false; }
    virtual bool GfxRestore() { return false; }
    virtual bool FocusLost() { return false; }
    virtual bool FocusGain() { return false; }
    // True allows the close request.
    virtual bool Exit() { return true; }
    virtual bool SessionLock() { return true; }
    virtual bool SessionUnlock() { return true; }

    std::string GetDataFolder() const { return m_dataFolder; }
    void DisableCursorSprite() { m_drawCursorSprite = false; }

    // Rectangle outlines of the given thickness around a centre point.
    void DrawRectFrame(int centerX, int centerY, int width, int height, int thickness, unsigned int color);

    PAL* GetPAL() const { return m_pPAL; }
    Norvane::CEntityManager* GetEntityManager() const { return m_pEntityManager; }
    Norvane::CAudioManager* GetAudioManager() const { return m_pAudioManager; }
    palResourceManager* GetResourceManager() const { return m_pResourceManager; }
    const std::string& GetCursorSpriteName() const { return m_cursorSpriteName; }
    void SetCursorSpriteName(const std::string& name) { m_cursorSpriteName = name; }
    // The mouse position of this frame: read from the platform layer at the
    // start of every frame; setting it moves no cursor.
    float GetMouseX() const { return m_mouseX; }
    float GetMouseY() const { return m_mouseY; }
    void SetMousePos(float x, float y)
    {
        m_mouseX = x;
        m_mouseY = y;
    }
    float GetTimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale; }

    // The platform layer's callbacks.
    static bool FrameFunc();
    static bool RenderFunc();

protected:
    int m_iconId = 0;
    std::string m_iniFileName = "app.ini";
    std::string m_logFileName = "app.log";
    std::string m_resourceScript;
    std::string m_packName;
    std::string m_packPassword;
    std::string m_cursorSpriteName = "Cursor";
    std::string m_applicationName = "Taldor Application";
    std::string m_versionText;
    std::string m_dataFolder;
    bool m_quit = false;
    bool m_drawCursorSprite = true;
    PAL* m_pPAL;
    float m_frameLimit = 300;
    float m_screenWidth = 800;
    float m_screenHeight = 600;
    float m_mouseX = 0;
    float m_mouseY = 0;
    float m_timeScale = 1.0f;
    palResourceManager* m_pResourceManager = nullptr;     // owned
    Norvane::CEntityManager* m_pEntityManager = nullptr;  // owned
    Norvane::CAudioManager* m_pAudioManager = nullptr;    // owned

private:
    void OpenAudioDevice();
    void StartGameLog();
    void RegisterCallbacks();
    // Clears every callback of the platform layer, the shell's as well.
    void ForgetCallbacks();
    void ApplySettings();
    void StartAudioVolumes();
    void LoadResourceScript();
    void DrawCursorSprite();
    void DeleteManagers();

    // One step in both logs: the plain log's line carries the prefix.
    void Hint(const std::string& text);
    void Warning(const std::string& text);
    void Failure(const std::string& text);

    bool m_initiated = false;
    static CEngine* s_instance;
};

// Each character narrowed through the global locale; one without a narrow
// form becomes '?'.
std::string WideToNarrow(const std::wstring& text);

}  // namespace TIRQFramework
