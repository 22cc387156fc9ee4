// Splitting a batch the service refused for one of its symbols: both halves are loaded at
// once, so isolating a refused ticker costs the depth of the halving, not every node of it;
// and a batch with tickers already known to be refused is loaded beside each of them alone.
// Each half's requests still take their turn for the scan's clients and request window.
// Called on any of the scan's threads.
#pragma once

#include <cstddef>
#include <exception>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// A batch of this many symbols or fewer is not split further: its failure is its symbols' own.
inline constexpr std::size_t MIN_BATCH_SPLIT = 1;

// The results of `load` on the first half of the symbols (the smaller one when the count is
// odd) and on the rest. When the first half fails, that failure is passed on, as it would be
// had the halves been loaded one after the other; otherwise the second half's.
template <typename Load>
auto on_both_halves(const std::vector<std::string>& symbols, const Load& load) {
    const auto middle = static_cast<std::ptrdiff_t>(symbols.size() / 2);
    const std::vector<std::string> first_half(symbols.begin(), symbols.begin() + middle);
    const std::vector<std::string> second_half(symbols.begin() + middle, symbols.end());
    auto later = std::async(std::launch::async, [&] { return load(second_half); });
    using Result = decltype(load(first_half));
    Result first;
    try {
        first = load(first_half);
    } catch (...) {
        later.wait();
        throw;
    }
    Result second = later.get();
    return std::pair<Result, Result>(std::move(first), std::move(second));
}

// The results of `load` on the rest of a batch and on each of the `alone` symbols by itself,
// all loaded at once. Every load ends before a failure is passed on: the rest's first, then
// the first of the others in their order.
template <typename Load>
auto on_rest_and_each(const std::vector<std::string>& rest, const std::vector<std::string>& alone, const Load& load) {
    using Result = decltype(load(rest));
    std::vector<std::future<Result>> singles;
    for (const std::string& symbol : alone)
        singles.push_back(std::async(std::launch::async, [&load, symbol] { return load({symbol}); }));
    std::pair<Result, std::vector<Result>> results;
    std::exception_ptr failure;
    try {
        if (!rest.empty()) results.first = load(rest);
    } catch (...) {
        failure = std::current_exception();
    }
    for (std::future<Result>& single : singles) {
        try {
            results.second.push_back(single.get());
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    return results;
}

}  // namespace corvane
