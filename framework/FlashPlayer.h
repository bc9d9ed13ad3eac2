#pragma once
// Plays an SWF movie without a window into a 32-bit top-down bitmap (rows of
// width pixels, straight ARGB, transparent where the movie draws nothing) and
// forwards the playback commands. The movie's FSCommand events and the end
// of play reach a listener.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace swf {
class Player;
}

namespace TIRQFramework {

class CFlashSoundSink;

class CFlashListener
{
public:
    virtual ~CFlashListener() = default;
    // The movie stopped by itself.
    virtual void MovieFinished() = 0;
    virtual void FSCommand(const std::string& command, const std::string& args) = 0;
};

class CFlashPlayer
{
public:
    // Mouse messages, in bitmap pixels.
    enum class Mouse { Move, LeftDown, LeftUp };

    explicit CFlashPlayer(CFlashListener* listener);
    virtual ~CFlashPlayer();
    CFlashPlayer(const CFlashPlayer&) = delete;
    CFlashPlayer& operator=(const CFlashPlayer&) = delete;

    // Loads a movie file and makes a width x height bitmap; it plays unless
    // the player is paused. False when the file is no movie or the size is
    // empty; the old movie is gone either way.
    bool Load(const char* path, int width, int height);
    // Drops the movie and stops its sounds; the rows of what it left out
    // are written.
    void Unload();
    // 0 low, 1 medium, 2 high.
    void SetQuality(int index);

    // FSCommand events the listener hears in one frame (from one Advance
    // to the next, mouse messages between them included); the movie's
    // others are dropped and counted in one row when the movie goes.
    static constexpr int kMaxCommandsPerFrame = 100;

    // Moves the movie's clock on, then tells the listener the FSCommand
    // events the movie raised; a new frame of commands begins.
    void Advance(float seconds);
    // Notices a movie that stopped by itself (state "finished") and tells
    // the listener once, unless paused. A file cut short ends once it has
    // waited a frame period on its last frame, and is reported damaged.
    void Poll();
    // Draws the current frame into the bitmap; false without a movie.
    bool Draw();

    bool NeedsRedraw() const;
    void ClearRedraw();
    void Invalidate() { m_needsRedraw = true; }

    void Pause();
    void Unpause();
    int GetPauseCount() const { return m_pauseCount; }
    int GetState() const { return m_state; }

    // A mouse message; a move says whether the left button is held.
    void SendMouse(Mouse kind, int x, int y, bool leftHeld = false);

    void Play();
    void StopPlay();
    void Back();
    void Forward();
    void Rewind();
    void GotoFrame(int frame);
    int CurrentFrame() const;
    int GetTotalFrames() const;
    bool IsPlaying() const;
    bool GetLoop() const;
    void SetLoop(bool loop);
    bool HasMovie() const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const uint32_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    CFlashListener* GetListener() const { return m_listener; }
    // The movie's sounds still playing; 0 without an audio device.
    int GetPlayingSoundCount() const;

private:
    // Any play command ends state "finished".
    void Restart();
    void QueueCommand(const std::string& command, const std::string& args);
    void DeliverCommands();
    // A warning row about the movie, naming its file.
    void WriteRow(const std::string& line) const;

    int m_state = 0;  // 0 idle or paused, 1 playing, 2 finished
    std::unique_ptr<CFlashSoundSink> m_sounds;  // outlives the player that uses it
    std::string m_movieFile;  // the last file loaded, named in the player's log rows; outlives the player
    std::unique_ptr<swf::Player> m_player;
    int m_pauseCount = 0;
    bool m_needsRedraw = true;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_bits;
    CFlashListener* m_listener;
    std::vector<std::pair<std::string, std::string>> m_commands;
    int m_commandsThisFrame = 0;  // queued since the frame began
    long long m_droppedCommands = 0;  // past a frame's bound, since the movie was loaded
    bool m_delivering = false;
};

}  // namespace TIRQFramework
