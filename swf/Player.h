#pragma once
// Plays an SWF movie from its bytes on a clock given by the caller and
// draws frames into a 32-bit top-down bitmap, without a window.
//
// Frames are counted from 0. The timeline runs at the file's frame rate,
// looping unless told otherwise; sprites run on their own timelines. The
// picture is straight ARGB with alpha 0 wherever the movie draws nothing;
// the stage's background colour is reported, never drawn.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "swf/Movie.h"
#include "swf/DisplayList.h"
#include "swf/Renderer.h"
#include "swf/SoundLevels.h"
#include "swf/LogRow.h"
#include "swf/OutputBound.h"
#include "swf/Types.h"

namespace swf {

class ActionInterpreter;
class MouseHit;
class SoundSink;

// The "file://" address of a file from its absolute path, bytes that may not
// stand in an address percent-encoded.
std::string FileUrl(const std::string& absolutePath);

class Player {
public:
    // `log` receives one line per problem kind (skipped tags, broken data).
    // Whatever fails inside the player (memory that runs out while it loads,
    // plays or draws the movie) stops the movie: it is dropped, with a log
    // line, and the call returns as usual.
    explicit Player(LogFunction log = LogFunction());
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Replaces any movie with this file's; it starts at frame 0, playing.
    // False (with a log line) when the bytes are no usable movie, or a
    // movie whose scripts are of the later format, which is not played.
    bool Load(const uint8_t* data, size_t size);
    // Drops the movie: nothing is left to play, draw or take the mouse.
    // What its scripts left out once their rows were spent is told then (a
    // player that goes with its movie loaded tells nothing).
    void Unload();
    // The movie's name in log lines (its file, as the caller knows it).
    void SetName(const std::string& name) { name_ = name; }
    const std::string& Name() const { return name_; }
    // The address of the movies loaded from now on, for their scripts
    // (`_url`); for a file, FileUrl of its absolute path.
    void SetUrl(const std::string& url) { url_ = url; }
    bool IsLoaded() const { return root_ != nullptr; }

    // Plays on; before the first frame has passed, not against a stop of
    // that frame's scripts.
    void Play();
    void StopPlay();
    // One frame back or forward, stopping there.
    void Back();
    void Forward();
    // To frame 0, stopped.
    void Rewind();
    // To a frame (clamped to the movie), keeping the play state.
    void GotoFrame(int frame);
    int CurrentFrame() const;
    int TotalFrames() const;
    // False once a movie that does not loop has reached its last frame,
    // or after StopPlay.
    bool IsPlaying() const { return playing_; }
    // Whether the file holds fewer frames than its header claims (and no
    // End tag closes it), and how many it claims.
    bool CutShort() const { return movie_ && movie_->CutShort(); }
    int DeclaredFrames() const { return movie_ ? movie_->DeclaredFrameCount() : 0; }
    // Set by a step in which such a movie, playing, found its next frame
    // missing: it has shown its last frame for a whole frame period and
    // waits on it as a file still arriving does. Cleared by the next step
    // and by any seek or stop.
    bool WaitingForFrames() const { return waitingForFrames_; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    void SetQuality(Quality quality);
    // Shapes kept as images between frames (on by default); off for comparison.
    void SetShapeImages(bool on) { renderer_.SetShapeImages(on); }
    const ShapeCache& ShapeImages() const { return renderer_.ShapeImages(); }
    size_t OutlinesRasterised() const { return renderer_.OutlinesRasterised(); }
    size_t OutlinePointsSpanned() const { return renderer_.OutlinePointsSpanned(); }
    const FilterWork& FilterWorkDone() const { return renderer_.FilterWorkDone(); }
    // How much one Render may fill and filter (see DrawBudget); past it a
    // frame's filters go without blur, then the last picture is kept. A new
    // budget asks for the picture again.
    void SetDrawBudget(const DrawBudget& budget)
    {
        renderer_.SetBudget(budget);
        needsRedraw_ = true;
    }
    Quality GetQuality() const { return quality_; }

    // Moves the clock on; each whole frame period that has passed is one
    // frame of the movie. Long pauses do not make it race to catch up.
    void Advance(double seconds);

    double FrameRate() const;
    int StageWidth() const;  // pixels
    int StageHeight() const; // pixels
    Rgba BackgroundColor() const;

    // Set whenever the picture has changed since it was last drawn.
    bool NeedsRedraw() const { return needsRedraw_; }

    // Draws the current frame into width x height pixels, rows `pitch`
    // bytes apart, and clears NeedsRedraw. False without a movie.
    bool Render(uint32_t* pixels, int width, int height, int pitch);

    // Raised by the movie's scripts asking an address "FSCommand:<command>"
    // with <args> as the window; any other address is only logged. The
    // handler runs inside the player's step: it must not call the player.
    // A step passes on so many; the rest are counted in a log row (see
    // OutputBound.h).
    using FsCommandHandler = std::function<void(const std::string& command, const std::string& args)>;
    void SetFsCommandHandler(FsCommandHandler handler) { fsCommand_ = std::move(handler); }

    // Receives the text of each `trace` of the movie's scripts, cut to a
    // row's length, so many a step and a movie's life (see OutputBound.h);
    // the same rule as for FSCommand holds. An exception either handler throws stops
    // the scripts of that step, with a log line, and never leaves the player.
    using TraceHandler = std::function<void(const std::string& text)>;
    void SetTraceHandler(TraceHandler handler) { trace_ = std::move(handler); }

    // The mouse in bitmap pixels, as last drawn (the stage size before any
    // drawing). `buttonDown` tells whether the left button is held.
    void MouseMove(int x, int y, bool buttonDown);
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);

