// Operations that are not built yet. Each posts "not available" and answers
// its failure value, so that the program links and runs until the real
// operation replaces it here. Whoever builds an operation moves it out.
#include <string>

#include "platform/PAL_Impl.h"

namespace {

void Unavailable() {
    if (PAL_Impl* pal = PAL_Impl::Instance())
        pal->PostError("not available");
}

template <typename T>
T Unavailable(T failure) {
    Unavailable();
    return failure;
}

}  // namespace

void* PAL_Impl::Resource_Load(const char*, uint32_t*) { return Unavailable<void*>(nullptr); }
void PAL_Impl::Resource_Free(void*) { Unavailable(); }
bool PAL_Impl::Resource_AttachPack(const char*, const char*) { return Unavailable(false); }
void PAL_Impl::Resource_RemovePack(const char*) { Unavailable(); }
void PAL_Impl::Resource_RemoveAllPacks() {}
// Until file names are resolved against the program folder, names stay as given.
char* PAL_Impl::Resource_MakePath(const char* filename) {
    static std::string path;
    path = filename ? filename : programFolder_;
    return &path[0];
}
char* PAL_Impl::Resource_EnumFiles(const char*) { return Unavailable<char*>(nullptr); }
char* PAL_Impl::Resource_EnumFolders(const char*) { return Unavailable<char*>(nullptr); }
void PAL_Impl::CloseFileSearch() {}

void PAL_Impl::Ini_SetInt(const char*, const char*, int) { Unavailable(); }
int PAL_Impl::Ini_GetInt(const char*, const char*, int def_val) { return Unavailable(def_val); }
void PAL_Impl::Ini_SetFloat(const char*, const char*, float) { Unavailable(); }
float PAL_Impl::Ini_GetFloat(const char*, const char*, float def_val) { return Unavailable(def_val); }
void PAL_Impl::Ini_SetString(const char*, const char*, const char*) { Unavailable(); }
char* PAL_Impl::Ini_GetString(const char*, const char*, const char* def_val) {
    static std::string value;
    value = def_val ? def_val : "";
    return Unavailable(&value[0]);
}

void PAL_Impl::Random_Seed(int) {}
int PAL_Impl::Random_Int(int min, int) { return Unavailable(min); }
float PAL_Impl::Random_Float(float min, float) { return Unavailable(min); }
void PAL_Impl::ReadPowerStatus() {}
int PAL_Impl::UpdateFramePacer(int, int) { return 0; }

HEFFECT PAL_Impl::Effect_Load(const char*, uint32_t) { return Unavailable(0u); }
void PAL_Impl::Effect_Free(HEFFECT) {}
HCHANNEL PAL_Impl::Effect_Play(HEFFECT) { return 0; }
HCHANNEL PAL_Impl::Effect_PlayEx(HEFFECT, int, int, float, bool) { return 0; }
HMUSIC PAL_Impl::Music_Load(const char*, uint32_t) { return Unavailable(0u); }
void PAL_Impl::Music_Free(HMUSIC) {}
HCHANNEL PAL_Impl::Music_Play(HMUSIC, bool, int, int, int) { return 0; }
void PAL_Impl::Music_SetAmplification(HMUSIC, int) {}
int PAL_Impl::Music_GetAmplification(HMUSIC) { return -1; }
int PAL_Impl::Music_GetLength(HMUSIC) { return -1; }
void PAL_Impl::Music_SetPos(HMUSIC, int, int) {}
bool PAL_Impl::Music_GetPos(HMUSIC, int*, int*) { return false; }
void PAL_Impl::Music_SetInstrVolume(HMUSIC, int, int) {}
int PAL_Impl::Music_GetInstrVolume(HMUSIC, int) { return -1; }
void PAL_Impl::Music_SetChannelVolume(HMUSIC, int, int) {}
int PAL_Impl::Music_GetChannelVolume(HMUSIC, int) { return -1; }
HSTREAM PAL_Impl::Stream_Load(const char*, uint32_t) { return Unavailable(0u); }
void PAL_Impl::Stream_Free(HSTREAM) {}
HCHANNEL PAL_Impl::Stream_Play(HSTREAM, bool, int) { return 0; }
void PAL_Impl::Channel_SetPanning(HCHANNEL, int) {}
void PAL_Impl::Channel_SetVolume(HCHANNEL, int) {}
void PAL_Impl::Channel_SetPitch(HCHANNEL, float) {}
void PAL_Impl::Channel_Pause(HCHANNEL) {}
void PAL_Impl::Channel_Resume(HCHANNEL) {}
void PAL_Impl::Channel_Stop(HCHANNEL) {}
void PAL_Impl::Channel_PauseAll() {}
void PAL_Impl::Channel_ResumeAll() {}
void PAL_Impl::Channel_StopAll() {}
bool PAL_Impl::Channel_IsPlaying(HCHANNEL) { return false; }
float PAL_Impl::Channel_GetLength(HCHANNEL) { return -1.0f; }
float PAL_Impl::Channel_GetPos(HCHANNEL) { return -1.0f; }
void PAL_Impl::Channel_SetPos(HCHANNEL, float) {}
void PAL_Impl::Channel_SlideTo(HCHANNEL, float, int, int, float) {}
bool PAL_Impl::Channel_IsSliding(HCHANNEL) { return false; }
bool PAL_Impl::SoundStart() { return useSound_ ? Unavailable(false) : true; }
void PAL_Impl::SoundStop() {}

