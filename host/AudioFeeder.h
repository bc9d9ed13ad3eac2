#pragma once
// The thread that decodes streamed voices ahead of the mixer. It visits
// every registered voice whenever woken and every few milliseconds, and
// decodes while any ring has room.
//
// Lock order: the feeder's lock, then the mixer's. A voice is unregistered
// under the feeder's lock, so the thread never decodes for a voice that is
// being destroyed.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

class AudioStreamedVoice;

class AudioFeeder {
public:
    AudioFeeder();
    ~AudioFeeder();  // stops and joins the thread
    AudioFeeder(const AudioFeeder&) = delete;
    AudioFeeder& operator=(const AudioFeeder&) = delete;

    void Register(AudioStreamedVoice* voice);
    void Unregister(AudioStreamedVoice* voice);

    // Asks for a pass soon; safe to call under the mixer's lock.
    void Wake();

private:
    void Run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::atomic<bool> woken_{false};
    bool quit_ = false;
    std::vector<AudioStreamedVoice*> voices_;
    std::thread thread_;
};

}  // namespace host
