/*
 * Checks a pool with one worker thread: tasks run in the order submitted, a throwing task is
 * logged and does not end the worker, and shutdown drops waiting tasks without waiting for the
 * running one. Promises and futures take the place of sleeps, so each wait ends on a known event.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

#include "corvane_pro/utils/worker_pool.h"
#include "support/log_watch.h"

namespace corvane {
namespace {

TEST(SingleWorkerPool, RunsTasksInOrderOnOneThreadOfItsOwn) {
    SingleWorkerPool pool("api-validation");
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::promise<void> done;
    for (int i = 0; i < 5; ++i) {
        pool.submit([&, i] {
            if (i == 2) throw std::runtime_error("a failing task does not stop the worker");
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
            if (i == 4) done.set_value();
        });
    }
    // Set by the last task, so once this returns the vector and set can be read without a lock.
    // Task 2 throws before its push, which leaves 0, 1, 3, 4.
    done.get_future().get();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4}));
    ASSERT_EQ(threads.size(), 1U);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(SingleWorkerPool, ATaskThatThrowsIsLoggedWithItsMessage) {
    test::LogWatch log;
    std::promise<void> done;
    {
        SingleWorkerPool pool("api-validation");
        pool.submit([] { throw std::runtime_error("the keyring went away"); });
        // An int is not a std::exception and has no message, which leads to the "unknown error"
        // line.
        pool.submit([] { throw 42; });
        pool.submit([&] { done.set_value(); });
        done.get_future().get();  // tasks run in order: both failures are logged by now
    }
    const auto lines = log.lines_with("A task on worker api-validation failed: the keyring went away");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("| ERROR |"), std::string::npos) << lines[0];
    EXPECT_EQ(log.lines_with("Traceback: runtime_error: the keyring went away").size(), 1u);
    EXPECT_EQ(log.lines_with("A task on worker api-validation failed with an unknown error").size(), 1u);
}

TEST(SingleWorkerPool, ShutdownDropsQueuedWorkAndDoesNotWaitForTheRunningTask) {
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> finished_future = finished->get_future();
    auto queued_ran = std::make_shared<std::atomic<bool>>(false);
    {
        SingleWorkerPool pool("api-validation");
        pool.submit([&started, released, finished] {
            started.set_value();
            released.wait();
            finished->set_value();
        });
        pool.submit([queued_ran] { queued_ran->store(true); });
        // Without this wait, shutdown could drop the first task while it was still queued.
        started.get_future().get();
        pool.shutdown();
        EXPECT_TRUE(pool.is_shut_down());
        EXPECT_FALSE(pool.submit([queued_ran] { queued_ran->store(true); }));
    }  // the pool is gone while its task still runs
    // Released only after the pool is destroyed, so a destructor that waited for the task would
    // hang the test.
    release.set_value();
    finished_future.get();
    EXPECT_FALSE(queued_ran->load());
}

}  // namespace
}  // namespace corvane
