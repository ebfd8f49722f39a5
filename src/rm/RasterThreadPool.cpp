#include "rm/RasterThreadPool.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

namespace rm {

namespace {

// How long a worker looks for the next job before it sleeps: a frame's jobs follow each other within
// microseconds, and a wake from sleep costs tens of them; between frames the workers sleep. It yields
// while it looks, so on a machine with more threads than cores the ones with work get the cores.
constexpr std::chrono::microseconds kSpin{50};

}  // namespace

unsigned RasterThreadPool::AllowedCores() {
#if defined(__linux__)
    // The mask may be wider than cpu_set_t on very large machines: grow it until the kernel takes it.
    for (std::size_t cpus = CPU_SETSIZE; cpus <= (std::size_t(1) << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int got = sched_getaffinity(0, size, set);
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        const int error = errno;
        CPU_FREE(set);
        if (got == 0) return unsigned(std::max(1, count));
        if (error != EINVAL) break;
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

RasterThreadPool::RasterThreadPool(unsigned threads) {
    if (threads == 0) threads = AllowedCores();
    workers_.reserve(threads - 1);
    for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

RasterThreadPool::~RasterThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void RasterThreadPool::TakeTasks(std::uint32_t generation) {
    std::uint64_t v = next_.load(std::memory_order_acquire);
    for (;;) {
        if (GenerationOf(v) != generation || NextOf(v) >= TasksOf(v)) return;
        if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) continue;
        // Claimed: the job cannot end, nor the next one start, before this task is counted.
        const unsigned tasks = TasksOf(v);
        (*job_.load(std::memory_order_acquire))(NextOf(v));
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks) {
            std::lock_guard lock(mutex_);
            done_.notify_one();
        }
        v = next_.load(std::memory_order_acquire);
    }
}

void RasterThreadPool::Run(unsigned tasks, const std::function<void(unsigned)>& fn) {
    if (tasks == 0) return;
    if (workers_.empty() || tasks == 1) {
        for (unsigned t = 0; t < tasks; ++t) fn(t);
        return;
    }
    // More tasks than the job word counts: in slices, one after the other.
    if (tasks <= kMaxTasks) {
        RunJob(tasks, fn);
        return;
    }
    for (unsigned first = 0; first < tasks; first += kMaxTasks) {
        const std::function<void(unsigned)> slice = [&](unsigned t) { fn(first + t); };
        RunJob(std::min(kMaxTasks, tasks - first), slice);
    }
}

void RasterThreadPool::RunJob(unsigned tasks, const std::function<void(unsigned)>& fn) {
    std::uint32_t generation;
    {
        std::lock_guard lock(mutex_);
        generation = generation_ = (generation_ + 1) & kGenerationMask;
        job_.store(&fn, std::memory_order_relaxed);
        finished_.store(0, std::memory_order_relaxed);
        next_.store(Word(generation, tasks), std::memory_order_release);
    }
    // The caller takes a task too, so a job of n tasks needs at most n - 1 sleepers woken.
    if (tasks - 1 >= workers_.size()) {
        wake_.notify_all();
    } else {
        for (unsigned i = 0; i + 1 < tasks; ++i) wake_.notify_one();
    }
    TakeTasks(generation);
    // The last tasks are running elsewhere and usually end within the spin.
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (finished_.load(std::memory_order_acquire) != tasks) {
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::yield();
    }
    if (finished_.load(std::memory_order_acquire) == tasks) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == tasks; });
}

void RasterThreadPool::WorkerLoop() {
    std::uint32_t seen = 0;
    for (;;) {
        // Spinning: a new job's word is enough to take its tasks, without the lock.
        const auto until = std::chrono::steady_clock::now() + kSpin;
        bool found = false;
        for (;;) {
            const std::uint32_t generation = GenerationOf(next_.load(std::memory_order_acquire));
            if (generation != seen) {
                seen = generation;
                found = true;
                break;
            }
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() >= until) break;
        }
        if (found) {
            TakeTasks(seen);
            continue;
        }
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        lock.unlock();
        TakeTasks(seen);
    }
}

}  // namespace rm
