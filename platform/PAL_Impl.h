// The one implementation of PAL. Its operations are split over files by
// concern: System.cpp (lifecycle), SystemStates.cpp, MainLoop.cpp (with the
// frame clock), Log.cpp (log and errors), Snapshot.cpp, Window.cpp (window
// procedure, focus, full screen), Renderer.cpp (batching), RendererDevice.cpp
// (device creation, loss and rebuild), Texture.cpp, Input.cpp, Resource.cpp,
// Ini.cpp, Random.cpp, Power.cpp, FramePacer.cpp and Sound.cpp.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/FileBounds.h"
#include "host/FileSystem.h"
#include "host/ImageDecoder.h"
#include "host/IniFile.h"
#include "host/Image.h"
#include "host/SharedLibrary.h"

#include "platform/FramePacer.h"
#include "platform/Matrix.h"
#include "platform/PAL.h"

namespace host {
struct DecodedImage;
class Clock;
class MessageSource;
class Window;
class GfxDevice;
struct WindowMessage;
}  // namespace host

class PAL_Impl : public PAL {
public:
    // The process-wide instance, or null before palCreate.
    static PAL_Impl* Instance();

    void Release() override;

    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    const char* System_GetErrorMessage() override;
    void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    bool System_Launch(const char* url) override;
    void System_Snapshot(const char* filename = nullptr) override;
    bool System_IsActive() override;

    void System_SetStateBool(palBoolState state, bool value) override;
    void System_SetStateFunc(palFuncState state, palCallback value) override;
    void System_SetStateHwnd(palHwndState state, HWINDOW value) override;
    void System_SetStateInt(palIntState state, int value) override;
    void System_SetStateString(palStringState state, const char* value) override;
    bool System_GetStateBool(palBoolState state) override;
    palCallback System_GetStateFunc(palFuncState state) override;
    HWINDOW System_GetStateHwnd(palHwndState state) override;
    int System_GetStateInt(palIntState state) override;
    const char* System_GetStateString(palStringState state) override;

    void* Resource_Load(const char* filename, uint32_t* size = nullptr) override;
    void Resource_Free(void* res) override;
    bool Resource_AttachPack(const char* filename, const char* password = nullptr) override;
    void Resource_RemovePack(const char* filename) override;
    void Resource_RemoveAllPacks() override;
    char* Resource_MakePath(const char* filename = nullptr) override;
    char* Resource_EnumFiles(const char* wildcard = nullptr) override;
    char* Resource_EnumFolders(const char* wildcard = nullptr) override;

    void Ini_SetInt(const char* section, const char* name, int value) override;
    int Ini_GetInt(const char* section, const char* name, int def_val) override;
    void Ini_SetFloat(const char* section, const char* name, float value) override;
    float Ini_GetFloat(const char* section, const char* name, float def_val) override;
    void Ini_SetString(const char* section, const char* name, const char* value) override;
    char* Ini_GetString(const char* section, const char* name, const char* def_val) override;

    void Random_Seed(int seed = 0) override;
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;

    float Timer_GetTime() override;
    float Timer_GetDelta() override;
    int Timer_GetFPS() override;

