#pragma once
// Named groups of texture files that the scripts expect to need soon, and a
// worker thread that can load them into the resource cache in the
// background, one file per wake-up, while the frame rate has headroom.
//
// The worker exists only on machines with more than one processor. It loads
// only while armed (Arm, or its own last load) once the delay has run out
// and UpdateFrame has found headroom; the engine frame drives none of these,
// so in the game the worker waits from its start to its stop.
//
// The worker only reads and decodes files: textures are made on the drawing
// device, which belongs to the main thread, so the next UpdateFrame puts
// what the worker decoded into the cache.
//
// Lock order: this manager's lock, then the cache's texture lock (the
// worker loads while holding the manager's lock).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Norvane {

class CResourceManager;

struct STextureFiles;

struct SPreloadEntry {
    std::string path;     // as the script gave it
    bool loaded = false;  // the worker is done with it
    bool pinned = false;  // the load created the cache entry and holds its pin
    // The files the worker read and decoded, until the main thread's next
    // UpdateFrame makes the texture of them.
    std::shared_ptr<const STextureFiles> read;
};

struct SPreloadGroup {
    std::string name;  // normalised
    std::vector<SPreloadEntry> entries;
    uint32_t age = 0;
};

class CResourcePreloadManager {
public:
    // The frames counted in the last second.
    using FrameRateSource = std::function<int()>;

    // The program's manager, on the program's cache and the platform
    // layer's frame count; made on the first call, destroyed at exit.
    static CResourcePreloadManager* Instance();

    // A manager loading into cache that reads the frame rate from frameRate
    // (empty: the platform layer). The worker is started when processors is
    // more than one.
    CResourcePreloadManager(CResourceManager& cache, FrameRateSource frameRate, unsigned processors);
    // Stops the worker when nobody has; the groups' pins are not given back.
    ~CResourcePreloadManager();

    // Script operations.
    // Records a group, or resets the age of the group of that name.
    void PreloadTextures(const std::string& name, const std::vector<std::string>& files);
    // The PNG, JPEG and DDS files of a folder tree below their size limits,
    // depth first, normalised.
    std::vector<std::string> ParseFolder(const std::string& folder);
    void SetMaxSizePNG(uint32_t bytes) { m_maxSizePNG = bytes; }
    void SetMaxSizeJPG(uint32_t bytes) { m_maxSizeJPG = bytes; }
    void SetMaxSizeDDS(uint32_t bytes) { m_maxSizeDDS = bytes; }
    void SetThreadResourceLoadDelay(float seconds);
    void SetFPSThrashold(uint32_t framesPerSecond) { m_fpsThreshold = framesPerSecond; }
    void SetDistanceToPurge(uint32_t count) { m_distanceToPurge = count ? count : 1; }
    void SetFPSBufferSize(uint32_t count) { m_fpsBufferSize = count; }

    // Engine operations, main thread.
    // Makes the textures the worker has decoded since the last frame; counts
    // down the delay and wakes an armed worker when the frame rate has
    // headroom; then records this frame's rate.
    void UpdateFrame(float dt);
    // Lets the worker load once the delay of 3 s has run out.
    void Arm();
    void TouchGroup(const std::string& name);
    // Groups not touched for more than the distance to purge give back
    // their pins and go.
    void AgeGroups();
    // True when the frame-rate samples fill the buffer and both their
    // average and the newest one are above the threshold; the samples are
    // then dropped. True always when the buffer size is 0.
    bool HasFrameRateHeadroom();
    // Sets the stop flag and wakes the worker.
    void RequestStop();
    // RequestStop, then waits for the worker to end.
    void Stop();
    bool HasWorker() const { return m_worker.joinable(); }

    std::mutex& GetLock() { return m_lock; }
    // Under GetLock().
    const std::vector<SPreloadGroup>& GetGroups() const { return m_groups; }

    CResourcePreloadManager(const CResourcePreloadManager&) = delete;
    CResourcePreloadManager& operator=(const CResourcePreloadManager&) = delete;

private:
    void WorkerLoop();
    // Reads and decodes the group's first file not loaded yet (nothing when
    // it is cached already); false when none is left.
    bool LoadNext(SPreloadGroup& group);
    // Main thread, under the lock: the textures of what the worker decoded.
    void MakeDecodedTextures();
    void UnloadGroup(SPreloadGroup& group);
    // visited holds the canonical paths of folders walked so far, so that a
    // link back to a parent folder ends the walk instead of looping.
    void ParseFolderInto(const std::string& folder, std::vector<std::string>& files,
                         std::set<std::string>& visited) const;

    std::vector<SPreloadGroup> m_groups;
    uint32_t m_fpsThreshold = 40;
    bool m_armed = false;
    std::thread m_worker;
    std::mutex m_lock;
    std::condition_variable m_wakeUp;
    bool m_stop = false;
    float m_delay = 3.0f;
    uint32_t m_maxSizePNG = 500000;
    uint32_t m_maxSizeJPG = 300000;
    uint32_t m_maxSizeDDS = 2000000;
    uint32_t m_distanceToPurge = 4;
    uint32_t m_fpsBufferSize = 10;
    std::deque<uint32_t> m_fpsSamples;

    CResourceManager& m_cache;
    FrameRateSource m_frameRate;
};

}  // namespace Norvane
