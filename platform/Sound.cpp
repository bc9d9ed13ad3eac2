// The sound slots. They are served by an audio library loaded at run time;
// without it every slot does nothing and answers 0, false or -1. That
// library is a Windows one, so on this platform loading fails and the slots
// stay inert; the game switches sound off anyway (PAL_USESOUND) and plays
// everything through the engine's own audio manager.
#include <cstdint>

#include "platform/PAL_Impl.h"

namespace {

const char LIBRARY_NAME[] = "bass.dll";
const uint32_t LIBRARY_VERSION = 0x0203;  // the high word of the version it reports

// Every function of the library the slots call.
const char* const LIBRARY_FUNCTIONS[] = {
    "BASS_GetVersion", "BASS_GetDeviceDescription", "BASS_Init", "BASS_Free", "BASS_Start", "BASS_Pause",
    "BASS_Stop", "BASS_SetConfig", "BASS_SampleLoad", "BASS_SampleCreate", "BASS_SampleCreateDone",
    "BASS_SampleGetInfo", "BASS_SampleGetChannel", "BASS_SampleFree", "BASS_MusicLoad", "BASS_MusicFree",
    "BASS_MusicGetOrders", "BASS_MusicGetOrderPosition", "BASS_MusicSetAttribute", "BASS_MusicGetAttribute",
    "BASS_StreamCreateFile", "BASS_StreamFree", "BASS_ChannelGetInfo", "BASS_ChannelGetAttributes",
    "BASS_ChannelSetAttributes", "BASS_ChannelSlideAttributes", "BASS_ChannelIsSliding", "BASS_ChannelSetFlags",
    "BASS_ChannelGetData", "BASS_ChannelPlay", "BASS_ChannelPause", "BASS_ChannelStop", "BASS_ChannelIsActive",
    "BASS_ChannelGetLength", "BASS_ChannelGetPosition", "BASS_ChannelSetPosition", "BASS_ChannelSeconds2Bytes",
    "BASS_ChannelBytes2Seconds",
};

}  // namespace

bool PAL_Impl::SoundStart() {
    if (!useSound_ || soundLibrary_.IsOpen())
        return true;
    if (!soundLibrary_.Open(LIBRARY_NAME)) {
        PostError("Can't load BASS.DLL");
        return false;
    }
    typedef uint32_t (*GetVersion)();
    const GetVersion getVersion = reinterpret_cast<GetVersion>(soundLibrary_.Symbol("BASS_GetVersion"));
    bool complete = getVersion && (getVersion() >> 16) == LIBRARY_VERSION;
    for (const char* name : LIBRARY_FUNCTIONS)
        complete = complete && soundLibrary_.Symbol(name) != nullptr;
    if (!complete) {
        PostError("Incorrect BASS.DLL version");
        soundLibrary_.Close();
        return false;
    }
    // No output device of this platform is driven through that library:
    // it runs as on a machine whose device cannot be opened.
    System_Log("BASS Init failed, using no sound");
    soundSilent_ = true;
    return true;
}

void PAL_Impl::SoundStop() {
    soundLibrary_.Close();
    soundSilent_ = false;
}

// Without a device the slots load nothing; effects and streams answer 1 so
// that callers see a loaded sound, as the library's silent mode does.
HEFFECT PAL_Impl::Effect_Load(const char*, uint32_t) { return soundSilent_ ? 1 : 0; }
void PAL_Impl::Effect_Free(HEFFECT) {}
HCHANNEL PAL_Impl::Effect_Play(HEFFECT) { return 0; }
HCHANNEL PAL_Impl::Effect_PlayEx(HEFFECT, int, int, float, bool) { return 0; }
HMUSIC PAL_Impl::Music_Load(const char*, uint32_t) { return 0; }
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
HSTREAM PAL_Impl::Stream_Load(const char*, uint32_t) { return soundSilent_ ? 1 : 0; }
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
