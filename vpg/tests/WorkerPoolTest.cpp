// The worker pool's batches when a task fails: memory running out on a
// worker reaches the caller, and the rest of the batch is not begun.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "system/WorkerPool.h"

namespace {

// With workers and without, where the caller's thread runs every task.
class WorkerPoolTest : public testing::TestWithParam<unsigned> {};

TEST_P(WorkerPoolTest, AFailedTaskStopsTheBatchAndWaitThrowsIt)
{
    vpg::WorkerPool pool(GetParam());
    constexpr std::size_t kTasks = 10'000;
    std::atomic<std::size_t> begun{0};
    std::atomic<bool> failed{false};
    // The other tasks end only once the first has failed, so that none
    // could have run the whole batch before it; and then each takes 100 us,
    // so that the rest of the batch would take the others a third of a
    // second: far longer than the failed task's thread, set aside by a busy
    // machine, may take to hand its failure to the pool.
    const std::function<void(std::size_t)> task = [&](std::size_t index) {
        ++begun;
        if (index == 0) {
            failed = true;
            throw std::bad_alloc();
        }
        while (!failed)
            std::this_thread::yield();
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < end) {
        }
    };
    pool.Start(kTasks, task);
    EXPECT_THROW(pool.Wait(), std::bad_alloc);
    EXPECT_LT(begun, kTasks);
    if (pool.Size() == 0) {
        EXPECT_EQ(begun, 1u);
    }

    // The next batch runs whole.
    begun = 0;
    const std::function<void(std::size_t)> count = [&](std::size_t) { ++begun; };
    pool.Start(kTasks, count);
    EXPECT_NO_THROW(pool.Wait());
    EXPECT_EQ(begun, kTasks);
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkerPoolTest, testing::Values(0u, 3u));

#if defined(__linux__)
// A worker begins away from the caller's core but is not kept anywhere:
// each runs with the caller's whole affinity.
TEST(WorkerPoolCoresTest, EachWorkerMayRunWhereverTheCallerMay)
{
    cpu_set_t caller;
    CPU_ZERO(&caller);
    ASSERT_EQ(sched_getaffinity(0, sizeof caller, &caller), 0);
    vpg::WorkerPool pool(3);
    std::mutex mutex;
    std::vector<cpu_set_t> seen;
    // Each task waits for the others, and the caller for all of them
    // before it would run one itself: every worker takes one.
    std::atomic<std::size_t> begun{0};
    const std::function<void(std::size_t)> task = [&](std::size_t) {
        ++begun;
        while (begun < pool.Size())
            std::this_thread::yield();
        cpu_set_t own;
        CPU_ZERO(&own);
        sched_getaffinity(0, sizeof own, &own);
        const std::lock_guard lock(mutex);
        seen.push_back(own);
    };
    pool.Start(pool.Size(), task);
    while (begun < pool.Size())
        std::this_thread::yield();
    pool.Wait();
    ASSERT_EQ(seen.size(), pool.Size());
    for (const cpu_set_t& own : seen)
        EXPECT_TRUE(CPU_EQUAL(&own, &caller));
}
#endif

}  // namespace
