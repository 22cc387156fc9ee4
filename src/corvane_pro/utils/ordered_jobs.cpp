/*
 * Runs queued jobs on worker threads and hands their outcomes back in index order. The threads
 * share one State: add appends an entry, a worker claims the next index, runs the job unlocked and
 * stores the outcome, and take waits for it and moves the window on. One mutex guards the entries
 * and counters, and one condition variable wakes workers and owner alike.
 */
#include "corvane_pro/utils/ordered_jobs.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace corvane {

struct OrderedJobs::State {
    struct Entry {
        Job job;
        bool done = false;
        std::exception_ptr error;
    };

    std::size_t window = 1;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Entry> entries;
    std::size_t next_to_start = 0;
    std::size_t next_to_take = 0;
    bool stopping = false;

    // Needs the lock held. With a window of 2 and nothing taken, jobs 0 and 1 may start; job 2
    // waits until next_to_take is 1, when 2 < 1 + 2.
    bool may_start() const { return next_to_start < entries.size() && next_to_start < next_to_take + window; }

    void work() {
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return stopping || may_start(); });
            // Checked before claiming, so jobs still queued at a stop never run.
            if (stopping) return;
            const std::size_t index = next_to_start++;
            Job job = std::move(entries[index].job);
            guard.unlock();
            std::exception_ptr error;
            try {
                job();
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is kept
                // for take to rethrow.
                error = std::current_exception();
            }
            job = nullptr;  // whatever it holds is released off the lock
            guard.lock();
            // Indexed afresh under the lock, because add may have grown the deque meanwhile.
            entries[index].done = true;
            entries[index].error = error;
            changed.notify_all();
        }
    }
};

OrderedJobs::OrderedJobs(std::size_t lanes, std::size_t window) : m_state(std::make_shared<State>()) {
    m_state->window = window == 0 ? 1 : window;
    for (std::size_t i = 0; i < (lanes == 0 ? 1 : lanes); ++i)
        m_workers.emplace_back([state = m_state] { state->work(); });
}

OrderedJobs::~OrderedJobs() { finish(); }

std::size_t OrderedJobs::add(Job job) {
    const std::lock_guard guard(m_state->lock);
    m_state->entries.push_back({std::move(job), false, nullptr});
    m_state->changed.notify_all();
    return m_state->entries.size() - 1;
}

std::size_t OrderedJobs::size() const {
    const std::lock_guard guard(m_state->lock);
    return m_state->entries.size();
}

void OrderedJobs::take(std::size_t index) {
    State& state = *m_state;
    std::unique_lock guard(state.lock);
    if (index != state.next_to_take || index >= state.entries.size())
        throw std::logic_error("OrderedJobs outcomes are taken once each, in order");
    state.changed.wait(guard, [&] { return state.entries[index].done || state.stopping; });
    if (!state.entries[index].done) throw std::logic_error("OrderedJobs were finished before the outcome was taken");
    // Advanced before the rethrow, so a failed job also moves the window on.
    ++state.next_to_take;
    const std::exception_ptr error = state.entries[index].error;
    state.entries[index].error = nullptr;
    state.changed.notify_all();
    if (error) std::rethrow_exception(error);
}

void OrderedJobs::finish() {
    {
        const std::lock_guard guard(m_state->lock);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    // A joined thread is no longer joinable, so the destructor may follow an explicit finish.
    for (std::thread& worker : m_workers)
        if (worker.joinable()) worker.join();
}

}  // namespace corvane