    // How long the scripts of one step (an Advance, a seek, a mouse event)
    // may run before they are stopped, seconds: this setting (a second by
    // default), or the movie's ScriptLimits timeout when that is lower.
    void SetScriptTimeLimit(double seconds) { scriptTimeLimit_ = seconds; }
    double ScriptTimeLimit() const;

    // Where the frames' sounds go; none by default (the movie is silent).
    // The sink must outlive the player or be unset first.
    void SetSoundSink(SoundSink* sink) { sounds_ = sink; }

    // Frees the scripts' data nothing reaches after every script run, not
    // only once they have made enough: slow, for tests and fuzzing, so that
    // data the collector fails to reach is freed (and caught) at once.
    void SetCollectAfterEveryRun(bool on);

    // Bytes of data the movie's scripts may make in one run, and may hold
    // (with the drawings and text fields they made) from run to run: past
    // it they are stopped, with a log line. About 128 MB by default.
    void SetDataLimit(size_t bytes);

private:
    class ScriptHost;
    // A button, or a clip taking the mouse as one, by identity: once it
    // is gone the reference finds nothing, whatever took its depth.
    struct ButtonRef {
        uint64_t owner = 0;  // timeline holding the button
        uint64_t object = 0; // its display object's serial
        bool operator==(const ButtonRef& o) const { return owner == o.owner && object == o.object; }
        explicit operator bool() const { return owner != 0; }
    };

    // Runs the body of a call from outside: a failure in it stops the
    // movie and goes no further. False then. The body is passed by address,
    // so nothing is allocated before the guard stands.
    template <typename Body>
    bool Guarded(Body&& body)
    {
        return RunGuarded([](void* b) { (*static_cast<std::remove_reference_t<Body>*>(b))(); }, &body);
    }
    bool RunGuarded(void (*call)(void*), void* body);
    // Writes a row whose failure must not stop the caller (none for an empty row).
    void TellQuietly(const std::string& row);
    bool LoadMovie(const uint8_t* data, size_t size);
    void DropMovie();
    void Tick();
    void ResetScripts();
    void Seek(int frame);
    // Runs the handlers of `clipEvent` (0: none) of every placed sprite,
    // then the actions of frames just entered and of sprites just placed.
    void RunScripts(uint32_t clipEvent);
    void RunFrameScripts(uint32_t clipEvent);
    // The clips placed under `clip` whose load has not run, in the order they were made.
    static std::vector<uint64_t> PlacedChildren(TimelineState& clip);
    ButtonRef HitTest(int x, int y);
    // A bitmap pixel as a point of the stage, in twips.
    bool StagePoint(int x, int y, double& px, double& py) const;
    void FollowMouse();
    void TrackMouse(int x, int y, bool buttonDown);
    void ReleaseAt(int x, int y);
    DisplayObject* FindButton(const ButtonRef& ref);
    // A clip takes the mouse as a button does while it has button
    // handlers (or clip events) and is enabled.
    bool MouseSensitive(TimelineState& clip);
    // Whether the view's point lies on what the clip shows, or on its hitArea clip.
    bool ClipUnderMouse(TimelineState& clip, const Matrix& toStage, const MouseHit& view);
    void ShowClipState(TimelineState& clip, uint8_t state);
    // A button transition of a clip: its clip events, then its handler.
    void ClipButtonEvent(TimelineState& clip, uint16_t condition);
    // The topmost clip whose shapes are under the mouse, leaving out
    // `skipped` and what it holds; null when none.
    TimelineState* ClipUnderMouseExcept(uint64_t skipped);
    // False for a button whose script set `enabled` to false.
    bool ButtonEnabled(const DisplayObject& button);
    // Script handlers of a button instance (onPress...) for a transition.
    void ButtonHandlers(const ButtonRef& ref, uint16_t condition);
    void ButtonEvent(const ButtonRef& ref, uint16_t condition, uint8_t state);
    void StartSounds(const Timeline& timeline, int frame, bool playing, uint64_t clip);
    // Keeps a timeline's stream sound in step with its frames: stopped
    // while the timeline stands, started again where a frame entered out
    // of turn lies in it.
    void SyncStream(const Timeline& timeline, int frame, bool playing, uint64_t clip);
    // Stops the streams of sprites that stand stopped or are gone.
    void StopStandingStreams();
    // A sound to the sink at the levels scripts set for `clip` and the
    // clips and movie around it.
    void PlaySound(uint16_t id, const SoundCharacter& sound, int loops, bool noMultiple, uint64_t clip);
    SoundLevels LevelsOf(uint64_t clip);
    uint16_t ExportedSound(const std::string& name, double& seconds) const;
    void StartScriptSound(uint16_t id, uint64_t clip, double offset, int loops);
    void SetSoundLevels(uint64_t clip, const SoundLevels& levels);

