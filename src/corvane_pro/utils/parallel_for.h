// Shares a loop over independent items out among the machine's cores: for work such as
// scoring thousands of rows, where every item is a pure function of its own input and the
// result must not depend on how the items were divided. The caller's thread takes part and
// the call returns only when every item is done. Any thread.
#pragma once

#include <cstddef>
#include <functional>

namespace corvane {

// Calls body(begin, end) for contiguous ranges covering [0, count), one range per thread, with
// at least `min_per_thread` items in each range (small loops stay on the calling thread). If
// ranges fail, the error of the lowest range is rethrown once all have finished; a body that
// stops at its own first failure therefore reports the failure of the lowest item, as a plain
// loop would.
void parallel_for(std::size_t count, std::size_t min_per_thread,
                  const std::function<void(std::size_t begin, std::size_t end)>& body);

// How many threads parallel_for would use for `count` items.
std::size_t parallel_thread_count(std::size_t count, std::size_t min_per_thread);

}  // namespace corvane
