#pragma once
// The thread that decodes streamed voices ahead of the mixer. It visits
// every registered voice whenever woken and every few milliseconds, and
// decodes while any ring has room.
//
// The feeder's lock guards only the list of voices; decoding runs outside
// it. Unregistering waits while the thread decodes for that very voice, so
// it never decodes for a voice that is being destroyed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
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

    // Waits until a pass that began after this call found nothing to do:
    // every ring is full or holds its voice's end. Not under the mixer's
    // lock.
    void WaitUntilSettled();

private:
    void Run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;  // the thread finished decoding for busy_
    std::condition_variable settled_;  // a pass found nothing to do
    std::atomic<bool> woken_{false};
    bool quit_ = false;
    std::vector<AudioStreamedVoice*> voices_;
    AudioStreamedVoice* busy_ = nullptr;
    std::uint64_t passesBegun_ = 0;
    std::uint64_t lastIdlePass_ = 0;  // the number of the last pass that found nothing to do
    std::thread thread_;
};

}  // namespace host
