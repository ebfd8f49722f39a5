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
    void RunJob(unsigned tasks, const std::function<void(unsigned)>& fn);
    void WorkerLoop();
    // Runs tasks of job `generation` while it has any left.
    void TakeTasks(std::uint32_t generation);

    // The job word: generation, task count and the next task to claim. One load tells a spinning worker
    // the job and its size, one compare-exchange claims a task, without the lock; a claim made for an
    // old job fails instead of taking a task of the new one.
    static constexpr unsigned kTaskBits = 20;
    static constexpr std::uint64_t kTaskMask = (std::uint64_t(1) << kTaskBits) - 1;
    static constexpr unsigned kMaxTasks = unsigned(kTaskMask);
    static std::uint64_t Word(std::uint32_t generation, unsigned tasks) {
        return std::uint64_t(generation) << (2 * kTaskBits) | std::uint64_t(tasks) << kTaskBits;
    }
    static std::uint32_t GenerationOf(std::uint64_t word) { return std::uint32_t(word >> (2 * kTaskBits)); }
    static unsigned TasksOf(std::uint64_t word) { return unsigned(word >> kTaskBits & kTaskMask); }
    static unsigned NextOf(std::uint64_t word) { return unsigned(word & kTaskMask); }
    static constexpr std::uint32_t kGenerationMask = (std::uint32_t(1) << (64 - 2 * kTaskBits)) - 1;

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // Guarded by mutex_, for sleepers.
    std::uint32_t generation_ = 0;
    bool stop_ = false;
    std::atomic<const std::function<void(unsigned)>*> job_{nullptr};
    std::atomic<std::uint64_t> next_{0};
    std::atomic<unsigned> finished_{0};
    std::atomic<std::uint32_t> published_{0};  // generation_, readable without the lock for spinning
};

}  // namespace rm
