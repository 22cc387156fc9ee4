// Stores downloaded bar batches into the bar cache on a thread of its own, in the order they
// are handed over, so the history synchronisation can fetch the next batch (or wait out the
// request pacing) while the last one is written, all on one connection and one transaction per
// batch. One owner thread feeds it; the cache's own operations open connections of their own,
// so it may be read on the owner's thread meanwhile.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "corvane_pro/services/historical_bar_cache.h"

namespace corvane {

class BackgroundBarStore final {
public:
    // At most `max_pending` batches wait to be written; a further hand-over waits for room,
    // which bounds the memory held by batches not yet written.
    BackgroundBarStore(const HistoricalBarCache& cache, std::string feed, std::size_t max_pending = 4);
    // Writes what is still waiting (bars already downloaded are kept, as a store in line would
    // have kept them) and finishes a checkpoint finish() asked for, then ends the thread. Never
    // throws: a failure then is only dropped.
    ~BackgroundBarStore();
    BackgroundBarStore(const BackgroundBarStore&) = delete;
    BackgroundBarStore& operator=(const BackgroundBarStore&) = delete;

    // Queues a batch; `stored`, when given, is called on the store's thread once the batch is
    // committed (before finish() can return). Rethrows the error of a store that failed earlier
    // (as the cache threw it); after a failure nothing more is written.
    void submit(BarHistory bars, std::function<void()> stored = {});
    // Waits until every queued batch is written; the number of bar records written in all.
    // Rethrows the first store failure. The store's thread then copies the write-ahead log
    // into the file, which the destructor waits for.
    std::size_t finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace corvane
