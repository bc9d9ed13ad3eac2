#include "Norvane/Core/Resources/ResourcePreloadManager.h"

#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Resources/PlatformReference.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Resources/TextureLoader.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "host/FileSystem.h"
#include "host/ThreadPriority.h"

#include <numeric>

namespace Norvane {

namespace {

const float kArmedDelay = 3.0f;      // seconds from Arm to the first load
const float kDelayBetweenLoads = 0.3f;
// A frame-rate sample must beat the threshold by more than this to open the
// gate.
const uint32_t kNewestSampleMargin = 5;

int PlatformFrameRate()
{
    PlatformReference pal;
    return pal ? pal->Timer_GetFPS() : 0;
}

}  // namespace

CResourcePreloadManager* CResourcePreloadManager::Instance()
{
    // The cache is made here, on the main thread, never by the worker.
    static CResourcePreloadManager instance(*CResourceManager::Instance(), FrameRateSource(),
                                            std::thread::hardware_concurrency());
    return &instance;
}

CResourcePreloadManager::CResourcePreloadManager(CResourceManager& cache, FrameRateSource frameRate,
                                                 unsigned processors)
    : m_cache(cache), m_frameRate(frameRate ? std::move(frameRate) : FrameRateSource(&PlatformFrameRate))
{
    try {
        CScriptManager::Instance()->SetGlobal("GResourcePreloadManager", this);
    } catch (const std::exception& failure) {
        LogScriptCallFailure("GResourcePreloadManager", failure);
    }
    if (processors > 1) {
        m_worker = std::thread(&CResourcePreloadManager::WorkerLoop, this);
        host::RaiseCurrentThreadPriority();
        host::SetBackgroundPriority(m_worker);
    }
}

CResourcePreloadManager::~CResourcePreloadManager()
{
    Stop();
    // Scripts must not reach a manager that is gone.
    try {
        CScriptManager* scripts = CScriptManager::Instance();
        const auto named =
            luabind::object_cast_nothrow<CResourcePreloadManager*>(scripts->GetGlobal("GResourcePreloadManager"));
        if (named && *named == this)
            scripts->SetGlobal("GResourcePreloadManager", luabind::object());
    } catch (const std::exception& failure) {
        LogScriptCallFailure("GResourcePreloadManager", failure);
    }
}

void CResourcePreloadManager::PreloadTextures(const std::string& name, const std::vector<std::string>& files)
{
    if (files.empty())
        return;
    const std::string key = NormalizePath(name);
    std::lock_guard<std::mutex> guard(m_lock);
    for (SPreloadGroup& group : m_groups) {
        if (group.name == key) {
            group.age = 0;
            return;
        }
    }
    SPreloadGroup group;
    group.name = key;
    for (const std::string& file : files) {
        SPreloadEntry entry;
        entry.path = file;
        group.entries.push_back(std::move(entry));
    }
    m_groups.push_back(std::move(group));
}

std::vector<std::string> CResourcePreloadManager::ParseFolder(const std::string& folder)
{
    std::vector<std::string> files;
    std::set<std::string> visited;
    if (!folder.empty())
        ParseFolderInto(folder, files, visited);
    return files;
}

void CResourcePreloadManager::ParseFolderInto(const std::string& folder, std::vector<std::string>& files,
                                              std::set<std::string>& visited) const
{
    std::vector<host::DirectoryEntry> entries;
    const std::string canonical = host::CanonicalPath(folder);
    if (canonical.empty() || !visited.insert(canonical).second || !host::ListDirectory(folder, entries))
        return;
    for (const host::DirectoryEntry& entry : entries) {
        const std::string path = folder + "/" + entry.name;
        if (entry.type == host::DirectoryEntry::Type::Directory) {
            ParseFolderInto(path, files, visited);
            continue;
        }
        std::uint64_t size = 0;
        if (entry.type != host::DirectoryEntry::Type::File || !host::GetFileSize(path, size))
            continue;
        const std::string extension = LowerCaseAscii(ExtractFileExtention(entry.name));
        const bool wanted = (extension == "png" && size < m_maxSizePNG) ||
                            ((extension == "jpg" || extension == "jpeg") && size < m_maxSizeJPG) ||
                            (extension == "dds" && size < m_maxSizeDDS);
        if (wanted)
            files.push_back(NormalizePath(path));
    }
}

// The worker reads the delay under the lock, so it is written under it too.
void CResourcePreloadManager::SetThreadResourceLoadDelay(float seconds)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_delay = seconds;
}

