// The platform layer's one interface: window and main loop, frame clock,
// renderer, textures, input, ini file, random numbers, resource files and the
// sound slots. One reference-counted instance per process, got through
// palCreate. Every operation answers failures with false/0/null and posts the
// reason (see System_GetErrorMessage); none throws.
#pragma once

#include <cstdint>

#define PAL_VERSION 0x180

// Handles are 32-bit ids, 0 meaning none. They index handle tables with a
// generation count, so a freed handle never reaches freed memory.
typedef uint32_t HTEXTURE;
typedef uint32_t HTARGET;
typedef uint32_t HEFFECT;
typedef uint32_t HMUSIC;
typedef uint32_t HSTREAM;
typedef uint32_t HCHANNEL;
// The main window and a parent window, as 32-bit window ids (0: none).
typedef uint32_t HWINDOW;
// A cursor shown over the client area: PAL_CURSOR_NONE hides it,
// PAL_CURSOR_ARROW is the system arrow; other values come from the host.
typedef uint32_t HCURSOR;
const HCURSOR PAL_CURSOR_NONE = 0;
const HCURSOR PAL_CURSOR_ARROW = 1;

typedef bool (*palCallback)();

// Boolean states. The numbers are part of the interface.
enum palBoolState {
    PAL_WINDOWED = 1,       // default false (full screen)
    PAL_ZBUFFER = 2,        // default false; taken only before the device exists
    PAL_TEXTUREFILTER = 3,  // default true: linear filtering of stage 0
    PAL_USESOUND = 4,       // default true
    PAL_DONTSUSPEND = 5,    // default false: keep running while inactive
    PAL_HIDEMOUSE = 6,      // default true
    PAL_TEXTURECLAMP = 51,  // default false: wrap addressing of stage 0
    PAL_FRAMEPACING = 52,   // default false; cannot be read back
};

// Callback states, all empty by default.
enum palFuncState {
    PAL_FRAMEFUNC = 8,          // true leaves the main loop
    PAL_RENDERFUNC = 9,
    PAL_FOCUSLOSTFUNC = 10,
    PAL_FOCUSGAINFUNC = 11,
    PAL_GFXRESTOREFUNC = 12,    // its result becomes the device rebuild's result
    PAL_EXITFUNC = 13,          // false refuses a close request
    PAL_MODECHANGEDFUNC = 14,
    PAL_MODECHANGINGFUNC = 53,  // false cancels System_ToggleFullscreen
    PAL_SESSIONLOCKFUNC = 54,
    PAL_SESSIONUNLOCKFUNC = 55,
};

// Window states.
enum palHwndState {
    PAL_HWND = 15,        // the main window, read only
    PAL_HWNDPARENT = 16,  // parent for child-window mode, settable before the window exists
};

// Integer states.
enum palIntState {
    PAL_SCREENWIDTH = 17,   // default 800
    PAL_SCREENHEIGHT = 18,  // default 600
    PAL_SCREENBPP = 19,     // default 32
    PAL_SAMPLERATE = 20,    // default 44100
    PAL_FXVOLUME = 21,      // default 100
    PAL_MUSVOLUME = 22,     // default 100
    PAL_STREAMVOLUME = 23,  // default 100
    PAL_FPS = 24,           // default 0: no frame limit; -1: present at the retrace
    PAL_POWERSTATUS = 25,   // read only: -2 unknown, -1 mains, else battery percent
};

// String states.
enum palStringState {
    PAL_ICON = 26,
    PAL_TITLE = 27,    // default "PAL"
    PAL_INIFILE = 28,
    PAL_LOGFILE = 29,
};

// Primitive types: the number is the count of vertices per primitive.
enum {
    PALPRIM_LINES = 2,
    PALPRIM_TRIPLES = 3,
    PALPRIM_QUADS = 4,
};

// Blend word bits. With BLEND_CUSTOM set, bits 4 to 23 choose the source and
// destination factors and the three low bits are not applied.
enum {
    BLEND_COLORMUL = 0,
    BLEND_COLORADD = 1,
    BLEND_ALPHAADD = 0,
    BLEND_ALPHABLEND = 2,
    BLEND_NOZWRITE = 0,
    BLEND_ZWRITE = 4,
    BLEND_CUSTOM = 8,
    BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE,
};

// One vertex: screen pixels, z 0..1, colour A8R8G8B8 and two pairs of
// texture coordinates (stage 0 and stage 1).
struct palVertex {
    float x, y, z;
    uint32_t col;
    float tx, ty;
    float tx2, ty2;
};

// Three vertices drawn as one triangle.
struct palTriple {
    palVertex v[3];
    HTEXTURE tex;
    int blend;
};

