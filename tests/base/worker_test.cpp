// The worker that runs the background work of a run: order, bound, exceptions, shutdown, and
// the waiting thread that helps.

#include "base/worker.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace bom2eskd;

namespace {

/// A job that holds a worker thread until it is opened.
class Gate {
  public:
    void wait() { opened_.wait(); }
    void open() { promise_.set_value(); }

  private:
    std::promise<void> promise_;
    std::shared_future<void> opened_ = promise_.get_future().share();
};

TEST(Worker, OneThreadRunsTheJobsInTheOrderGiven) {
    std::vector<int> ran;
    std::mutex mutex;
    std::vector<std::future<int>> results;
    {
        Worker worker(1, 4);
        for (int k = 0; k < 50; ++k) {
            results.push_back(worker.enqueue([&, k] {
                const std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(k);
                return k * k;
            }));
        }
        for (int k = 0; k < 50; ++k)
            EXPECT_EQ(results[k].get(), k * k);
    }
    ASSERT_EQ(ran.size(), 50u);
    for (int k = 0; k < 50; ++k)
        EXPECT_EQ(ran[k], k);
}

TEST(Worker, EnqueueWaitsWhileTheQueueIsFull) {
    Worker worker(1, 2);
    Gate gate;
    std::promise<void> taken;
    std::future<void> held = worker.enqueue([&] {
        taken.set_value();
        gate.wait();
    });
    // Once the thread holds the first job, two more fill the queue.
    taken.get_future().wait();
    std::future<int> first = worker.enqueue([] { return 1; });
    std::future<int> second = worker.enqueue([] { return 2; });
    std::atomic<bool> queued{false};
    std::thread producer([&] {
        std::future<int> third = worker.enqueue([] { return 3; });
        queued = true;
        EXPECT_EQ(third.get(), 3);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(queued);  // two jobs wait: the third waits for room
    gate.open();
    producer.join();
    EXPECT_TRUE(queued);
    EXPECT_EQ(first.get(), 1);
    EXPECT_EQ(second.get(), 2);
    held.get();
}

TEST(Worker, AJobsExceptionReachesItsFutureAndTheWorkerGoesOn) {
    Worker worker(2, 8);
    std::future<int> failing = worker.enqueue([]() -> int { throw std::runtime_error("no room"); });
    std::future<std::string> next = worker.enqueue([] { return std::string("done"); });
    try {
        failing.get();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no room");
    }
    EXPECT_EQ(next.get(), "done");
}

TEST(Worker, EndingRunsTheJobsStillWaiting) {
    std::vector<std::future<int>> results;
    Gate gate;
    std::future<void> held;
    {
        Worker worker(1, 16);
        held = worker.enqueue([&] { gate.wait(); });
        for (int k = 0; k < 10; ++k)
            results.push_back(worker.enqueue([k] { return k; }));
        gate.open();
    }
    for (int k = 0; k < 10; ++k) {
        ASSERT_EQ(results[k].wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_EQ(results[k].get(), k);
    }
}

TEST(Worker, AThreadThatWaitsRunsWaitingJobsItself) {
    Worker worker(1, 16);
    Gate gate;
    std::promise<void> taken;
    std::future<void> held = worker.enqueue([&] {
        taken.set_value();
        gate.wait();
    });
    taken.get_future().wait();
    const std::thread::id caller = std::this_thread::get_id();
    std::future<bool> mine =
        worker.enqueue([caller] { return std::this_thread::get_id() == caller; });
    // The worker's one thread is held: the result comes only if the caller runs the job.
    worker.help(mine);
    EXPECT_TRUE(mine.get());
    gate.open();
    held.get();
}

}  // namespace
