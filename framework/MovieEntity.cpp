#include "framework/MovieEntity.h"

#include <algorithm>
#include <cstdint>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "framework/RowBands.h"
#include "host/AudioDevice.h"
#include "host/AudioSampleSource.h"
#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"
#include "platform/Sprite.h"

namespace TIRQFramework {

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
    m_style.keyOn = on;
    m_style.key.channel = std::min<int>(channel, 2);
}

void CMovieEntity::SetAlphaSettings(uint8_t threshold, uint8_t add, uint8_t full)
{
    m_style.key.threshold = threshold;
    m_style.key.add = add;
    m_style.key.full = full;
}

void CMovieEntity::SetSoftSizeXY(int x, int y)
{
    m_style.softWidthX = x;
    m_style.softWidthY = y;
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
    if (m_playing && m_sound && m_soundStarted)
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
    // Only a file is opened: a pipe would stop the game, a device never ends.
    const std::string path = host::ResolvePath(movieFile);
    const host::ReadProblem problem = host::CheckFileToRead(path, host::kMovieFileBound);
    if (problem == host::ReadProblem::None)
        m_file.open(path, std::ios::in | std::ios::binary);
    if (!m_file.is_open()) {
        // Named once a run: a movie that cannot be opened is asked for again
        // and again.
        if (problem != host::ReadProblem::None && problem != host::ReadProblem::Missing)
            host::ReportUnreadable(movieFile, problem, host::kMovieFileBound);
        else if (host::FirstReportOf(movieFile))
            CLog::Instance().Warning("Can't open movie file: " + LogPath(movieFile));
        return 0;
    }
    m_movieFile = movieFile;
    m_soundFile = soundFile;
    m_cutShortReported = false;
    ResetSync();
    if (!FindVideoStream()) {
        WarnNoVideoStream();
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
    m_soundStarted = false;
    m_soundEnded = false;
}

void CMovieEntity::ClearStreams()
{
    m_video = nullptr;
    m_streams.clear();
    m_frameWaiting = false;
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
    m_refusal.clear();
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
    if (info.pixel_fmt != TH_PF_420) {
        m_refusal = std::string(" (pixel format ") + (info.pixel_fmt == TH_PF_422 ? "4:2:2" : info.pixel_fmt == TH_PF_444 ? "4:4:4" : "unknown") + "; only 4:2:0 is played)";
        m_video = nullptr;
        return false;
    }
    if (info.pic_width == 0 || info.pic_height == 0 || !m_video->setup) {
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

void CMovieEntity::WarnNoVideoStream()
{
    CLog::Instance().Warning("Can't find theora stream in file: " + LogPath(m_movieFile) + m_refusal);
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
    ApplySoundVolume();
}

bool CMovieEntity::Restart()
{
    ClearStreams();
    if (m_sound) {
        m_sound->Stop();
        m_sound->Reset();
    }
    m_clock = 0.0;
    m_granulePos = 0;
    m_soundStarted = false;
    m_soundEnded = false;
    m_file.clear();
    m_file.seekg(0);
    if (!m_file.is_open()) {
        CLog::Instance().Warning("Can't open movie file: " + LogPath(m_movieFile));
        StopMovie();
        return false;
    }
    ResetSync();
    if (!FindVideoStream()) {
        WarnNoVideoStream();
        StopMovie();
        return false;
    }
    return true;
}

// ---- Playing ----

bool CMovieEntity::PeekVideoPacket(ogg_packet* packet)
{
    for (;;) {
        const int result = ogg_stream_packetpeek(&m_video->state, packet);
        if (result == 1)
            return true;
        // A negative answer reports a gap, already stepped over.
        if (result < 0)
            continue;
        ogg_page page;
        if (!ReadPage(&page)) {
            WarnIfCutShort();
            return false;
        }
        // Pages of the other streams are refused here.
        ogg_stream_pagein(&m_video->state, &page);
    }
}

// A video stream whose last page never came: the file was cut short. What
// was there has been played; said once per PlayMovie, however often it repeats.
void CMovieEntity::WarnIfCutShort()
{
    if (m_video->state.e_o_s || m_cutShortReported)
        return;
    m_cutShortReported = true;
    CLog::Instance().Warning(LogPath(m_movieFile) + ": the movie is cut short; its video ends without its last page");
}

int CMovieEntity::DecodeVideoPacket(ogg_packet* packet)
{
    ogg_stream_packetout(&m_video->state, packet);
    // Only the last packet ending on a page carries the page's position;
    // the decoder counts on from it.
    if (packet->granulepos >= 0)
        th_decode_ctl(m_video->decoder, TH_DECCTL_SET_GRANPOS, &packet->granulepos, sizeof(packet->granulepos));
    return th_decode_packetin(m_video->decoder, packet, &m_granulePos);
}

double CMovieEntity::FrameStart(ogg_int64_t granulePos) const
{
    const th_info& info = m_video->info;
    return static_cast<double>(th_granule_frame(m_video->decoder, granulePos)) *
           static_cast<double>(info.fps_denominator) / static_cast<double>(info.fps_numerator);
}

double CMovieEntity::FrameEnd(ogg_int64_t granulePos) const
{
    // The end of the frame's display interval; -1 before the first frame.
    return th_granule_time(m_video->decoder, granulePos);
}

double CMovieEntity::MovieTime()
{
    if (!m_sound)
        return m_clock;
    ApplySoundVolume();
    if (!m_soundEnded && m_sound->IsPlaying())
        return static_cast<double>(m_sound->GetPosition()) / m_soundRate;
    // A video longer than its sound runs on at its own pace rather than
    // being decoded to its end in one frame.
    if (!m_soundEnded) {
        m_soundEnded = true;
        m_soundEndClock = m_clock;
    }
    return static_cast<double>(m_sound->GetLength()) / m_soundRate + (m_clock - m_soundEndClock);
}

bool CMovieEntity::ShowFirstFrameAndStartSound()
{
    while (!m_frameWaiting) {
        ogg_packet packet;
        if (!PeekVideoPacket(&packet))
            return false;
        if (DecodeVideoPacket(&packet) == 0)
            m_frameWaiting = true;
    }
    ShowFrame();
    m_frameWaiting = false;
    m_soundStarted = true;
    m_sound->Play();
    return true;
}

void CMovieEntity::Update(float dt)
{
    if (!m_playing || !m_video || !m_video->decoder)
        return;
    m_clock += dt;
    if (m_sound && !m_soundStarted) {
        // However late this first update comes, the movie opens with its
        // first picture and the sound starts with it.
        ApplySoundVolume();
        if (!ShowFirstFrameAndStartSound())
            EndOfPackets();
        return;
    }
    const double now = MovieTime();

    // Frames behind the clock are decoded, since later frames build on
    // them, but only a picture whose time has come is converted: the last
    // one due, or one due that a later frame would replace. A duplicate
    // repeats the picture before it, which may not have been shown yet.
    while (FrameEnd(m_granulePos) < now) {
        ogg_packet packet;
        if (!PeekVideoPacket(&packet)) {
            EndOfPackets();
            return;
        }
        const ogg_int64_t next = packet.granulepos >= 0 ? packet.granulepos : m_granulePos + 1;
        if (m_frameWaiting && FrameStart(next) > now) {
            ShowFrame();
            m_frameWaiting = false;
        }
        if (DecodeVideoPacket(&packet) == 0)
            m_frameWaiting = true;
    }
    if (m_frameWaiting && FrameStart(m_granulePos) <= now) {
        ShowFrame();
        m_frameWaiting = false;
    }
}

void CMovieEntity::EndOfPackets()
{
    if (m_repeat) {
        if (m_frameWaiting)
            ShowFrame();
        Restart();
    } else if (m_freeOnEnd) {
        StopMovie();
    } else {
        if (m_frameWaiting)
            ShowFrame();
        m_frameWaiting = false;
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
    MoviePictureRect picture;
    picture.x = static_cast<int>(info.pic_x);
    picture.y = static_cast<int>(info.pic_y);
    picture.width = static_cast<int>(info.pic_width);
    picture.height = static_cast<int>(info.pic_height);
    // Only the picture's rectangle goes to the device.
    uint32_t* texels = m_pal->Texture_Lock(m_texture, false, 0, 0, picture.width, picture.height);
    if (!texels) {
        CLog::Instance().Warning("Theora: Can't lock texture");
        return;
    }
    ConvertMoviePicture(planes, picture, m_style, texels, m_pal->Texture_GetWidth(m_texture, false), RowBandThreads());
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