// Corners in the order top-left, top-right, bottom-right, bottom-left. A second
// texture (tex2) is multiplied onto the result; its coordinates become
// (tx2 * sx - tex2OffX, ty2 * sy - tex2OffY), with sx and sy derived from the
// two textures' sizes and divided by tex2ScaleX and tex2ScaleY.
struct palQuad {
    palVertex v[4];
    HTEXTURE tex;
    int blend;
    HTEXTURE tex2;
    int tex2Mode;  // 2 for a sprite with a second texture; not read by the renderer
    float tex2OffX, tex2OffY;
    float tex2ScaleX, tex2ScaleY;
};

// Input event types.
enum {
    INPUT_KEYDOWN = 1,
    INPUT_KEYUP = 2,
    INPUT_MBUTTONDOWN = 3,
    INPUT_MBUTTONUP = 4,
    INPUT_MOUSEMOVE = 5,
    INPUT_MOUSEWHEEL = 6,
};

// Input event flags.
enum {
    PALINP_SHIFT = 1,
    PALINP_CTRL = 2,
    PALINP_ALT = 4,
    PALINP_CAPSLOCK = 8,
    PALINP_SCROLLLOCK = 16,
    PALINP_NUMLOCK = 32,
    PALINP_REPEAT = 64,
};

// A queued input event. key holds the Windows virtual-key code (mouse buttons:
// 1 left, 2 right, 4 middle); chr the Unicode code point of the character
// typed, or 0. A character that no key press of its own typed (the second
// and later characters an input method composes) comes as a key-down event
// with key 0.
struct palInputEvent {
    int type;
    int key;
    int flags;
    int chr;
    int wheel;
    float x, y;
};

class PAL {
public:
    // Drops one reference; the last one shuts the instance down and destroys it.
    virtual void Release() = 0;

    // System and lifecycle.
    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    virtual bool System_Start() = 0;
    virtual const char* System_GetErrorMessage() = 0;
    virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual bool System_Launch(const char* url) = 0;
    virtual void System_Snapshot(const char* filename = nullptr) = 0;
    virtual bool System_IsActive() = 0;

    // States.
    virtual void System_SetStateBool(palBoolState state, bool value) = 0;
    virtual void System_SetStateFunc(palFuncState state, palCallback value) = 0;
    virtual void System_SetStateHwnd(palHwndState state, HWINDOW value) = 0;
    virtual void System_SetStateInt(palIntState state, int value) = 0;
    virtual void System_SetStateString(palStringState state, const char* value) = 0;
    virtual bool System_GetStateBool(palBoolState state) = 0;
    virtual palCallback System_GetStateFunc(palFuncState state) = 0;
    virtual HWINDOW System_GetStateHwnd(palHwndState state) = 0;
    virtual int System_GetStateInt(palIntState state) = 0;
    virtual const char* System_GetStateString(palStringState state) = 0;

    // Resource files and packs. Resource_Load returns a block to give back
    // with Resource_Free; size may be null.
    virtual void* Resource_Load(const char* filename, uint32_t* size = nullptr) = 0;
    virtual void Resource_Free(void* res) = 0;
    virtual bool Resource_AttachPack(const char* filename, const char* password = nullptr) = 0;
    virtual void Resource_RemovePack(const char* filename) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    virtual char* Resource_MakePath(const char* filename = nullptr) = 0;
    virtual char* Resource_EnumFiles(const char* wildcard = nullptr) = 0;
    virtual char* Resource_EnumFolders(const char* wildcard = nullptr) = 0;

    // The ini file of PAL_INIFILE.
    virtual void Ini_SetInt(const char* section, const char* name, int value) = 0;
    virtual int Ini_GetInt(const char* section, const char* name, int def_val) = 0;
    virtual void Ini_SetFloat(const char* section, const char* name, float value) = 0;
    virtual float Ini_GetFloat(const char* section, const char* name, float def_val) = 0;
    virtual void Ini_SetString(const char* section, const char* name, const char* value) = 0;
    virtual char* Ini_GetString(const char* section, const char* name, const char* def_val) = 0;

    // Random numbers.
    virtual void Random_Seed(int seed = 0) = 0;
    virtual int Random_Int(int min, int max) = 0;
    virtual float Random_Float(float min, float max) = 0;

    // The frame clock.
    virtual float Timer_GetTime() = 0;
    virtual float Timer_GetDelta() = 0;
    virtual int Timer_GetFPS() = 0;

