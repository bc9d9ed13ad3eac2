#pragma once
// A Theora video from an Ogg file, decoded into a texture and drawn as one
// sprite centred on the entity. A separate sound file may play along; its
// play position then clocks the picture. One colour channel can be keyed
// out into transparency and the borders softened.

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "framework/Entity.h"
#include "framework/MoviePicture.h"
#include "host/AudioStream.h"
#include "platform/PAL.h"

class palSprite;

namespace TIRQFramework {

class CMovieEntity : public CEntity
{
public:
    CMovieEntity();
    ~CMovieEntity() override;

    void Update(float dt) override;
    void Render() override;
    void Stop() override;
    void Go() override;
    virtual void ApplySoundVolume();

    // 1 when the movie starts, 0 when it cannot be played, -1 while a movie
    // is playing already.
    int PlayMovie(const std::string& movieFile, const std::string& soundFile);
    void StopMovie();
    bool IsPlaying() const { return m_playing; }
    void SetRepeat(bool repeat) { m_repeat = repeat; }
    void SetAlpha(bool on, uint8_t channel);
    void SetAlphaSettings(uint8_t threshold, uint8_t add, uint8_t full);
    void SetSoftEdges(bool on) { m_style.softEdges = on; }
    void SetSoftSizeXY(int x, int y);
    void SetUseSfxVolume(bool useSfxVolume);
    void SetDestroyOnEnd(bool destroyOnEnd) { m_freeOnEnd = destroyOnEnd; }

    // The application's pause while it has no focus. Only a movie that was
    // running is stopped, and only such a movie is resumed, unless its pause
    // was changed in between by someone else.
    void StopForFocusLoss();
    void ResumeAfterFocusLoss();

    HTEXTURE GetTexture() const { return m_texture; }
    const host::OutputStreamPtr& GetSound() const { return m_sound; }
    const palSprite* GetSprite() const { return m_sprite.get(); }

private:
    // One logical stream of the Ogg file.
    struct Stream {
        explicit Stream(int serialNumber);
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        int serial;
        ogg_stream_state state;
        int kind = 2;  // 2 undetermined, 1 Theora
        th_info info;
        th_comment comment;
        th_setup_info* setup = nullptr;
        th_dec_ctx* decoder = nullptr;
    };

    // Takes the next complete page; false when the file has no more.
    bool ReadPage(ogg_page* page);
    // Reads the headers of every stream up to the first video packet and
    // picks the video stream; false when none can be played, with the
    // reason in m_refusal when there is more to say than the row's.
    bool FindVideoStream();
    void WarnNoVideoStream();
    // Reopens the stream from the start of the file; false when it could
    // not, with the movie stopped.
    bool Restart();
    // The next packet of the video stream, left in it; false at the end.
    bool PeekVideoPacket(ogg_packet* packet);
    void WarnIfCutShort();
    // Takes the peeked packet out and decodes it; a packet that carries a
    // granule position sets the decoder's, so that frames after a gap or a
    // lost page keep their times.
    int DecodeVideoPacket(ogg_packet* packet);
    // When the frame of this granule position starts and ends, in seconds.
    double FrameStart(ogg_int64_t granulePos) const;
    double FrameEnd(ogg_int64_t granulePos) const;
    // The movie time at this update's clock.
    double MovieTime();
    // Decodes up to the movie's first new picture, shows it and starts the
    // sound with it; false when the video has no picture.
    bool ShowFirstFrameAndStartSound();
    void MakeTextureAndSprite();
    void OpenSound(const std::string& soundFile);
    void ShowFrame();
    void EndOfPackets();
    void Close();
    void ClearStreams();
    void ResetSync();

    std::map<int, std::unique_ptr<Stream>> m_streams;
    Stream* m_video = nullptr;
    host::OutputStreamPtr m_sound;
    int m_soundRate = 0;
    int m_soundChannels = 0;
    std::string m_movieFile;
    std::string m_soundFile;
    std::unique_ptr<palSprite> m_sprite;
    HTEXTURE m_texture = 0;
    std::ifstream m_file;
    bool m_fileAtEnd = false;
    ogg_sync_state m_sync;
    bool m_playing = false;
    bool m_repeat = false;
    bool m_freeOnEnd = true;
    // Keying and soft edges, as every frame's conversion reads them.
    MoviePictureStyle m_style;
    double m_clock = 0.0;
    ogg_int64_t m_granulePos = 0;
    bool m_useSfxVolume = true;
    // The decoder holds a new picture not yet shown: its time has not come,
    // or it was decoded in the update that found the end.
    bool m_frameWaiting = false;
    // The sound waits for the first picture, so a late first update loses
    // no frames; it starts in the update that shows it.
    bool m_soundStarted = false;
    // Once the sound has ended the picture runs on by frame time from the
    // sound's length; the clock reading when it ended.
    bool m_soundEnded = false;
    double m_soundEndClock = 0.0;
    std::string m_refusal;
    bool m_cutShortReported = false;
    bool m_stoppedForFocusLoss = false;
    PAL* m_pal;
};

// A new movie entity, handed to the entity manager; null without a manager.
CMovieEntity* CreateMovieEntity();

}  // namespace TIRQFramework
