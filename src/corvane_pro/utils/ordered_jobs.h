// Runs jobs on a few worker threads while their owner takes the outcomes in the order the
// jobs were added, as if they had run one after another: at most `lanes` jobs run at once,
// and none starts more than `window` places ahead of the next outcome to be taken, which
// bounds the results waiting to be taken. Jobs may be added while others run. The owner's
// thread adds and takes; jobs run on the workers and keep their own results.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace corvane {

class OrderedJobs final {
public:
    using Job = std::function<void()>;

    // `lanes` and `window` below 1 count as 1; a window narrower than the lanes leaves lanes idle.
    OrderedJobs(std::size_t lanes, std::size_t window);
    ~OrderedJobs();  // finish()
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    // Queues a job; its index is the number of jobs added before it.
    std::size_t add(Job job);
    std::size_t size() const;
    // Waits until the job has run and rethrows what it threw. Outcomes are taken once each,
    // in index order; taking one lets the next job past the window start.
    void take(std::size_t index);
    // Lets no further job start and waits for the running ones. Untaken outcomes are dropped.
    void finish();

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::vector<std::thread> m_workers;
};

}  // namespace corvane
