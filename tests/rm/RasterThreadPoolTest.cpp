#include "rm/RasterThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
