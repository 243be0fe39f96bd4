// A fixed set of threads for the readers and the dump: started once for a
// whole file, they run one batch of tasks at a time while the caller reads
// or writes on. A thread that waits spins a little before it sleeps: the
// gaps between batches are short. The workers are not kept to cores: the
// system moves them off a core that other work has taken, which on a
// shared machine gains more than keeping them apart does. Each only begins
// on a core other than the caller's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vpg {

class WorkerPool {
public:
    // Up to `threads` workers; fewer when the system gives no more.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned Size() const { return static_cast<unsigned>(workers_.size()); }
    // Runs task(0) to task(count - 1) on the workers and returns at once;
    // without workers, runs them here. `task` lives until Wait. A task that
    // throws (std::bad_alloc, when memory runs out) fails the batch: no task
    // begins after it, and Wait throws what it threw.
    void Start(std::size_t count, const std::function<void(std::size_t)>& task);
    // Returns once every task of the last Start has run, running those no
    // worker has begun yet on the caller's thread; throws the failure of
    // the first task that threw.
    void Wait();

private:
    void Work();
    // Runs one task with the mutex, which `lock` holds, let go meanwhile.
    void Run(const std::function<void(std::size_t)>& task, std::size_t index,
             std::unique_lock<std::mutex>& lock);
    bool Startable() const { return stopping_ || next_ < count_; }
    bool Done() const { return next_ == count_ && running_ == 0; }

    std::mutex mutex_;
    std::condition_variable wake_;  // a batch to run, or the end
    std::condition_variable done_;  // the batch has run
    const std::function<void(std::size_t)>* task_ = nullptr;
    // Changed under the mutex only; atomic so that a thread may look at
    // them while it spins, without it.
    std::atomic<std::size_t> next_ = 0;     // the next task to hand out
    std::atomic<std::size_t> count_ = 0;    // tasks in the batch
    std::atomic<std::size_t> running_ = 0;  // tasks handed out and not yet done
    std::atomic<bool> stopping_ = false;
    std::exception_ptr failure_;         // of the batch, until Wait throws it
    std::vector<std::jthread> workers_;  // last, so that they stop before the rest goes
};

}  // namespace vpg
