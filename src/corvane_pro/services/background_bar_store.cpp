#include "corvane_pro/services/background_bar_store.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace corvane {

struct BackgroundBarStore::State {
    // Held by reference, so the cache must outlive the store, including the writes made while the
    // destructor waits.
    const HistoricalBarCache& cache;
    const std::string feed;
    const std::size_t max_pending;

    std::mutex lock;
    std::condition_variable changed;
    struct Batch {
        BarHistory bars;
        std::function<void()> stored;
    };
    std::deque<Batch> pending;
    bool writing = false;  // a batch has been taken off the queue and is being written
    bool checkpoint_wanted = false;
    bool closing = false;
    std::exception_ptr failure;
    std::size_t records = 0;
    std::thread thread;

    State(const HistoricalBarCache& c, std::string f, std::size_t m) : cache(c), feed(std::move(f)), max_pending(m) {}

    void run() {
        // One connection for every batch, opened and closed on this thread.
        BarCacheWriter writer(cache);
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return closing || checkpoint_wanted || !pending.empty(); });
            if (pending.empty() && checkpoint_wanted) {
                guard.unlock();
                try {
                    writer.checkpoint();
                } catch (...) {
                    // What was committed stays in the log, which the next checkpoint copies.
                }
                guard.lock();
                checkpoint_wanted = false;
                changed.notify_all();
                continue;
            }
            if (pending.empty()) return;  // closing, and everything is written
            Batch batch = std::move(pending.front());
            pending.pop_front();
            writing = true;
            changed.notify_all();
            guard.unlock();
            std::size_t written = 0;
            std::exception_ptr error;
            try {
                written = writer.store(feed, batch.bars);
                if (batch.stored) batch.stored();
            } catch (...) {
                error = std::current_exception();
            }
            batch = {};  // freed off the lock
            guard.lock();
            writing = false;
            records += written;
            if (error && !failure) failure = error;
            if (failure) pending.clear();  // a failing database is not written to again
            changed.notify_all();
        }
    }

    void rethrow_failure() const {
        if (failure) std::rethrow_exception(failure);
    }
};

// A limit of 0 is raised to 1, since with 0 submit would never find room.
BackgroundBarStore::BackgroundBarStore(const HistoricalBarCache& cache, std::string feed, std::size_t max_pending)
    : m_state(std::make_unique<State>(cache, std::move(feed), max_pending == 0 ? 1 : max_pending)) {
    m_state->thread = std::thread([state = m_state.get()] { state->run(); });
}

BackgroundBarStore::~BackgroundBarStore() {
    {
        const std::lock_guard guard(m_state->lock);
        m_state->closing = true;
    }
    m_state->changed.notify_all();
    // Joined after the lock is released, because the worker needs it to drain the queue and
    // return.
    m_state->thread.join();
}

void BackgroundBarStore::submit(BarHistory bars, std::function<void()> stored) {
    State& state = *m_state;
    std::unique_lock guard(state.lock);
    state.changed.wait(guard, [&] { return state.failure || state.pending.size() < state.max_pending; });
    state.rethrow_failure();
    state.pending.push_back({std::move(bars), std::move(stored)});
    state.changed.notify_all();
}

std::size_t BackgroundBarStore::finish() {
    State& state = *m_state;
    std::unique_lock guard(state.lock);
    // A failure is recorded when its write ends and clears the queue, so either way nothing is
    // being written when this returns. The checkpoint then runs while the owner reads on.
    state.checkpoint_wanted = true;
    state.changed.notify_all();
    state.changed.wait(guard, [&] { return state.failure || (state.pending.empty() && !state.writing); });
    state.rethrow_failure();
    return state.records;
}

}  // namespace corvane
