#include "framework/RowBands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/Process.h"

namespace TIRQFramework {

namespace {

constexpr int kMaxThreads = 8;
// Bands per thread: a thread slowed by the rest of the machine leaves its
// share to the others.
constexpr int kBandsPerThread = 4;
constexpr int kMinBandRows = 8;

// Worker threads made on first use and kept for the program's life. The pool
// is never destroyed: joining at exit would wait on threads that a forked
// child (a death test) never had, and idle workers end with the process.
class RowBandPool
{
public:
    static RowBandPool& Instance()
    {
        static RowBandPool* pool = new RowBandPool;
        return *pool;
    }

    // The workers live in the process that made them; a forked copy has
    // only its calling thread.
    bool OwnedByThisProcess() const { return owner_ == host::ProcessId(); }

    void Run(int rows, int threads, const std::function<void(int, int)>& work)
    {
        std::lock_guard<std::mutex> oneAtATime(callMutex_);
        const int helpers = std::min(threads, kMaxThreads) - 1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (static_cast<int>(workers_.size()) < helpers) {
                const int index = static_cast<int>(workers_.size());
                workers_.emplace_back([this, index] { WorkerLoop(index); });
            }
            // A worker that woke late for the last picture is still leaving.
            done_.wait(lock, [this] { return activeHelpers_ == 0; });
            work_ = &work;
            rows_ = rows;
            bandRows_ = std::max(kMinBandRows, (rows + (helpers + 1) * kBandsPerThread - 1) /
                                                   ((helpers + 1) * kBandsPerThread));
            bands_ = (rows + bandRows_ - 1) / bandRows_;
            helpers_ = std::min(helpers, bands_ - 1);
            nextBand_ = 0;
            finishedBands_ = 0;
            ++generation_;
        }
        if (helpers_ > 0)
            wake_.notify_all();
        TakeBands();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return finishedBands_ == bands_ && activeHelpers_ == 0; });
        work_ = nullptr;
    }

private:
    void WorkerLoop(int index)
    {
        uint64_t served = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || (generation_ != served && index < helpers_); });
            if (quit_)
                return;
            served = generation_;
            ++activeHelpers_;
            lock.unlock();
            TakeBands();
            lock.lock();
            --activeHelpers_;
            done_.notify_all();
        }
    }

    // Runs bands until none is left. The job's fields stay put while a
    // helper is active or a band is unfinished.
    void TakeBands()
    {
        int finished = 0;
        for (int band = nextBand_++; band < bands_; band = nextBand_++) {
            const int first = band * bandRows_;
            (*work_)(first, std::min(rows_, first + bandRows_));
            ++finished;
        }
        if (finished == 0)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        finishedBands_ += finished;
        done_.notify_all();
    }

    const int owner_ = host::ProcessId();
    std::mutex callMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
    bool quit_ = false;
    uint64_t generation_ = 0;
    const std::function<void(int, int)>* work_ = nullptr;
    int rows_ = 0;
    int bandRows_ = 1;
    int bands_ = 0;
    int helpers_ = 0;
    std::atomic<int> nextBand_{0};
    int finishedBands_ = 0;
    int activeHelpers_ = 0;
};

}  // namespace

void ForEachRowBand(int rows, int threads, const std::function<void(int firstRow, int endRow)>& work)
{
    if (rows <= 0)
        return;
    if (threads <= 1 || rows < 2 * kMinBandRows || !RowBandPool::Instance().OwnedByThisProcess()) {
        work(0, rows);
        return;
    }
    RowBandPool::Instance().Run(rows, threads, work);
}

int RowBandThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::max(1, std::min(static_cast<int>(cores), 4));
}

}  // namespace TIRQFramework
