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

void RasterThreadPool::TakeTasks() {
    for (;;) {
        const unsigned t = next_.fetch_add(1, std::memory_order_relaxed);
        if (t >= tasks_) return;
        (*job_)(t);
    }
}

void RasterThreadPool::Run(unsigned tasks, const std::function<void(unsigned)>& fn) {
    if (tasks == 0) return;
    if (workers_.empty() || tasks == 1) {
        for (unsigned t = 0; t < tasks; ++t) fn(t);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &fn;
        tasks_ = tasks;
        next_.store(0, std::memory_order_relaxed);
        busy_ = unsigned(workers_.size());
        generation_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    TakeTasks();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

void RasterThreadPool::WorkerLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        // A short spin first: frames come in quick bursts of jobs, and waking from a sleep costs more
        // than most of them take.
        for (int i = 0; i < 4000 && generation_.load(std::memory_order_acquire) == seen; ++i)
            std::this_thread::yield();
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_.load(std::memory_order_relaxed) != seen; });
            if (stop_) return;
            seen = generation_.load(std::memory_order_relaxed);
        }
        TakeTasks();
        std::lock_guard lock(mutex_);
        if (--busy_ == 0) done_.notify_one();
    }
}

}  // namespace rm
