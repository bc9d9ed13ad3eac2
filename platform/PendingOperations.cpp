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



void PAL_Impl::System_Snapshot(const char*) { Unavailable(); }
