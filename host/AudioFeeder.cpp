#include "host/AudioFeeder.h"

#include <algorithm>
#include <chrono>

#include "host/AudioStreamedVoice.h"

namespace host {

namespace {
// Well inside the time a ring lasts, so rings stay full between passes.
constexpr std::chrono::milliseconds PassInterval(10);
}  // namespace

AudioFeeder::AudioFeeder() : thread_([this] { Run(); }) {}

AudioFeeder::~AudioFeeder()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
    }
    wake_.notify_one();
    settled_.notify_all();
    thread_.join();
}

void AudioFeeder::Register(AudioStreamedVoice* voice)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        voices_.push_back(voice);
        woken_ = true;
    }
    wake_.notify_one();
}

void AudioFeeder::Unregister(AudioStreamedVoice* voice)
{
    std::unique_lock<std::mutex> guard(lock_);
    idle_.wait(guard, [&] { return busy_ != voice; });
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void AudioFeeder::Wake()
{
    // Without the lock: the mixer's callback must not wait for a pass.
    // A wake that slips past the wait costs at most one interval.
    woken_ = true;
    wake_.notify_one();
}

void AudioFeeder::WaitUntilSettled()
{
    std::unique_lock<std::mutex> guard(lock_);
    const std::uint64_t firstPassAfter = passesBegun_ + 1;
    woken_ = true;
    wake_.notify_one();
    settled_.wait(guard, [&] { return quit_ || lastIdlePass_ >= firstPassAfter; });
}

void AudioFeeder::Run()
{
    std::vector<float> scratch;
    std::unique_lock<std::mutex> guard(lock_);
    while (!quit_) {
        woken_ = false;
        const std::uint64_t pass = ++passesBegun_;
        bool worked = false;
        // The list may change while the lock is open; a voice skipped
        // that way is served on the next pass.
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            AudioStreamedVoice* voice = busy_ = voices_[i];
            guard.unlock();
            worked = voice->FeedOnce(scratch) || worked;
            guard.lock();
            busy_ = nullptr;
            idle_.notify_all();
        }
        if (!worked) {
            lastIdlePass_ = pass;
            settled_.notify_all();
        }
        if (!worked && !woken_)
            wake_.wait_for(guard, PassInterval);
    }
}

}  // namespace host
