#pragma once
// A fixed set of worker threads for the rasterizer. Run hands out numbered tasks, the calling thread takes
// its share, and it returns when every task is done. Tasks are taken in no fixed order and by no fixed
// thread, so a task's result must depend on its number only.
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
    // threads in total, the caller included; 0: one per core.
    explicit RasterThreadPool(unsigned threads);
    ~RasterThreadPool();
    RasterThreadPool(const RasterThreadPool&) = delete;
    RasterThreadPool& operator=(const RasterThreadPool&) = delete;

    unsigned Size() const { return unsigned(workers_.size()) + 1; }
    void Run(unsigned tasks, const std::function<void(unsigned task)>& fn);

private:
    void WorkerLoop();
    void TakeTasks();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(unsigned)>* job_ = nullptr;
    unsigned tasks_ = 0;
    std::atomic<unsigned> next_{0};
    std::atomic<std::uint64_t> generation_{0};
    unsigned busy_ = 0;
    bool stop_ = false;
};

}  // namespace rm
