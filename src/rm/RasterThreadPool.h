#pragma once
// A fixed set of worker threads for the rasterizer. Run hands out numbered tasks, the calling thread takes
// its share, and it returns when every task is done. Tasks are taken in no fixed order and by no fixed
// thread, so a task's result must depend on its number only. Run waits for tasks, not for threads: a
// worker the system has not scheduled yet holds nobody up, and one that wakes late finds nothing left.
// Between jobs a worker spins a few microseconds, then sleeps on a condition: an idle pool costs no CPU.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rm {

class RasterThreadPool {
public:
    // threads in total, the caller included; 0: one per core the calling thread may run on.
    explicit RasterThreadPool(unsigned threads);
    ~RasterThreadPool();
    RasterThreadPool(const RasterThreadPool&) = delete;
    RasterThreadPool& operator=(const RasterThreadPool&) = delete;

    unsigned Size() const { return unsigned(workers_.size()) + 1; }
    void Run(unsigned tasks, const std::function<void(unsigned task)>& fn);

    // The cores in the calling thread's CPU affinity mask (at least 1).
    static unsigned AllowedCores();

private:
    void WorkerLoop();
    // Runs tasks of job `generation` while it has any left.
    void TakeTasks(std::uint32_t generation, unsigned tasks, const std::function<void(unsigned)>& fn);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // Guarded by mutex_: the current job.
    const std::function<void(unsigned)>* job_ = nullptr;
    unsigned tasks_ = 0;
    std::uint32_t generation_ = 0;
    bool stop_ = false;
    // Job generation in the high half, next task number in the low half: a claim made for an old job
    // fails instead of taking a task of the new one.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<unsigned> finished_{0};
    std::atomic<std::uint32_t> published_{0};  // generation_, readable without the lock for spinning
};

}  // namespace rm
