// The symbol rules every part of the live scanner shares: which texts are plain stock symbols
// and how a symbol list is cut into request batches. Pure functions; any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace corvane {

// True for a non-empty text of at most 6 ASCII letters, digits, "." or "-" (BRK.B, BF-B).
bool plain_symbol(std::string_view text);

// Consecutive slices of at most `size` items, in order; the last may be shorter; an empty
// list gives none. A size of 0 is an invalid argument.
template <typename T>
std::vector<std::vector<T>> symbol_batches(const std::vector<T>& items, std::size_t size) {
    if (size == 0) throw std::invalid_argument("Batch size must be at least 1.");
    std::vector<std::vector<T>> slices;
    for (std::size_t start = 0; start < items.size(); start += size) {
        const std::size_t end = std::min(items.size(), start + size);
        slices.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                            items.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return slices;
}

}  // namespace corvane
