// The worker pool's batches when a task fails: memory running out on a
// worker reaches the caller, and the rest of the batch is not begun.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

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

}  // namespace
