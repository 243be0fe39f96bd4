#include "system/WorkerPool.h"

#include <chrono>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "system/System.h"

namespace vpg {

namespace {

// Spins until `ready` gives true, for at most about as long as a reader
// takes between two blocks.
template <typename Ready>
void SpinUntil(Ready ready)
{
    constexpr auto kSpin = std::chrono::microseconds(200);
    const auto until = std::chrono::steady_clock::now() + kSpin;
    do {
        for (int i = 0; i < 100; ++i)
            if (ready())
                return;
    } while (std::chrono::steady_clock::now() < until);
}

}  // namespace

WorkerPool::WorkerPool(unsigned threads)
{
    workers_.reserve(threads);
    // Each worker begins on a core other than the caller's. A system that
    // packs new threads onto the core of the thread that made them (as
    // some virtual machines' do) would otherwise have the two take turns
    // on one core while another stays idle, for as long as neither sleeps.
    const int callerCore = os::CurrentCore();
    try {
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this, callerCore] {
                os::LeaveCore(callerCore);
                Work();
            });
    } catch (const std::system_error&) {
        // No more threads to be had: the pool works with those it has.
    } catch (const std::bad_alloc&) {
        // Nor memory for one more.
    }
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    workers_.clear();  // joins
}

void WorkerPool::Start(std::size_t count, const std::function<void(std::size_t)>& task)
{
    if (workers_.empty()) {
        try {
            for (std::size_t i = 0; i < count; ++i)
                task(i);
        } catch (...) {
            failure_ = std::current_exception();
        }
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        next_ = 0;
        count_ = count;
    }
    wake_.notify_all();
}

void WorkerPool::Wait()
{
    std::unique_lock lock(mutex_);
    // The tasks no worker has taken yet run here rather than beside a
    // waiting caller: a worker the system has set aside for a while (the
    // caller's own thread shares the cores) then delays the batch less.
    while (next_ < count_) {
        const std::size_t index = next_++;
        ++running_;
        Run(*task_, index, lock);
        --running_;
    }
    if (!Done()) {
        lock.unlock();
        SpinUntil([this] { return Done(); });
        lock.lock();
    }
    done_.wait(lock, [this] { return Done(); });
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkerPool::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!Startable()) {
            lock.unlock();
            SpinUntil([this] { return Startable(); });
            lock.lock();
        }
        wake_.wait(lock, [this] { return Startable(); });
        if (stopping_)
            return;
        const std::size_t index = next_++;
        const auto* task = task_;
        ++running_;
        Run(*task, index, lock);
        if (--running_ == 0 && next_ == count_)
            done_.notify_one();
    }
}

void WorkerPool::Run(const std::function<void(std::size_t)>& task, std::size_t index,
                     std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    std::exception_ptr failure;
    try {
        task(index);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    // The first failure ends the batch: the tasks not yet handed out are
    // not run, and Wait throws it.
    if (failure && !failure_) {
        failure_ = std::move(failure);
        next_ = count_.load();
    }
}

}  // namespace vpg
