/*
 * Runs queued jobs on a fixed set of threads, with one mutex guarding the queue and the stop flag.
 * push() waits on taken_ for room and signals added_; serve() and runOne() take the oldest job and
 * signal taken_.
 */
#include "base/worker.h"

#include <algorithm>

namespace bom2eskd {

// A bound of 0 is raised to 1, since push() would otherwise wait forever for a size below 0.
Worker::Worker(int threads, size_t bound) : bound_(std::max<size_t>(bound, 1)) {
    for (int t = 0; t < std::max(threads, 1); ++t)
        threads_.emplace_back([this] { serve(); });
}

Worker::~Worker() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    added_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void Worker::push(std::function<void()> job) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        taken_.wait(lock, [this] { return waiting_.size() < bound_; });
        waiting_.push_back(std::move(job));
    }
    added_.notify_one();
}

bool Worker::runOne() {
    std::function<void()> job;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty())
            return false;
        job = std::move(waiting_.front());
        waiting_.pop_front();
    }
    taken_.notify_one();
    // Run outside the lock, so that other threads can queue and take jobs meanwhile.
    job();
    return true;
}

void Worker::serve() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Once stopping_ is set the wait no longer blocks, and the thread leaves only when the
            // queue is empty.
            added_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // The jobs still waiting when the worker ends are run: their futures get results.
            if (waiting_.empty())
                return;
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        taken_.notify_one();
        job();
    }
}

}  // namespace bom2eskd
