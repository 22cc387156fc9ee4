#include "corvane_pro/utils/parallel_for.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace corvane {

namespace {

// More threads than this gain nothing on the loops here: they are bound by memory allocation.
constexpr std::size_t MAX_THREADS = 8;

// The cores this process may run on: a process pinned to a few cores (taskset, a container's
// cpuset) gains nothing from more threads than those.
std::size_t usable_cores() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

}  // namespace

std::size_t parallel_thread_count(std::size_t count, std::size_t min_per_thread) {
    const std::size_t cores = usable_cores();
    const std::size_t by_size = count / std::max<std::size_t>(1, min_per_thread);
    return std::max<std::size_t>(1, std::min({cores, by_size, MAX_THREADS}));
}

void parallel_for(std::size_t count, std::size_t min_per_thread,
                  const std::function<void(std::size_t begin, std::size_t end)>& body) {
    if (count == 0) return;
    const std::size_t threads = parallel_thread_count(count, min_per_thread);
    if (threads == 1) {
        body(0, count);
        return;
    }
    std::vector<std::exception_ptr> failures(threads);
    const auto run = [&](std::size_t part) {
        try {
            body(part * count / threads, (part + 1) * count / threads);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    std::size_t started = 1;
    try {
        for (; started < threads; ++started) helpers.emplace_back(run, started);
    } catch (const std::system_error&) {
        // No more threads to be had: the calling thread does the remaining ranges itself.
    }
    run(0);
    for (std::size_t part = started; part < threads; ++part) run(part);
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace corvane
