/*
 * Forces thread orderings with gates, atomic counters and futures, so that the job runner and the
 * client pool are checked under contention and not by luck. Jobs go in through add, run on a
 * limited number of lanes, and hand over their outcome or their exception at take, which is called
 * with rising indices. The pool side borrows clients as leases: a lease that goes out of scope
 * frees its client for a waiting borrower. Short timed waits on a future show that a borrower is
 * still held back.
 */
#include "corvane_pro/utils/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/utils/http_client_pool.h"

namespace corvane {
namespace {

// A gate the test opens; jobs wait at it (for at most ten seconds, so a fault cannot hang).
class Gate {
public:
    void open() {
        {
            // The flag changes under the lock, so a waiter cannot test it, miss the notification
            // and then sleep.
            const std::lock_guard guard(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void pass() {
        std::unique_lock guard(m_lock);
        // The predicate covers a gate opened before the wait and spurious wake-ups. A timeout
        // returns just like an opening, so callers cannot tell the two apart.
        m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

TEST(OrderedJobs, OutcomesAreTakenInOrderWhateverFinishedFirst) {
    // One lane is held by job 0, which leaves two for jobs 1 to 3; the window of 8 is wider than
    // the four jobs and holds none back.
    OrderedJobs jobs(3, 8);
    Gate first_may_finish;
    std::vector<int> results(4, 0);
    std::atomic<int> finished{0};
    jobs.add([&] {
        first_may_finish.pass();
        results[0] = 10;
        ++finished;
    });
    for (int i = 1; i < 4; ++i)
        jobs.add([&, i] {
            results[static_cast<std::size_t>(i)] = 10 + i;
            // Job 0 counts itself after the gate, so a count of 3 means that jobs 1 to 3 have
            // stored their results.
            if (++finished == 3) first_may_finish.open();  // the later ones are done first
        });
    for (std::size_t i = 0; i < 4; ++i) {
        jobs.take(i);
        EXPECT_EQ(results[i], 10 + static_cast<int>(i));
    }
    EXPECT_EQ(finished, 4);
}

TEST(OrderedJobs, NoMoreThanTheLanesRunAndNoneStartsPastTheWindow) {
    struct Case {
        std::size_t lanes, window;
        int expected_peak;
    };
    // The peak is the smaller of lanes and window: 4 lanes with a window of 3 give 3.
    for (const Case c : {Case{2, 8, 2}, Case{4, 3, 3}, Case{1, 5, 1}}) {
        OrderedJobs jobs(c.lanes, c.window);
        std::atomic<int> running{0}, peak{0}, started{0};
        Gate release;
        for (int i = 0; i < 12; ++i)
            jobs.add([&] {
                ++started;
                const int now = ++running;
                // A failed exchange reloads seen, so the loop ends once peak holds now or
                // something larger.
                for (int seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
                }
                // Jobs stay in the gate until the expected number run together, which makes the
                // peak certain to be reached, not a matter of timing.
                if (now == c.expected_peak) release.open();
                release.pass();
                --running;
            });
        // With a window of 8, taking job 0 allows at most 0 + 1 + 8 = 9 starts.
        for (std::size_t i = 0; i < 12; ++i) {
            jobs.take(i);
            // Past the window nothing has started: at most `window` beyond the last taken.
            EXPECT_LE(started.load(), static_cast<int>(i + 1 + c.window));
        }
        EXPECT_EQ(peak, c.expected_peak) << c.lanes << "/" << c.window;
    }
}

TEST(OrderedJobs, AFailureComesOutWhereItsJobIsTakenAndJobsMayBeAddedMeanwhile) {
    OrderedJobs jobs(2, 4);
    std::vector<int> order;
    // Two lanes may record at once, so the vector needs its own lock.
    std::mutex lock;
    const auto record = [&](int value) {
        const std::lock_guard guard(lock);
        order.push_back(value);
    };
    jobs.add([&] { record(0); });
    jobs.add([] { throw std::runtime_error("second"); });
    jobs.add([&] { record(2); });
    jobs.take(0);
    jobs.add([&] { record(3); });  // added while the others run
    try {
        jobs.take(1);
        ADD_FAILURE() << "the second job's failure was not passed on";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "second");
    }
    jobs.take(2);
    jobs.take(3);
    // The size alone is compared, because two lanes may finish in either order.
    EXPECT_EQ(order.size(), 3u);
    EXPECT_THROW(jobs.take(1), std::logic_error);  // each outcome once, in order
}

TEST(HttpClientPool, LendsEachClientToOneRequestAtATimeAndReusesIt) {
    std::atomic<int> made{0};
    HttpClientPool pool(
        [&]() -> std::unique_ptr<HttpClient> {
            ++made;
            return make_http_client();
        },
        2);
    // Declared outside the block on purpose: the destructor of a future from std::async waits for
    // its task, and inside the block it would run before the leases are given back, so the task
    // could never finish.
    std::future<HttpClient*> third;
    HttpClient* first = nullptr;
    HttpClient* second = nullptr;
    {
        const HttpClientPool::Lease a = pool.lease();
        const HttpClientPool::Lease b = pool.lease();
        first = &a.client();
        second = &b.client();
        EXPECT_NE(first, second);
        // A third borrower waits until one is given back.
        third = std::async(std::launch::async, [&] {
            const HttpClientPool::Lease lease = pool.lease();
            return &lease.client();
        });
        EXPECT_EQ(third.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    }
    HttpClient* reused = third.get();
    EXPECT_TRUE(reused == first || reused == second);
    EXPECT_EQ(made, 2);
}

TEST(HttpClientPool, ALimitBelowTheCapacityHoldsBorrowersBackUntilItIsRaised) {
    std::atomic<int> made{0};
    HttpClientPool pool(
        [&]() -> std::unique_ptr<HttpClient> {
            ++made;
            return make_http_client();
        },
        3);
    pool.set_limit(1);
    std::promise<void> leased;
    std::future<void> got_one = leased.get_future();
    std::future<void> second;
    {
        const HttpClientPool::Lease first = pool.lease();
        second = std::async(std::launch::async, [&] {
            const HttpClientPool::Lease lease = pool.lease();
            leased.set_value();
        });
        // Two of the three clients could be lent, but the limit allows one.
        EXPECT_EQ(got_one.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        // Raising the limit must wake a borrower that is already waiting, while the first lease is
        // still held; hence a second client is made.
        pool.set_limit(2);
        got_one.wait();
        EXPECT_EQ(made, 2);
    }
    second.get();
    pool.set_limit(0);  // counts as 1
    const HttpClientPool::Lease again = pool.lease();
    EXPECT_LE(made, 2);
}

}  // namespace
}  // namespace corvane
