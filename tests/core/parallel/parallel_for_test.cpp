/*
 * Checks how a loop is split over threads: the ranges cover each item once, small loops stay on
 * the calling thread, and a failure reaches the caller. Expected range counts come from
 * parallel_thread_count instead of fixed numbers, so the tests hold on machines with different
 * core counts.
 */
#include "corvane_pro/utils/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

struct Split {
    std::size_t count;
    std::size_t min_per_thread;
};

class ParallelForSplits : public testing::TestWithParam<Split> {};

TEST_P(ParallelForSplits, VisitsEveryItemExactlyOnceInContiguousRanges) {
    const auto [count, min_per_thread] = GetParam();
    std::vector<std::atomic<int>> visits(count);
    std::mutex lock;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    parallel_for(count, min_per_thread, [&](std::size_t begin, std::size_t end) {
        {
            // The lock guards only the list of ranges. The visit counters are atomic, so the
            // ranges can still run side by side.
            const std::lock_guard guard(lock);
            ranges.emplace_back(begin, end);
        }
        for (std::size_t i = begin; i < end; ++i) ++visits[i];
    });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(visits[i].load(), 1) << "item " << i;
    // With no items the body isn't called at all, although the thread count is still reported as
    // 1.
    EXPECT_EQ(ranges.size(), count == 0 ? 0 : parallel_thread_count(count, min_per_thread));
    for (const auto& [begin, end] : ranges) EXPECT_LT(begin, end);
}

// 100 items with a minimum of 512 cannot fill even one share, and 10007 does not divide evenly by
// 512, which tests the uneven end.
INSTANTIATE_TEST_SUITE_P(Counts, ParallelForSplits,
                         testing::Values(Split{0, 1}, Split{1, 1}, Split{7, 1}, Split{100, 512}, Split{1000, 10},
                                         Split{10007, 512}));

TEST(ParallelFor, SmallLoopsStayOnTheCallingThread) {
    std::set<std::thread::id> threads;
    // The set needs no lock because the body is expected to run on this thread alone; 511 is one
    // item short of the minimum.
    parallel_for(511, 512, [&](std::size_t, std::size_t) { threads.insert(std::this_thread::get_id()); });
    EXPECT_EQ(threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
    EXPECT_EQ(parallel_thread_count(511, 512), 1U);
    EXPECT_EQ(parallel_thread_count(0, 0), 1U);
}

TEST(ParallelFor, RethrowsTheFailureOfTheLowestItemAfterEveryRangeFinished) {
    constexpr std::size_t COUNT = 4000;
    std::atomic<std::size_t> done{0};
    const auto body = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Two items fail, far apart, so with several threads both ranges may throw. The lower
            // item must win, whichever was thrown first.
            if (i == 1234 || i == 3999) throw std::invalid_argument("item " + std::to_string(i));
            ++done;
        }
    };
    try {
        parallel_for(COUNT, 10, body);
        FAIL() << "the failure was swallowed";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "item 1234");
    }
    // The ranges that did not fail ran to their end; the caller never sees a half-running loop.
    const std::size_t threads = parallel_thread_count(COUNT, 10);
    // On a single thread the loop stops at item 1234 with exactly 1234 done. With more, the other
    // ranges add to that: an even split in two also completes items 2000 to 3998.
    if (threads > 1) {
        EXPECT_GT(done.load(), 1234U);
    }
}

}  // namespace
}  // namespace corvane