void CResourcePreloadManager::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // A stop requested before the worker first waits must not be missed.
        while (!m_stop && !(m_armed && m_delay == 0.0f))
            m_wakeUp.wait(lock);
        if (m_stop)
            return;
        m_armed = false;
        for (SPreloadGroup& group : m_groups) {
            if (LoadNext(group)) {
                m_delay = kDelayBetweenLoads;
                m_armed = true;
                break;
            }
        }
    }
}

bool CResourcePreloadManager::LoadNext(SPreloadGroup& group)
{
    for (SPreloadEntry& entry : group.entries) {
        if (entry.loaded)
            continue;
        // A texture cached already is not pinned by the group.
        if (!m_cache.IsTextureCached(entry.path)) {
            auto read = std::make_shared<STextureFiles>();
            m_cache.ReadTextureFiles(entry.path, *read);
            entry.read = std::move(read);
        }
        entry.loaded = true;
        return true;
    }
    return false;
}

void CResourcePreloadManager::MakeDecodedTextures()
{
    for (SPreloadGroup& group : m_groups) {
        for (SPreloadEntry& entry : group.entries) {
            if (!entry.read)
                continue;
            // The pointer goes at once: the pin, when this request created
            // the cache entry, is what keeps the texture. A texture the main
            // thread loaded meanwhile is not pinned.
            bool pinned = false;
            m_cache.GetTexture(entry.path, true, &pinned, entry.read.get());
            entry.pinned = pinned;
            entry.read.reset();
        }
    }
}

void CResourcePreloadManager::UpdateFrame(float dt)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        MakeDecodedTextures();
        m_delay -= dt;
        if (m_delay < 0.0f) {
            m_delay = 0.0f;
            if (HasFrameRateHeadroom() && m_armed)
                m_wakeUp.notify_one();
        }
    }
    m_fpsSamples.push_back(static_cast<uint32_t>(m_frameRate()));
    if (m_fpsSamples.size() > m_fpsBufferSize)
        m_fpsSamples.pop_front();
}

bool CResourcePreloadManager::HasFrameRateHeadroom()
{
    if (m_fpsBufferSize == 0)
        return true;
    if (m_fpsSamples.size() != m_fpsBufferSize)
        return false;
    const uint64_t sum = std::accumulate(m_fpsSamples.begin(), m_fpsSamples.end(), uint64_t(0));
    const uint64_t average = sum / m_fpsSamples.size();
    if (average > m_fpsThreshold && m_fpsSamples.back() > m_fpsThreshold + kNewestSampleMargin) {
        m_fpsSamples.clear();
        return true;
    }
    return false;
}

void CResourcePreloadManager::Arm()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_delay = kArmedDelay;
    m_armed = true;
}

void CResourcePreloadManager::TouchGroup(const std::string& name)
{
    const std::string key = NormalizePath(name);
    std::lock_guard<std::mutex> guard(m_lock);
    for (SPreloadGroup& group : m_groups)
        if (group.name == key)
            group.age = 0;
}

void CResourcePreloadManager::AgeGroups()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (++it->age > m_distanceToPurge) {
            UnloadGroup(*it);
            it = m_groups.erase(it);
        } else {
            ++it;
        }
    }
}

// Only pins this manager took go back: a file that was already cached when
// its group loaded it belongs to others.
void CResourcePreloadManager::UnloadGroup(SPreloadGroup& group)
{
    for (SPreloadEntry& entry : group.entries) {
        if (entry.loaded && entry.pinned) {
            m_cache.ReleaseTexture(entry.path);
            entry.pinned = false;
        }
    }
}

void CResourcePreloadManager::RequestStop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
    m_wakeUp.notify_all();
}

void CResourcePreloadManager::Stop()
{
    RequestStop();
    if (m_worker.joinable())
        m_worker.join();
}

}  // namespace Norvane
