#include "framework/MovieEntity.h"

#include <algorithm>
#include <cstdint>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "host/AudioDevice.h"
#include "host/AudioSampleSource.h"
#include "host/FileSystem.h"
#include "platform/Sprite.h"

namespace TIRQFramework {

namespace MovieColor {

namespace {

int ClampByte(int value)
{
    return std::min(255, std::max(0, value));
}

}  // namespace

uint32_t ToArgb(uint32_t packedYCbCr)
{
    const int c = static_cast<int>(packedYCbCr >> 16 & 0xFF) - 16;
    const int d = static_cast<int>(packedYCbCr >> 8 & 0xFF) - 128;
    const int e = static_cast<int>(packedYCbCr & 0xFF) - 128;
    const int r = ClampByte((298 * c + 409 * e + 128) >> 8);
    const int g = ClampByte((298 * c - 100 * d - 208 * e + 128) >> 8);
    const int b = ClampByte((298 * c + 516 * d + 128) >> 8);
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

uint32_t ApplyKey(uint32_t argb, const KeySettings& key)
{
    int channels[3] = {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                       static_cast<int>(argb & 0xFF)};
    const int keyChannel = std::min(2, std::max(0, key.channel));
    const int k = channels[keyChannel];
    const int a = channels[(keyChannel + 1) % 3];
    const int b = channels[(keyChannel + 2) % 3];
    if (k <= a || k <= b)
        return argb;
    const int mean = (a + b) / 2;
    const int excess = k - mean;
    int alpha = static_cast<int>(argb >> 24);
    if (excess > key.threshold) {
        const int v = excess <= key.full ? std::min(excess + key.add, 255) : 255;
        alpha = 255 - v;
    }
    // The key colour spills onto the subject; the mean takes it out.
    channels[keyChannel] = mean;
    return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(channels[0]) << 16 |
           static_cast<uint32_t>(channels[1]) << 8 | static_cast<uint32_t>(channels[2]);
}

uint32_t ApplySoftEdge(uint32_t argb, int x, int y, int w, int h, int sx, int sy)
{
    const bool left = x < sx;
    const bool right = !left && x > w - sx;
    const bool top = y < sy;
    const bool bottom = !top && y > h - sy;
    const int64_t dx = left ? x : w - x;
    const int64_t dy = top ? y : h - y;
    int alpha = static_cast<int>(argb >> 24);
    if ((left || right) && (top || bottom)) {
        alpha = static_cast<int>(dx * dy * 255 / (static_cast<int64_t>(sx) * sy));
    } else {
        if (left || right)
            alpha = static_cast<int>(dx * 255 / sx);
        else if (top || bottom)
            alpha = static_cast<int>(dy * 255 / sy);
        if (alpha > 240)
            alpha = 255;
    }
    return (argb & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

}  // namespace MovieColor

namespace {

constexpr int kReadSize = 4096;

}  // namespace

CMovieEntity::Stream::Stream(int serialNumber) : serial(serialNumber)
{
    ogg_stream_init(&state, serialNumber);
    th_info_init(&info);
    th_comment_init(&comment);
}

CMovieEntity::Stream::~Stream()
{
    th_info_clear(&info);
    th_comment_clear(&comment);
    th_setup_free(setup);
    if (decoder)
        th_decode_free(decoder);
    ogg_stream_clear(&state);
}

CMovieEntity::CMovieEntity() : m_pal(palCreate(PAL_VERSION))
{
    ogg_sync_init(&m_sync);
}

CMovieEntity::~CMovieEntity()
{
    StopMovie();
    // A movie that ended with its last frame kept and was then told to free
    // on end still holds its picture.
    Close();
    ogg_sync_clear(&m_sync);
    if (m_pal)
        m_pal->Release();
}

void CMovieEntity::SetAlpha(bool on, uint8_t channel)
{
    m_keyOn = on;
    m_key.channel = std::min<int>(channel, 2);
}

void CMovieEntity::SetAlphaSettings(uint8_t threshold, uint8_t add, uint8_t full)
{
    m_key.threshold = threshold;
    m_key.add = add;
    m_key.full = full;
}

void CMovieEntity::SetSoftSizeXY(int x, int y)
{
    m_softWidthX = x;
    m_softWidthY = y;
}

void CMovieEntity::SetUseSfxVolume(bool useSfxVolume)
{
    m_useSfxVolume = useSfxVolume;
    ApplySoundVolume();
}

void CMovieEntity::ApplySoundVolume()
{
    if (!m_sound)
        return;
    if (Norvane::CAudioManager* manager = Norvane::EngineAudio())
        m_sound->SetVolume(m_useSfxVolume ? manager->GetSoundVolume() : manager->GetMusicVolume());
}

void CMovieEntity::Stop()
{
    m_stoppedForFocusLoss = false;
    CEntity::Stop();
    if (m_playing && m_sound)
        m_sound->Stop();
}

void CMovieEntity::Go()
{
    m_stoppedForFocusLoss = false;
    CEntity::Go();
    if (m_playing && m_sound)
        m_sound->Play();
}

void CMovieEntity::StopForFocusLoss()
{
    if (GetPausedFlag())
        return;
    Stop();
    m_stoppedForFocusLoss = true;
}

void CMovieEntity::ResumeAfterFocusLoss()
{
    if (m_stoppedForFocusLoss)
        Go();
}

// ---- Opening and closing ----

int CMovieEntity::PlayMovie(const std::string& movieFile, const std::string& soundFile)
{
    if (m_playing)
        return -1;
    // A movie that ended and kept its last frame still has its file open.
    Close();
    m_file.open(host::ResolvePath(movieFile), std::ios::in | std::ios::binary);
    if (!m_file.is_open()) {
        CLog::Instance().Warning("Can't open movie file: " + LogPath(movieFile));
        return 0;
    }
    m_movieFile = movieFile;
    m_soundFile = soundFile;
    ResetSync();
    if (!FindVideoStream()) {
        CLog::Instance().Warning("Can't find theora stream in file: " + LogPath(movieFile));
        Close();
        return 0;
    }
    MakeTextureAndSprite();
    OpenSound(soundFile);
    m_playing = true;
    m_clock = 0.0;
    m_granulePos = 0;
    return 1;
}

void CMovieEntity::StopMovie()
{
    if (m_playing) {
        Close();
        m_playing = false;
        return;
    }
    if (m_video || m_sound || m_texture || m_sprite)
        Close();
}

void CMovieEntity::Close()
{
    ClearStreams();
    if (m_sound) {
        m_sound->Stop();
        m_sound.reset();
    }
    m_sprite.reset();
    if (m_texture) {
        m_pal->Texture_Free(m_texture);
        m_texture = 0;
    }
    ogg_sync_clear(&m_sync);
    ogg_sync_init(&m_sync);
    m_fileAtEnd = false;
    if (m_file.is_open())
        m_file.close();
    m_file.clear();
    m_clock = 0.0;
    m_granulePos = 0;
}

void CMovieEntity::ClearStreams()
{
    m_video = nullptr;
    m_streams.clear();
}

void CMovieEntity::ResetSync()
{
    ogg_sync_reset(&m_sync);
    m_fileAtEnd = false;
}

bool CMovieEntity::ReadPage(ogg_page* page)
{
    for (;;) {
        const int result = ogg_sync_pageout(&m_sync, page);
        if (result == 1)
            return true;
        // A negative answer means bytes were skipped to find the next page.
        if (result < 0)
            continue;
        if (m_fileAtEnd)
            return false;
        char* buffer = ogg_sync_buffer(&m_sync, kReadSize);
        if (!buffer) {
            m_fileAtEnd = true;
            continue;
        }
        m_file.read(buffer, kReadSize);
        const std::streamsize count = m_file.gcount();
        ogg_sync_wrote(&m_sync, static_cast<long>(count));
        if (count < kReadSize)
            m_fileAtEnd = true;
    }
}

bool CMovieEntity::FindVideoStream()
{
    ogg_page page;
    bool headersDone = false;
    while (!headersDone && ReadPage(&page)) {
        const int serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page))
            m_streams[serial] = std::make_unique<Stream>(serial);
        const auto found = m_streams.find(serial);
        if (found == m_streams.end())
            continue;
        Stream& stream = *found->second;
        ogg_stream_pagein(&stream.state, &page);
        ogg_packet packet;
        for (;;) {
            const int peeked = ogg_stream_packetpeek(&stream.state, &packet);
            if (peeked == 0)
                break;
            if (peeked < 0)
                continue;  // a gap, already stepped over
            const int result = th_decode_headerin(&stream.info, &stream.comment, &stream.setup, &packet);
            if (result > 0) {
                stream.kind = 1;
            } else if (result != TH_ENOTFORMAT) {
                // The first video packet (or a broken header) stays in its
                // stream for decoding.
                headersDone = true;
                break;
            }
            ogg_stream_packetout(&stream.state, &packet);
        }
    }

    for (const auto& entry : m_streams) {
        if (entry.second->kind == 1) {
            m_video = entry.second.get();
            break;
        }
    }
    if (!m_video)
        return false;
    // Headers that end early leave no setup information and so no decoder;
    // the picture is read as 4:2:0 only.
    const th_info& info = m_video->info;
    if (info.pixel_fmt != TH_PF_420 || info.pic_width == 0 || info.pic_height == 0 || !m_video->setup) {
        m_video = nullptr;
        return false;
    }
    m_video->decoder = th_decode_alloc(&m_video->info, m_video->setup);
    if (!m_video->decoder) {
        m_video = nullptr;
        return false;
    }
    int level = 0;
    th_decode_ctl(m_video->decoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
    return true;
}

void CMovieEntity::MakeTextureAndSprite()
{
    // Sized for this movie's picture: a larger movie after a smaller one
    // must not write past the old texture.
    const int w = static_cast<int>(m_video->info.pic_width);
    const int h = static_cast<int>(m_video->info.pic_height);
    if (m_texture)
        m_pal->Texture_Free(m_texture);
    m_texture = m_pal->Texture_Create(w, h);
    m_sprite = std::make_unique<palSprite>(m_texture, 0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    m_sprite->SetHotSpot(static_cast<float>(w / 2), static_cast<float>(h / 2));
}

void CMovieEntity::OpenSound(const std::string& soundFile)
{
    if (soundFile.empty())
        return;
    Norvane::CAudioManager* manager = Norvane::EngineAudio();
    const host::AudioDevicePtr device = manager ? manager->GetDevice() : nullptr;
    if (!device)
        return;
    const host::SampleSourcePtr source = host::OpenSampleSource(soundFile);
    if (!source || source->GetFormat().sampleRate <= 0)
        return;
    m_soundChannels = source->GetFormat().channelCount;
    m_soundRate = source->GetFormat().sampleRate;
    m_sound = host::OpenSound(device, source, false);
    if (!m_sound)
        return;
    m_sound->SetRepeat(false);
    m_sound->Play();
    ApplySoundVolume();
}

bool CMovieEntity::Restart()
{
    ClearStreams();
    if (m_sound) {
        m_sound->Reset();
        m_sound->Play();
    }
    m_clock = 0.0;
    m_granulePos = 0;
    m_file.clear();
    m_file.seekg(0);
    if (!m_file.is_open()) {
        CLog::Instance().Warning("Can't open movie file: " + LogPath(m_movieFile));
        StopMovie();
        return false;
    }
    ResetSync();
    if (!FindVideoStream()) {
        CLog::Instance().Warning("Can't find theora stream in file: " + LogPath(m_movieFile));
        StopMovie();
        return false;
    }
    return true;
}

// ---- Playing ----

bool CMovieEntity::NextVideoPacket(ogg_packet* packet)
{
    for (;;) {
        const int result = ogg_stream_packetout(&m_video->state, packet);
        if (result == 1)
            return true;
        // A negative answer reports a gap; the packets after it follow.
        if (result < 0)
            continue;
        ogg_page page;
        if (!ReadPage(&page))
            return false;
        // Pages of the other streams are refused here.
        ogg_stream_pagein(&m_video->state, &page);
    }
}

void CMovieEntity::Update(float dt)
{
    if (!m_playing || !m_video || !m_video->decoder)
        return;
    m_clock += dt;
    double now = m_clock;
    bool soundEnded = false;
    if (m_sound) {
        if (m_sound->IsPlaying()) {
            now = static_cast<double>(m_sound->GetPosition()) / m_soundRate;
        } else {
            now = static_cast<double>(m_sound->GetLength()) / m_soundRate;
            soundEnded = true;
        }
        ApplySoundVolume();
    }

    th_dec_ctx* decoder = m_video->decoder;
    const th_info& info = m_video->info;
    double frameEnd = th_granule_time(decoder, m_granulePos);
    if (frameEnd >= now && !soundEnded)
        return;

    // Frames behind the clock are decoded, since later frames build on
    // them, but only the last new one is converted. A duplicate repeats the
    // frame before it, which may not have been shown yet.
    bool newFrame = false;
    bool packetsLeft = true;
    while (soundEnded || frameEnd < now) {
        ogg_packet packet;
        if (!NextVideoPacket(&packet)) {
            packetsLeft = false;
            break;
        }
        if (th_decode_packetin(decoder, &packet, &m_granulePos) == 0)
            newFrame = true;
        frameEnd = m_granulePos < 0 ? -1.0
                                    : static_cast<double>(th_granule_frame(decoder, m_granulePos) + 1) *
                                          static_cast<double>(info.fps_denominator) /
                                          static_cast<double>(info.fps_numerator);
    }
    if (packetsLeft) {
        if (newFrame)
            ShowFrame();
        return;
    }

    if (m_repeat) {
        if (newFrame)
            ShowFrame();
        Restart();
    } else if (m_freeOnEnd) {
        StopMovie();
    } else {
        if (newFrame)
            ShowFrame();
        m_playing = false;
        if (m_sound)
            m_sound->Stop();
    }
}

void CMovieEntity::ShowFrame()
{
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(m_video->decoder, planes) != 0)
        return;
    const th_info& info = m_video->info;
    const int w = static_cast<int>(info.pic_width);
    const int h = static_cast<int>(info.pic_height);
    const int left = static_cast<int>(info.pic_x);
    const int top = static_cast<int>(info.pic_y);
    m_frame.resize(static_cast<size_t>(w) * h);
    uint32_t* out = m_frame.data();
    for (int y = 0; y < h; ++y) {
        const unsigned char* luma = planes[0].data + static_cast<ptrdiff_t>(top + y) * planes[0].stride + left;
        const unsigned char* cb = planes[1].data + static_cast<ptrdiff_t>((top + y) >> 1) * planes[1].stride;
        const unsigned char* cr = planes[2].data + static_cast<ptrdiff_t>((top + y) >> 1) * planes[2].stride;
        for (int x = 0; x < w; ++x) {
            const int chroma = (left + x) >> 1;
            *out++ = MovieColor::PackYCbCr(luma[x], cb[chroma], cr[chroma]);
        }
    }

    uint32_t* texels = m_pal->Texture_Lock(m_texture, false);
    if (!texels) {
        CLog::Instance().Warning("Theora: Can't lock texture");
        return;
    }
    const int pitch = m_pal->Texture_GetWidth(m_texture, false);
    // Keyed backgrounds come in long runs of one value.
    bool cached = false;
    uint32_t lastSource = 0, lastConverted = 0;
    const uint32_t* source = m_frame.data();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = texels + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) {
            const uint32_t value = *source++;
            if (!cached || value != lastSource) {
                lastConverted = MovieColor::ToArgb(value);
                if (m_keyOn)
                    lastConverted = MovieColor::ApplyKey(lastConverted, m_key);
                lastSource = value;
                cached = true;
            }
            row[x] = m_softEdges
                         ? MovieColor::ApplySoftEdge(lastConverted, x, y, w, h, m_softWidthX, m_softWidthY)
                         : lastConverted;
        }
    }
    m_pal->Texture_Unlock(m_texture);
}

void CMovieEntity::Render()
{
    if (!m_sprite)
        return;
    const float opacity = std::min(1.0f, std::max(0.0f, GetScrOpacity()));
    const uint32_t alpha = static_cast<uint32_t>(255.0f * opacity);
    m_sprite->SetColor(alpha << 24 | 0x00FFFFFFu);
    m_sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}

CMovieEntity* CreateMovieEntity()
{
    CEngine* engine = CEngine::Instance();
    if (!engine || !engine->GetEntityManager()) {
        CLog::Instance().Warning("CreateMovieEntity: there is no entity manager.");
        return nullptr;
    }
    CMovieEntity* movie = new CMovieEntity;
    engine->GetEntityManager()->RegisterEntity(movie);
    return movie;
}

}  // namespace TIRQFramework