    HEFFECT Effect_Load(const char* filename, uint32_t size = 0) override;
    void Effect_Free(HEFFECT eff) override;
    HCHANNEL Effect_Play(HEFFECT eff) override;
    HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f,
                           bool loop = false) override;
    HMUSIC Music_Load(const char* filename, uint32_t size = 0) override;
    void Music_Free(HMUSIC mus) override;
    HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100, int order = -1, int row = -1) override;
    void Music_SetAmplification(HMUSIC music, int ampl) override;
    int Music_GetAmplification(HMUSIC music) override;
    int Music_GetLength(HMUSIC music) override;
    void Music_SetPos(HMUSIC music, int order, int row) override;
    bool Music_GetPos(HMUSIC music, int* order, int* row) override;
    void Music_SetInstrVolume(HMUSIC music, int instr, int volume) override;
    int Music_GetInstrVolume(HMUSIC music, int instr) override;
    void Music_SetChannelVolume(HMUSIC music, int channel, int volume) override;
    int Music_GetChannelVolume(HMUSIC music, int channel) override;
    HSTREAM Stream_Load(const char* filename, uint32_t size = 0) override;
    void Stream_Free(HSTREAM stream) override;
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) override;
    void Channel_SetPanning(HCHANNEL chn, int pan) override;
    void Channel_SetVolume(HCHANNEL chn, int volume) override;
    void Channel_SetPitch(HCHANNEL chn, float pitch) override;
    void Channel_Pause(HCHANNEL chn) override;
    void Channel_Resume(HCHANNEL chn) override;
    void Channel_Stop(HCHANNEL chn) override;
    void Channel_PauseAll() override;
    void Channel_ResumeAll() override;
    void Channel_StopAll() override;
    bool Channel_IsPlaying(HCHANNEL chn) override;
    float Channel_GetLength(HCHANNEL chn) override;
    float Channel_GetPos(HCHANNEL chn) override;
    void Channel_SetPos(HCHANNEL chn, float seconds) override;
    void Channel_SlideTo(HCHANNEL channel, float time, int volume, int pan = -101, float pitch = -1) override;
    bool Channel_IsSliding(HCHANNEL channel) override;

    void Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    int Input_GetMouseWheel() override;
    bool Input_IsMouseOver() override;
    bool Input_KeyDown(int key) override;
    bool Input_KeyUp(int key) override;
    bool Input_GetKeyState(int key) override;
    const char* Input_GetKeyName(int key) override;
    int Input_GetKey() override;
    int Input_GetChar() override;
    bool Input_GetEvent(palInputEvent* event) override;
    bool Input_GetFrameEvent(int index, palInputEvent* event) override;

    bool Gfx_BeginScene(HTARGET target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(uint32_t color) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0xFFFFFFFF,
                        float z = 0.5f) override;
    void Gfx_RenderTriple(const palTriple* triple) override;
    void Gfx_RenderQuad(const palQuad* quad) override;
    palVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) override;
    void Gfx_FinishBatch(int nprim) override;
    void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;
    void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                          float vscale = 0) override;

    HTARGET Target_Create(int width, int height, bool zbuffer) override;
    void Target_Free(HTARGET target) override;
    HTEXTURE Target_GetTexture(HTARGET target) override;
    HTEXTURE Texture_Create(int width, int height) override;
    HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool bMipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool imageSize = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool imageSize = false) override;
    int Texture_GetSize(HTEXTURE tex, bool imageSize = false) override;
    uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                           int height = 0) override;
    void Texture_Unlock(HTEXTURE tex) override;

    bool System_ToggleFullscreen() override;

    // Not part of PAL: the cursor shown over the client area from the next
    // cursor message on.
    void System_SetCursor(HCURSOR cursor);

    // --- host services ---
    // The clock and the message queue the main loop runs on; by default the
    // system clock and the window. Set them before System_Initiate.
    void UseClock(host::Clock* clock);
    void UseMessageSource(host::MessageSource* source);
    host::Clock& GetClock() { return *clock_; }
    host::GfxDevice* GetDevice() { return device_.get(); }
    host::Window* GetWindow() { return window_.get(); }

    // The window procedure: handles one message of the window.
    void WindowProc(const host::WindowMessage& message);

    // A texture file read and decoded in memory, not yet a texture. Reading
    // and decoding may run on any thread; only making the texture needs the
    // drawing device, which belongs to the main thread.
    struct DecodedTexture {
        std::string name;         // the file, as the caller named it
        bool read = false;        // false: the file could not be read
        host::DecodedImage image;
        int32_t decodeResult = 0;
        bool dds = false;
    };
    // Reads (packs, then disk) and decodes the file; reports nothing, so it
    // may run on any thread.
    void Texture_Decode(const char* filename, DecodedTexture& out);
    // Main thread: the texture of a decoded file, made and reported as
    // Texture_Load makes and reports it. A file that could not be read is
    // loaded again here, so its failure is reported too.
    HTEXTURE Texture_Make(const DecodedTexture& file, bool mipmap = false);

    // Any thread: Resource_MakePath's result without touching its shared
    // buffer; where a name is read from disk.
    std::string MakePath(const char* filename) const;
    // Any thread: whether Resource_Load finds the name, in an attached pack
    // or on disk (whether it then reads is not tried).
    bool ResourceExists(const char* filename);
    // Any thread: Resource_Load for files that hold a record of a fixed
    // size: no more than limit bytes are read into head (a huge file costs
    // no more than its record), and size gets the whole file's size.
    // Failures are posted as Resource_Load posts them.
    bool Resource_LoadHead(const char* filename, std::size_t limit, std::string& head, std::uint64_t& size);
    // Any thread: Resource_Load of a file of a kind that holds at most bound
    // bytes (a text table, a script), into bytes. Failures are posted as
    // Resource_Load posts them.
    bool Resource_LoadWithin(const char* filename, std::uint64_t bound, std::string& bytes);

    // Posting an error: one log line and the last-error text.
    void PostError(const char* message);
    void PostError(const std::string& message) { PostError(message.c_str()); }
    // An error whose cause the host told: the cause is logged on the line
    // after it and kept beside the last-error text, whose own wording stays.
    void PostError(const char* message, const std::string& cause);
    // The cause of the last error posted, as its log line gives it; empty
    // when that error came without one.
    const std::string& LastErrorCause() const { return errorCause_; }

