#include "rm/RasterThreadPool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Back-to-back jobs of changing sizes: a worker that wakes late for one job must not run a task of the
// next, and Run must not return before its own tasks are done.
TEST(RasterThreadPool, RunsEveryTaskOfEveryJobExactlyOnce) {
    for (unsigned threads : {1u, 2u, 7u}) {
        rm::RasterThreadPool pool(threads);
        EXPECT_EQ(pool.Size(), threads);
        std::vector<std::atomic<int>> hits(64);
        for (int job = 0; job < 2000; ++job) {
            const unsigned tasks = unsigned(job % 64) + 1;
            for (auto& h : hits) h.store(0);
            pool.Run(tasks, [&](unsigned t) { hits[t].fetch_add(1); });
            for (unsigned t = 0; t < hits.size(); ++t) ASSERT_EQ(hits[t].load(), t < tasks ? 1 : 0) << job << " " << t;
        }
    }
}

// A job of more tasks than one job word counts (2^20 - 1) still runs each exactly once.
TEST(RasterThreadPool, RunsJobsLargerThanOneClaimWordHolds) {
    rm::RasterThreadPool pool(3);
    const unsigned tasks = (1u << 20) + 5;
    std::vector<std::atomic<std::uint8_t>> hits(tasks);
    pool.Run(tasks, [&](unsigned t) { hits[t].fetch_add(1, std::memory_order_relaxed); });
    for (unsigned t = 0; t < tasks; ++t) ASSERT_EQ(hits[t].load(), 1) << t;
}

// Jobs far apart in time: the workers have gone to sleep in between, and each job must wake one. Every
// task waits until two threads have entered, so a job only ends early when no worker woke up.
TEST(RasterThreadPool, WakesSleepingWorkersForEachJob) {
    rm::RasterThreadPool pool(4);
    for (unsigned tasks : {2u, 3u, 9u}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<std::atomic<int>> hits(tasks);
        std::mutex mutex;
        std::condition_variable entered;
        std::set<std::thread::id> threads;
        bool timedOut = false;
        pool.Run(tasks, [&](unsigned t) {
            hits[t].fetch_add(1);
            std::unique_lock lock(mutex);
            threads.insert(std::this_thread::get_id());
            entered.notify_all();
            if (!entered.wait_for(lock, std::chrono::seconds(20), [&] { return threads.size() >= 2; }))
                timedOut = true;
        });
        EXPECT_FALSE(timedOut) << tasks;
        for (unsigned t = 0; t < tasks; ++t) EXPECT_EQ(hits[t].load(), 1) << tasks << " " << t;
    }
}

// With no size given the pool takes one thread per core of the creating thread's affinity mask, so
// `taskset -c 0` gives a pool of one, and still runs every task.
TEST(RasterThreadPool, DefaultSizeFollowsTheAffinityMask) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    ASSERT_FALSE(cpus.empty());
    EXPECT_EQ(rm::RasterThreadPool(0).Size(), unsigned(cpus.size()));

    for (std::size_t want : {std::size_t(1), std::size_t(2), std::size_t(3)}) {
        if (want > cpus.size()) continue;
        unsigned size = 0;
        std::vector<int> hits(40, 0);
        std::thread([&] {
            cpu_set_t mask;
            CPU_ZERO(&mask);
            for (std::size_t i = 0; i < want; ++i) CPU_SET(cpus[i], &mask);
            ASSERT_EQ(sched_setaffinity(0, sizeof mask, &mask), 0);
            EXPECT_EQ(rm::RasterThreadPool::AllowedCores(), unsigned(want));
            rm::RasterThreadPool pool(0);
            size = pool.Size();
            pool.Run(unsigned(hits.size()), [&](unsigned t) { ++hits[t]; });
        }).join();
        EXPECT_EQ(size, unsigned(want));
        for (std::size_t t = 0; t < hits.size(); ++t) EXPECT_EQ(hits[t], 1) << want << " " << t;
    }
}

}  // namespace