    LogFunction log_;
    std::unique_ptr<Movie> movie_;
    std::unique_ptr<ObjectBudget> budget_;
    std::unique_ptr<TimelineState> root_;
    Renderer renderer_;
    Quality quality_ = Quality::High;
    bool playing_ = false;
    // Until the movie's first frame has passed, a play state its scripts set
    // stands against Play: the command counts as given while the file was
    // still loading, before those scripts ran.
    bool firstFrame_ = false;
    bool firstFramePlayState_ = false;
    bool loop_ = true;
    bool waitingForFrames_ = false;
    bool needsRedraw_ = true;
    double clock_ = 0;
    double elapsed_ = 0; // seconds played since the movie was loaded
    uint64_t tick_ = 0;
    std::unique_ptr<ScriptHost> scriptHost_;
    std::unique_ptr<ActionInterpreter> interpreter_;
    FsCommandHandler fsCommand_;
    TraceHandler trace_;
    OutputBound traceRows_{kTraceOutput};
    OutputBound fsCommandRows_{kFsCommandOutput};
    // At the end of each step: a row for each kind of output it left out.
    void TellLeftOut();
    // When a movie goes: a row for each kind it left out once its rows were spent.
    void TellMovieEnd();
    // The row telling why a movie was stopped, built without allocating.
    FixedLogRow failureRow_;
    std::string name_ = "movie";
    std::string url_;
    SoundSink* sounds_ = nullptr;
    double scriptTimeLimit_ = 1;
    bool collectAfterEveryRun_ = false;
    int entries_ = 0; // guarded calls running (a handler may call the player again)
    // An allocation failed where it could not be raised (while a clip went):
    // the guarded call stops the movie once it returns.
    bool failedQuietly_ = false;
    size_t dataLimit_;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    ButtonRef hovered_, pressed_;
    std::set<uint16_t> initialised_; // sprites whose DoInitAction has run
    std::set<uint64_t> constructed_; // placed clips whose load has not run yet but their constructor has
    // Clips off the stage kept until their unload handlers ran; they go at
    // the end of the step's scripts.
    std::vector<std::unique_ptr<TimelineState>> leaving_;
    void DropLeaving();
    // Whether a kept clip names this clip, or one under it, as its parent.
    static bool HoldsLeaving(TimelineState& clip);
    // A clip a script drags with the mouse.
    struct Drag {
        uint64_t clip = 0;
        bool lockCenter = false, constrain = false, started = false;
        Rect box;             // twips, in the parent
        double dx = 0, dy = 0; // from the mouse to the clip's origin
    };
    Drag drag_;
    int mouseX_ = 0, mouseY_ = 0;
    std::map<const Timeline*, int> streamNext_; // the frame each running stream expects next
    std::map<uint64_t, SoundLevels> soundLevels_; // set by scripts, by clip (0: the whole movie)
    std::map<uint16_t, uint64_t> soundClips_;     // the clip that last started each sound, for level changes
};

} // namespace swf