void PAL_Impl::Input_GetMousePos(float* x, float* y) {
    if (x)
        *x = 0.0f;
    if (y)
        *y = 0.0f;
    Unavailable();
}
void PAL_Impl::Input_SetMousePos(float, float) { Unavailable(); }
int PAL_Impl::Input_GetMouseWheel() { return Unavailable(0); }
bool PAL_Impl::Input_IsMouseOver() { return Unavailable(false); }
bool PAL_Impl::Input_KeyDown(int) { return Unavailable(false); }
bool PAL_Impl::Input_KeyUp(int) { return Unavailable(false); }
bool PAL_Impl::Input_GetKeyState(int) { return Unavailable(false); }
const char* PAL_Impl::Input_GetKeyName(int) { return Unavailable("?"); }
int PAL_Impl::Input_GetKey() { return Unavailable(0); }
int PAL_Impl::Input_GetChar() { return Unavailable(0); }
bool PAL_Impl::Input_GetEvent(palInputEvent*) { return Unavailable(false); }
void PAL_Impl::InitInput() {}
void PAL_Impl::UpdateMouseOver() {}
void PAL_Impl::BuildEvent(int, int, int, int, int, int) {}
void PAL_Impl::ClearInput() {}

HTARGET PAL_Impl::Target_Create(int, int, bool) { return Unavailable(0u); }
void PAL_Impl::Target_Free(HTARGET) { Unavailable(); }
HTEXTURE PAL_Impl::Target_GetTexture(HTARGET) { return Unavailable(0u); }
HTEXTURE PAL_Impl::Texture_Create(int, int) { return Unavailable(0u); }
HTEXTURE PAL_Impl::Texture_Load(const char*, uint32_t, bool) { return Unavailable(0u); }
void PAL_Impl::Texture_Free(HTEXTURE) { Unavailable(); }
int PAL_Impl::Texture_GetWidth(HTEXTURE, bool) { return Unavailable(0); }
int PAL_Impl::Texture_GetHeight(HTEXTURE, bool) { return Unavailable(0); }
int PAL_Impl::Texture_GetSize(HTEXTURE, bool) { return Unavailable(0); }
uint32_t* PAL_Impl::Texture_Lock(HTEXTURE, bool, int, int, int, int) { return Unavailable<uint32_t*>(nullptr); }
void PAL_Impl::Texture_Unlock(HTEXTURE) { Unavailable(); }

void PAL_Impl::System_Snapshot(const char*) { Unavailable(); }
