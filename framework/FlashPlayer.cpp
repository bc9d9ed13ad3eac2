#include "framework/FlashPlayer.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "framework/FlashSound.h"
#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"
#include "swf/Player.h"

namespace TIRQFramework {

// The player's log lines quote the movie's own text (addresses, names,
// traces), so they are escaped for the log page; each names the movie file.
CFlashPlayer::CFlashPlayer(CFlashListener* listener)
    : m_player(std::make_unique<swf::Player>([this](const std::string& line) { WriteRow(line); })),
      m_listener(listener)
{
    m_player->SetFsCommandHandler(
        [this](const std::string& command, const std::string& args) { QueueCommand(command, args); });
    // A trace is the movie author's own message: an information row that
    // says which movie wrote it, named as every other row names files.
    m_player->SetTraceHandler([this](const std::string& text) {
        CLog::Instance().Info(LogPath(m_movieFile) + ": trace: " + HtmlEscape(text));
    });
    Norvane::CAudioManager* audio = Norvane::EngineAudio();
    if (audio && audio->GetDevice()) {
        m_sounds = std::make_unique<CFlashSoundSink>(audio->GetDevice());
        m_sounds->SetVolume(audio->GetSoundVolume());
        m_player->SetSoundSink(m_sounds.get());
    }
}

int CFlashPlayer::GetPlayingSoundCount() const { return m_sounds ? m_sounds->PlayingCount() : 0; }

// The movie goes first, telling what it left out.
CFlashPlayer::~CFlashPlayer() { Unload(); }

void CFlashPlayer::WriteRow(const std::string& line) const
{
    CLog::Instance().Warning(HtmlEscape(line) + " (file " + LogPath(m_movieFile) + ")");
}

void CFlashPlayer::Unload()
{
    m_player->Unload();
    if (m_sounds)
        m_sounds->StopAllSounds();
    if (m_droppedCommands > 0)
        WriteRow("SWF: " + std::to_string(m_droppedCommands) +
                 " more FSCommands of the movie were not passed to the listener (a frame passes at most " +
                 std::to_string(kMaxCommandsPerFrame) + ")");
    m_droppedCommands = 0;
    m_commands.clear();
    m_state = 0;
    m_width = m_height = 0;
    m_bits.clear();
    m_needsRedraw = true;
}

bool CFlashPlayer::Load(const char* path, int width, int height)
{
    // The old movie ends whatever the new file turns out to be: a load that
    // fails leaves nothing to play, sound, draw or take the mouse.
    Unload();
    if (!path || width <= 0 || height <= 0)
        return false;
    // Paths may be written the Windows way, as the platform layer makes
    // them; the file system resolves them.
    std::string data;
    const host::ReadProblem problem = host::ReadWholeFile(path, host::kFlashFileBound, data);
    host::ReportUnreadable(path, problem, host::kFlashFileBound);
    if (problem != host::ReadProblem::None)
        return false;
    if (data.empty()) {
        host::ReportDamage(path, "the file is empty: there is no movie to play");
        return false;
    }
    m_movieFile = path;
    m_player->SetName(path);
    m_player->SetUrl(swf::FileUrl(host::CanonicalPath(path)));
    if (!m_player->Load(reinterpret_cast<const uint8_t*>(data.data()), data.size()))
        return false;
    if (m_pauseCount > 0)
        m_player->StopPlay();
    m_width = width;
    m_height = height;
    m_bits.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    m_needsRedraw = true;
    m_state = m_pauseCount > 0 ? 0 : 1;
    return true;
}

void CFlashPlayer::SetQuality(int index)
{
    static const swf::Quality kQualities[3] = {swf::Quality::Low, swf::Quality::Medium, swf::Quality::High};
    if (index >= 0 && index < 3)
        m_player->SetQuality(kQualities[index]);
}

void CFlashPlayer::Advance(float seconds)
{
    m_player->Advance(seconds);
    DeliverCommands();
    m_commandsThisFrame = 0;
}

// Commands are held until the player has finished its step: a listener
// that drives the movie from inside one must not re-enter the player. A
// frame holds so many, however many steps the movie and the listener's
// answers make in it.
void CFlashPlayer::QueueCommand(const std::string& command, const std::string& args)
{
    if (m_commandsThisFrame >= kMaxCommandsPerFrame) {
        ++m_droppedCommands;
        return;
    }
    ++m_commandsThisFrame;
    m_commands.emplace_back(command, args);
}

void CFlashPlayer::DeliverCommands()
{
    if (m_delivering)
        return;
    m_delivering = true;
    // Commands the listener's answers raise join the frame's, up to its bound.
    while (!m_commands.empty()) {
        std::vector<std::pair<std::string, std::string>> commands;
        commands.swap(m_commands);
        for (const auto& [command, args] : commands)
            if (m_listener)
                m_listener->FSCommand(command, args);
    }
    m_delivering = false;
}

void CFlashPlayer::Poll()
{
    if (m_state != 1)
        return;
    if (m_player->WaitingForFrames()) {
        // The player waits on the last frame of a file cut short as for one
        // still arriving; a file read whole will bring no more, so the movie
        // ends there, as one that stops itself does.
        host::ReportDamage(m_movieFile, "the file is cut short: it holds " +
                                            std::to_string(m_player->TotalFrames()) + " of the " +
                                            std::to_string(m_player->DeclaredFrames()) +
                                            " frames its header claims; the movie ends on its last frame");
        m_player->StopPlay();
    } else if (m_player->IsPlaying()) {
        return;
    }
    m_state = 2;
    if (m_pauseCount == 0 && m_listener)
        m_listener->MovieFinished();
}

bool CFlashPlayer::Draw()
{
    if (!m_player->IsLoaded() || m_bits.empty())
        return false;
    return m_player->Render(m_bits.data(), m_width, m_height, m_width * 4);
}

bool CFlashPlayer::NeedsRedraw() const { return m_needsRedraw || m_player->NeedsRedraw(); }

void CFlashPlayer::ClearRedraw() { m_needsRedraw = false; }

void CFlashPlayer::Pause()
{
    ++m_pauseCount;
    if (m_state != 2)
        m_state = 0;
    if (m_pauseCount == 1 && m_state != 2)
        m_player->StopPlay();
    if (m_sounds)
        m_sounds->StopAllSounds();
}

void CFlashPlayer::Unpause()
{
    if (m_pauseCount == 0)
        return;
    if (--m_pauseCount == 0 && m_state != 2 && m_player->IsLoaded()) {
        m_state = 1;
        m_player->Play();
    }
}

void CFlashPlayer::SendMouse(Mouse kind, int x, int y, bool leftHeld)
{
    switch (kind) {
    case Mouse::Move:
        m_player->MouseMove(x, y, leftHeld);
        break;
    case Mouse::LeftDown:
        m_player->MouseDown(x, y);
        break;
    case Mouse::LeftUp:
        m_player->MouseUp(x, y);
        break;
    }
    DeliverCommands();
}

void CFlashPlayer::Restart()
{
    if (m_state == 2)
        m_state = m_pauseCount > 0 ? 0 : 1;
}

void CFlashPlayer::Play()
{
    Restart();
    if (m_pauseCount == 0)
        m_player->Play();
}

void CFlashPlayer::StopPlay() { m_player->StopPlay(); }

void CFlashPlayer::Back()
{
    Restart();
    m_player->Back();
}

void CFlashPlayer::Forward()
{
    Restart();
    m_player->Forward();
}

void CFlashPlayer::Rewind()
{
    Restart();
    m_player->Rewind();
}

void CFlashPlayer::GotoFrame(int frame)
{
    Restart();
    m_player->GotoFrame(frame);
}

int CFlashPlayer::CurrentFrame() const { return m_player->CurrentFrame(); }

int CFlashPlayer::GetTotalFrames() const { return m_player->TotalFrames(); }

bool CFlashPlayer::IsPlaying() const { return m_player->IsPlaying(); }

bool CFlashPlayer::GetLoop() const { return m_player->Loop(); }

void CFlashPlayer::SetLoop(bool loop) { m_player->SetLoop(loop); }

bool CFlashPlayer::HasMovie() const { return m_player->IsLoaded(); }

}  // namespace TIRQFramework