    // Sound slots: inert unless a sound library is loaded.
    virtual HEFFECT Effect_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Effect_Free(HEFFECT eff) = 0;
    virtual HCHANNEL Effect_Play(HEFFECT eff) = 0;
    virtual HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f,
                                   bool loop = false) = 0;

    virtual HMUSIC Music_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Music_Free(HMUSIC mus) = 0;
    virtual HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100, int order = -1, int row = -1) = 0;
    virtual void Music_SetAmplification(HMUSIC music, int ampl) = 0;
    virtual int Music_GetAmplification(HMUSIC music) = 0;
    virtual int Music_GetLength(HMUSIC music) = 0;
    virtual void Music_SetPos(HMUSIC music, int order, int row) = 0;
    virtual bool Music_GetPos(HMUSIC music, int* order, int* row) = 0;
    virtual void Music_SetInstrVolume(HMUSIC music, int instr, int volume) = 0;
    virtual int Music_GetInstrVolume(HMUSIC music, int instr) = 0;
    virtual void Music_SetChannelVolume(HMUSIC music, int channel, int volume) = 0;
    virtual int Music_GetChannelVolume(HMUSIC music, int channel) = 0;

    virtual HSTREAM Stream_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Stream_Free(HSTREAM stream) = 0;
    virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) = 0;

    virtual void Channel_SetPanning(HCHANNEL chn, int pan) = 0;
    virtual void Channel_SetVolume(HCHANNEL chn, int volume) = 0;
    virtual void Channel_SetPitch(HCHANNEL chn, float pitch) = 0;
    virtual void Channel_Pause(HCHANNEL chn) = 0;
    virtual void Channel_Resume(HCHANNEL chn) = 0;
    virtual void Channel_Stop(HCHANNEL chn) = 0;
    virtual void Channel_PauseAll() = 0;
    virtual void Channel_ResumeAll() = 0;
    virtual void Channel_StopAll() = 0;
    virtual bool Channel_IsPlaying(HCHANNEL chn) = 0;
    virtual float Channel_GetLength(HCHANNEL chn) = 0;
    virtual float Channel_GetPos(HCHANNEL chn) = 0;
    virtual void Channel_SetPos(HCHANNEL chn, float seconds) = 0;
    virtual void Channel_SlideTo(HCHANNEL channel, float time, int volume, int pan = -101, float pitch = -1) = 0;
    virtual bool Channel_IsSliding(HCHANNEL channel) = 0;

    // Input of the current frame.
    virtual void Input_GetMousePos(float* x, float* y) = 0;
    virtual void Input_SetMousePos(float x, float y) = 0;
    virtual int Input_GetMouseWheel() = 0;
    virtual bool Input_IsMouseOver() = 0;
    virtual bool Input_KeyDown(int key) = 0;
    virtual bool Input_KeyUp(int key) = 0;
    virtual bool Input_GetKeyState(int key) = 0;
    virtual const char* Input_GetKeyName(int key) = 0;
    virtual int Input_GetKey() = 0;
    virtual int Input_GetChar() = 0;
    virtual bool Input_GetEvent(palInputEvent* event) = 0;
    // The frame's events in order, index 0 first, without taking any away:
    // every reader sees them all, whatever Input_GetEvent took meanwhile.
    virtual bool Input_GetFrameEvent(int index, palInputEvent* event) = 0;

    // Drawing; valid only between Gfx_BeginScene and Gfx_EndScene.
    virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(uint32_t color) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0xFFFFFFFF,
                                float z = 0.5f) = 0;
    virtual void Gfx_RenderTriple(const palTriple* triple) = 0;
    virtual void Gfx_RenderQuad(const palQuad* quad) = 0;
    // Opens a batch that the caller fills directly: returns room for max_prim
    // primitives (null when no scene is open); Gfx_FinishBatch gives the count.
    virtual palVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) = 0;
    virtual void Gfx_FinishBatch(int nprim) = 0;
    virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
    virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                                  float hscale = 0, float vscale = 0) = 0;

    // Render targets and textures.
    virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
    virtual void Target_Free(HTARGET target) = 0;
    virtual HTEXTURE Target_GetTexture(HTARGET target) = 0;
    virtual HTEXTURE Texture_Create(int width, int height) = 0;
    // With size 0 filename names a file for Resource_Load; otherwise it is the
    // address of size bytes of image data.
    virtual HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool bMipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    virtual int Texture_GetWidth(HTEXTURE tex, bool imageSize = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool imageSize = false) = 0;
    virtual int Texture_GetSize(HTEXTURE tex, bool imageSize = false) = 0;
    // Pixels are A8R8G8B8 words; rows are the surface width apart.
    virtual uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0,
                                   int width = 0, int height = 0) = 0;
    virtual void Texture_Unlock(HTEXTURE tex) = 0;

    virtual bool System_ToggleFullscreen() = 0;

protected:
    virtual ~PAL() {}
};

// Returns the process's instance with one more reference, or null when
// version is not PAL_VERSION.
extern "C" PAL* palCreate(int version);
