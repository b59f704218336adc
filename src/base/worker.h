#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace bom2eskd {

/// The one way the program runs work beside the run's thread: a few threads that take jobs
/// from a bounded queue in the order given. enqueue(job) returns the future of the job's
/// result (or of the exception it threw). A job must not write a file or the run log: it
/// computes a value, and the run's thread does what follows with it. Made by the driver for a
/// run; everything a job reads must outlive its future's get().
class Worker {
  public:
    /// `threads` threads (at least one), and at most `bound` jobs waiting to be taken.
    Worker(int threads, size_t bound);
    /// Runs the jobs still waiting, then ends the threads.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// Queues a job, waiting while `bound` jobs wait already, and returns its future.
    template <class Job>
    std::future<std::invoke_result_t<Job&>> enqueue(Job job) {
        using Result = std::invoke_result_t<Job&>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> result = task->get_future();
        push([task] { (*task)(); });
        return result;
    }

    /// Runs the oldest waiting job on the calling thread, so that a thread that would wait
    /// for a result helps instead; false when no job was waiting.
    bool runOne();

    /// Waits for the future's result, running waiting jobs meanwhile (see runOne()).
    template <class Result>
    void help(const std::future<Result>& future) {
        while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            if (!runOne())
                future.wait();
        }
    }

  private:
    void push(std::function<void()> job);
    /// A thread of the worker: takes and runs jobs until the worker ends.
    void serve();

    const size_t bound_;
    std::deque<std::function<void()>> waiting_;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable added_;
    std::condition_variable taken_;
    std::vector<std::thread> threads_;
};

}  // namespace bom2eskd
