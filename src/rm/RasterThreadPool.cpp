#include "rm/RasterThreadPool.h"

namespace rm {

RasterThreadPool::RasterThreadPool(unsigned threads) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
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

void RasterThreadPool::TakeTasks(std::uint32_t generation, unsigned tasks, const std::function<void(unsigned)>& fn) {
    std::uint64_t v = next_.load(std::memory_order_acquire);
    for (;;) {
        if (std::uint32_t(v >> 32) != generation || std::uint32_t(v) >= tasks) return;
        if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) continue;
        fn(unsigned(std::uint32_t(v)));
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
    std::uint32_t generation;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;
        job_ = &fn;
        tasks_ = tasks;
        finished_.store(0, std::memory_order_relaxed);
        next_.store(std::uint64_t(generation) << 32, std::memory_order_release);
        published_.store(generation, std::memory_order_release);
    }
    wake_.notify_all();
    TakeTasks(generation, tasks, fn);
    if (finished_.load(std::memory_order_acquire) == tasks) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == tasks; });
}

void RasterThreadPool::WorkerLoop() {
    std::uint32_t seen = 0;
    for (;;) {
        // A short spin first: frames come in quick bursts of jobs, and waking from a sleep costs more
        // than most of them take.
        for (int i = 0; i < 2000 && published_.load(std::memory_order_acquire) == seen; ++i)
            std::this_thread::yield();
        const std::function<void(unsigned)>* job;
        unsigned tasks;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            job = job_;
            tasks = tasks_;
        }
        TakeTasks(seen, tasks, *job);
    }
}

}  // namespace rm
