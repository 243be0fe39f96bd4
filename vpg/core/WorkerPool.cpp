#include "WorkerPool.h"

#include <system_error>

namespace vpg {

WorkerPool::WorkerPool(unsigned threads)
{
    workers_.reserve(threads);
    try {
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the pool works with those it has.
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
        for (std::size_t i = 0; i < count; ++i)
            task(i);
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
        lock.unlock();
        (*task_)(index);
        lock.lock();
        --running_;
    }
    done_.wait(lock, [this] { return next_ == count_ && running_ == 0; });
}

void WorkerPool::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || next_ < count_; });
        if (stopping_)
            return;
        const std::size_t index = next_++;
        const auto* task = task_;
        ++running_;
        lock.unlock();
        (*task)(index);
        lock.lock();
        if (--running_ == 0 && next_ == count_)
            done_.notify_one();
    }
}

}  // namespace vpg
