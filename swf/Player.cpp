#include "swf/Player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include "swf/Actions.h"
#include "swf/AllocationSeam.h"

namespace swf {

namespace {
// Frames made up at most per Advance call; the rest of a long pause is dropped.
constexpr int kMaxCatchUp = 4;
constexpr double kDefaultRate = 12;
const char* const kMemoryRanOut = "memory ran out";
} // namespace

bool Player::RunGuarded(void (*call)(void*), void* body)
{
    // A call made from inside another leaves its failures to the outer one.
    if (entries_ > 0) {
        call(body);
        return true;
    }
    ++entries_;
    // The failure is told once the movie is freed: memory may be short
    // until then, so nothing here allocates (what() is copied as it goes).
    const char* failure = nullptr;
    char what[256] = "";
    try {
        call(body);
    } catch (const std::bad_alloc&) {
        failure = kMemoryRanOut;
    } catch (const std::length_error&) {
        failure = kMemoryRanOut;
    } catch (const std::exception& e) {
        failure = "it failed: ";
        std::strncpy(what, e.what(), sizeof what - 1);
    } catch (...) {
        failure = "it failed";
    }
    --entries_;
    if (!failure && failedQuietly_)
        failure = kMemoryRanOut;
    failedQuietly_ = false;
    if (!failure)
        return true;
    try {
        DropMovie();
    } catch (...) {
        // What could be freed is; no movie is left to play.
    }
    failureRow_.Clear();
    failureRow_ << name_ << ": the movie is stopped: " << failure << what;
    TellQuietly(failureRow_.Text());
    return false;
}

void Player::TellQuietly(const std::string& row)
{
    if (!log_ || row.empty())
        return;
    try {
        log_(row);
    } catch (...) {
        // The log's own failure (its memory, its file) stops nothing more.
    }
}

void Player::Unload()
{
    Guarded([&] { DropMovie(); });
}

void Player::DropMovie()
{
    // The old movie's clips go without running their unload handlers.
    // Everything is let go before anything is made, so that a failure to
    // make it still leaves no movie.
    if (budget_) {
        budget_->removed = nullptr;
        budget_->leaving = nullptr;
    }
    root_.reset();
    leaving_.clear();
    renderer_.Reset();
    movie_.reset();
    playing_ = false;
    waitingForFrames_ = false;
    needsRedraw_ = true;
    clock_ = 0;
    elapsed_ = 0;
    streamNext_.clear();
    soundLevels_.clear();
    soundClips_.clear();
    initialised_.clear();
    constructed_.clear();
    // No hold on the old movie's clips (a drag, the button under the
    // mouse) outlives it, nor anything its scripts set up (intervals,
    // listeners).
    drag_ = Drag();
    hovered_ = pressed_ = ButtonRef();
    drawnWidth_ = drawnHeight_ = 0;
    budget_ = std::make_unique<ObjectBudget>();
    ResetScripts();
    // Told once the old scripts' data is freed: the rows are made then.
    TellMovieEnd();
}

void Player::TellMovieEnd()
{
    for (OutputBound* bound : {&traceRows_, &fsCommandRows_})
        TellQuietly(bound->EndLife());
}

bool Player::Load(const uint8_t* data, size_t size)
{
    bool loaded = false;
    Guarded([&] { loaded = LoadMovie(data, size); });
    return loaded && IsLoaded();
}

bool Player::LoadMovie(const uint8_t* data, size_t size)
{
    DropMovie();
    AllocationAt(AllocationSite::Load);
    movie_ = std::make_unique<Movie>();
    static const uint8_t kNothing = 0;
    if (!movie_->Load(data ? data : &kNothing, data ? size : 0, log_)) {
        if (movie_->NeedsLaterScripts() && log_)
            log_(name_ + ": this movie needs the later script format, which is not supported");
        movie_.reset();
        return false;
    }
    movie_->SetUrl(url_);
    // Each movie starts with fresh script state of its own file version.
    ResetScripts();
    root_ = std::make_unique<TimelineState>(*movie_, movie_->Main(), *budget_, 0);
    // Clips going tell the player from their destructors: a failure there
    // is noted, and stops the movie once the call from outside returns.
    budget_->removed = [this](TimelineState& clip) {
        try {
            interpreter_->QueueUnload(clip);
        } catch (...) {
            failedQuietly_ = true;
        }
    };
    budget_->leaving = [this](std::unique_ptr<TimelineState>& clip) {
        // A clip the frame replaces unloads once that frame's actions ran.
        const uint64_t heldFor = budget_->replacing && clip->parent ? clip->parent->id : 0;
        try {
            if (interpreter_->QueueUnloads(*clip, heldFor) || HoldsLeaving(*clip)) {
                clip->leaving = true;
                if (clip->parent)
                    clip->parent->holdsLeaving = true;
                leaving_.push_back(std::move(clip));
                return;
            }
        } catch (...) {
            failedQuietly_ = true;
        }
        // Nothing to tell: it goes now, with the clips it holds.
        const bool quiet = budget_->quiet;
        budget_->quiet = true;
        clip.reset();
        budget_->quiet = quiet;
    };
    playing_ = true;
    firstFrame_ = true;
    firstFramePlayState_ = false;
    root_->GotoFrame(0, tick_);
    interpreter_->BeginStep();
    RunScripts(0);
    TellLeftOut();
    return true;
}

bool Player::HoldsLeaving(TimelineState& clip)
{
    std::vector<TimelineState*> todo{&clip};
    while (!todo.empty()) {
        TimelineState* t = todo.back();
        todo.pop_back();
        if (t->holdsLeaving)
            return true;
        t->ForEachChild([&](TimelineState& child) { todo.push_back(&child); });
    }
    return false;
}

void Player::Seek(int frame)
{
    Guarded([&] {
        interpreter_->BeginStep();
        waitingForFrames_ = false;
        if (root_ && root_->GotoFrame(frame, tick_))
            needsRedraw_ = true;
        RunScripts(0);
        TellLeftOut();
    });
}

void Player::Play()
{
    if (root_ && !(firstFrame_ && firstFramePlayState_))
        playing_ = true;
}

void Player::StopPlay()
{
    playing_ = false;
    waitingForFrames_ = false;
}

void Player::Back()
{
    if (!root_)
        return;
    playing_ = false;
    Seek(root_->CurrentFrame() - 1);
}

void Player::Forward()
{
    if (!root_)
        return;
    playing_ = false;
    Seek(root_->CurrentFrame() + 1);
}

void Player::Rewind()
{
    if (!root_)
        return;
    playing_ = false;
    Seek(0);
}

void Player::GotoFrame(int frame) { Seek(frame); }

int Player::CurrentFrame() const { return root_ ? root_->CurrentFrame() : -1; }

int Player::TotalFrames() const { return root_ ? root_->FrameCount() : -1; }

void Player::SetQuality(Quality quality)
{
    if (quality != quality_)
        needsRedraw_ = true;
    quality_ = quality;
}

double Player::FrameRate() const
{
    return movie_ && movie_->FrameRate() > 0 ? movie_->FrameRate() : kDefaultRate;
}

int Player::StageWidth() const { return movie_ ? static_cast<int>(movie_->StageRect().Width() / 20) : 0; }

int Player::StageHeight() const { return movie_ ? static_cast<int>(movie_->StageRect().Height() / 20) : 0; }

double Player::ScriptTimeLimit() const
{
    const int timeout = movie_ ? movie_->ScriptTimeout() : 0;
    return timeout > 0 ? std::min<double>(scriptTimeLimit_, timeout) : scriptTimeLimit_;
}

Rgba Player::BackgroundColor() const { return movie_ ? movie_->Background() : Rgba(); }

void Player::Advance(double seconds)
{
    if (!root_ || !(seconds > 0) || !std::isfinite(seconds))
        return;
    Guarded([&] {
        interpreter_->BeginStep();
        const double period = 1.0 / FrameRate();
        const double end = elapsed_ + seconds;
        clock_ += seconds;
        int frames = 0;
        // A little slack so a caller stepping by exactly one period never
        // loses a frame to rounding.
        while (clock_ + 1e-9 >= period) {
            clock_ -= period;
            if (++frames > kMaxCatchUp) {
                clock_ = std::fmod(clock_, period);
                break;
            }
            // The frame's scripts see the time it is due, so a sound they
            // start is timed from its frame.
            elapsed_ = std::max(elapsed_, end - std::max(0.0, clock_));
            Tick();
        }
        if (clock_ < 0)
            clock_ = 0;
        elapsed_ = end;
        interpreter_->RunTimers(elapsed_ * 1000);
        RunScripts(0);
        TellLeftOut();
    });
}

void Player::Tick()
{
    ++tick_;
    firstFrame_ = false;
    waitingForFrames_ = false;
    bool changed = false;
    if (playing_) {
        const int next = root_->CurrentFrame() + 1;
        // A file cut short waits for the frames it lacks, as while it loads.
        if (next < root_->FrameCount())
            changed |= root_->GotoFrame(next, tick_);
        else if (movie_->CutShort())
            waitingForFrames_ = true;
        else if (loop_)
            changed |= root_->GotoFrame(0, tick_);
        else
            playing_ = false;
    }
    if (!playing_)
        SyncStream(root_->GetTimeline(), root_->CurrentFrame(), false, root_->id);
    changed |= root_->TickChildren(tick_);
    StopStandingStreams();
    if (changed)
        needsRedraw_ = true;
    RunScripts(kClipEnterFrame);
}

bool Player::Render(uint32_t* pixels, int width, int height, int pitch)
{
    if (!root_)
        return false;
    bool drawn = false;
    Guarded([&] {
        AllocationAt(AllocationSite::Render);
        drawn = renderer_.Render(*movie_, *root_, quality_, pixels, width, height, pitch);
    });
    if (!drawn)
        return false;
    drawnWidth_ = width;
    drawnHeight_ = height;
    needsRedraw_ = false;
    return true;
}

} // namespace swf