private:
    friend PAL* palCreate(int version);
    PAL_Impl();
    ~PAL_Impl() override;

    // --- window (Window.cpp) ---
    bool CreateMainWindow();
    void DestroyMainWindow();
    void DefaultWindowProc(const host::WindowMessage& message);
    void ApplyWindowMode();
    void ChangeFocus(bool active);
    void OnActivate(const host::WindowMessage& message);
    void SwitchWindowMode(bool windowed);
    void PaintBlack();
    void ResizeChild(int width, int height);

    // --- renderer (RendererDevice.cpp, Renderer.cpp) ---
    bool CreateDevice();
    void ReleaseDevice();
    bool RebuildDevice();
    bool CreateDeviceObjects();
    void ReleaseForReset();
    bool CheckDeviceLost();
    void FlushBatch(bool ending);
    void ApplyBlendMode(int blend);
    void BuildProjection(int width, int height);
    void BindStageTexture(int stage, HTEXTURE texture);
    void SetStage1Matrix(const palQuad& quad);

    // --- input (Input.cpp) ---
    void InitInput();
    void UpdateMouseOver();
    void BuildEvent(int type, int key, int scan, int flags, int x, int y);
    void BuildCharacterEvent(int codePoint);
    void ClearInput();
    // Releases of keys and buttons held while the window loses the focus
    // never reach it: they count as released.
    void ForgetHeldKeys();

    // --- textures and render targets (Texture.cpp) ---
    HTEXTURE MakeLoadedTexture(const host::DecodedImage& decoded, int32_t decodeResult, host::PixelFormat format,
                               bool mipmap, int32_t& result);
    static void DecodeTexture(const void* data, size_t size, DecodedTexture& out);
    // The texture of decoded data; on failure posts the error naming the file.
    HTEXTURE MakeDecodedTexture(const DecodedTexture& file, bool mipmap, const char* fileName);
    bool IsTargetTexture(HTEXTURE tex) const;
    // Frees every loaded texture and every render target (device release).
    void ReleaseTexturesAndTargets();

    // --- clock, power, pacer, files, sound ---
    void ReadPowerStatus();
    int UpdateFramePacer(int workMs, int fixedDeltaMs);
    void WriteIniValue(const char* section, const char* name, const std::string& value);
    std::optional<std::string> ReadIniValue(const char* section, const char* name);
    // Resource_Load's search (packs, then disk) without its posted error,
    // under the resource lock; false when the file cannot be read, and the
    // file is then named in a damage report (once). A file on disk of more
    // than bound bytes, the most a file of its kind holds, is not read. At
    // most limit bytes are kept (then the bound does not apply); size, when
    // asked, gets the whole file's size.
    bool ReadResource(const char* filename, std::string& bytes, std::uint64_t bound = host::kResourceFileBound,
                      std::size_t limit = SIZE_MAX, std::uint64_t* size = nullptr);
    void StartFileSearch(const char* wildcard);
    char* NextSearchMatch(bool folders);
    void CloseFileSearch();
    bool SoundStart();
    void SoundStop();

    void WriteLogLine(const std::string& text);
    void SetLogFile(const char* name);

    // Copies text into a buffer whose address callers keep: the text is cut
    // to fit and the buffer is returned.
    template <size_t N>
    static char* CopyToBuffer(char (&buffer)[N], const std::string& text)
    {
        const size_t length = std::min(text.size(), N - 1);
        text.copy(buffer, length);
        buffer[length] = '\0';
        return buffer;
    }

    // --- system ---
    // The results handed out by System_GetErrorMessage, Resource_MakePath,
    // the enumeration and Ini_GetString live in fixed buffers: a caller may
    // keep the pointer across later calls, which change only the contents.
    char errorText_[4096] = {};
    std::string errorCause_;
    std::string programFolder_;  // with its trailing '/'
    bool active_ = false;
    int startDepth_ = 0;

    host::Clock* clock_ = nullptr;
    host::MessageSource* messages_ = nullptr;

    // States.
    bool windowed_ = false;
    bool zBuffer_ = false;
    bool textureFilter_ = true;
    bool useSound_ = true;
    bool dontSuspend_ = false;
    bool hideMouse_ = true;
    bool textureClamp_ = false;
    palCallback frameFunc_ = nullptr;
    palCallback renderFunc_ = nullptr;
    palCallback focusLostFunc_ = nullptr;
    palCallback focusGainFunc_ = nullptr;
    palCallback gfxRestoreFunc_ = nullptr;
    palCallback exitFunc_ = nullptr;
    palCallback modeChangedFunc_ = nullptr;
    palCallback modeChangingFunc_ = nullptr;
    palCallback sessionLockFunc_ = nullptr;
    palCallback sessionUnlockFunc_ = nullptr;
    HWINDOW parentWindow_ = 0;
    int screenWidth_ = 800;
    int screenHeight_ = 600;
    int screenBpp_ = 32;
    int sampleRate_ = 44100;
    int fxVolume_ = 100;
    int musicVolume_ = 100;
    int streamVolume_ = 100;
    int fpsLimit_ = 0;
    int powerStatus_ = -2;
    std::string iconName_;
    std::string title_ = "PAL";
    std::string iniFile_;
    host::CachedIniFile iniCache_;  // the file of iniFile_, kept parsed between calls
    std::string logFile_;
    // Lines logged before the first log file was set (a table loaded before
    // the engine names its log); written into that file when it is set.
    std::vector<std::string> earlyLogLines_;
    bool logFileWasSet_ = false;
    std::mutex logLock_;  // the log file's name and the early lines

    // Frame clock.
    float time_ = 0.0f;
    float deltaTime_ = 0.0f;
    int fixedDelta_ = 0;  // ms
    int framesThisSecond_ = 0;
    int fps_ = 0;
    uint32_t frameStart_ = 0;
    uint32_t secondStart_ = 0;
    uint32_t frameInterval_ = 0;

    // Frame pacer.
    bool framePacing_ = false;
    int pacerExtraWait_ = 0;
    std::unique_ptr<CFramePacer> pacer_;

    // Ini_GetString's result, overwritten by the next call.
    char iniValue_[256] = {};

    // --- window ---
    std::unique_ptr<host::Window> window_;  // always there; open from start-up to shutdown
    HCURSOR cursor_ = PAL_CURSOR_ARROW;
    bool returnPending_ = false;
    float returnTime_ = -1.0f;

    // --- renderer ---
    std::unique_ptr<host::GfxDevice> device_;  // always there; IsCreated from start-up to shutdown
    bool sceneOpen_ = false;
    palVertex vertices_[4000];
    int primCount_ = 0;
    int primType_ = PALPRIM_QUADS;
    int currentBlend_ = -1;
    HTEXTURE currentTexture_ = 0;
    HTEXTURE currentTexture2_ = 0;
    Matrix4 stage1Matrix_;
    bool stage1MatrixSet_ = false;
    Matrix4 projection_;
    Matrix4 view_;
    HTARGET currentTarget_ = 0;
    int deviceRetryLimit_ = 3;

    // --- textures and render targets ---
    struct TextureLock {
        bool active = false;
        bool readOnly = false;
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct TextureRecord {
        bool listed = false;  // made by Texture_Load: has an image size, freed with the device
        int imageWidth = 0;
        int imageHeight = 0;
        host::PixelFormat format = host::PixelFormat::A8R8G8B8;
        std::vector<uint32_t> pixels;  // the surface's pixels for 32-bit formats
        TextureLock lock;
    };
    std::unordered_map<HTEXTURE, TextureRecord> textures_;
    std::vector<HTARGET> targets_;

    // --- input ---
    std::deque<palInputEvent> inputQueue_;
    std::vector<palInputEvent> frameEvents_;  // this frame's, for readers that share them
    uint8_t keyTable_[256] = {};  // bit 1: went down this frame, bit 2: went up
    bool heldKeys_[256] = {};     // down by the events taken, not yet up
    int lastKey_ = 0;
    int lastChar_ = 0;
    int wheelSum_ = 0;
    float mouseX_ = 0.0f;
    float mouseY_ = 0.0f;
    bool mouseOver_ = false;
    bool mouseCaptured_ = false;

    // --- resource files and packs ---
    struct ResourcePack {
        std::string name;      // absolute, upper case
        std::string password;  // empty for none; never logged
        std::unordered_set<std::string> entries;  // host::ZipEntryKey of each entry, read on attaching
    };
    std::list<ResourcePack> packs_;  // newest first
    std::mutex resourceLock_;        // held for the whole of Resource_Load
    char resourcePath_[4096] = {};  // Resource_MakePath's result; longer paths cannot be opened
    std::vector<host::DirectoryEntry> search_;
    size_t searchNext_ = 0;
    char foundName_[256] = {};  // the last name the enumeration returned; names are at most 255 bytes

    // --- sound slots (Sound.cpp) ---
    host::SharedLibrary soundLibrary_;  // the audio library, when loaded
    bool soundSilent_ = false;
};
