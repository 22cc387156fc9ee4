// Tickers the market-data service refuses by name. One refused ticker makes the service refuse
// its whole batch, which then costs a chain of halving requests before it stands alone; a
// ticker known to be refused is instead asked for on its own beside the rest of its batch. It
// is known once the snapshots isolated it in this scan, or when the last full scan did (the
// history cache keeps that list). Any of the scan's threads.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

class RefusedTickers {
public:
    // More than this many refusals say the service is failing, not naming a few bad tickers:
    // asking each of them on its own would cost more than the halving.
    static constexpr std::size_t MAX_KNOWN = 200;

    void remember(const std::set<std::string>& symbols) {
        if (symbols.size() > MAX_KNOWN) return;
        const std::lock_guard lock(m_mutex);
        m_known.insert(symbols.begin(), symbols.end());
    }
    void refused(const std::string& symbol) {
        const std::lock_guard lock(m_mutex);
        m_known.insert(symbol);
    }
    // Asked for on its own and answered: the service takes it again.
    void answered(const std::string& symbol) {
        const std::lock_guard lock(m_mutex);
        m_known.erase(symbol);
    }

    bool is_known(const std::string& symbol) const {
        const std::lock_guard lock(m_mutex);
        return m_known.count(symbol) != 0;
    }

    // The symbols not known to be refused (in their order), and those that are.
    std::pair<std::vector<std::string>, std::vector<std::string>> separate(
        const std::vector<std::string>& symbols) const {
        std::pair<std::vector<std::string>, std::vector<std::string>> result;
        const std::lock_guard lock(m_mutex);
        for (const std::string& symbol : symbols)
            (m_known.count(symbol) != 0 ? result.second : result.first).push_back(symbol);
        return result;
    }

    // What the next scan starts from: nothing when too many were refused.
    std::set<std::string> known() const {
        const std::lock_guard lock(m_mutex);
        return m_known.size() > MAX_KNOWN ? std::set<std::string>() : m_known;
    }

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_known;
};

}  // namespace corvane
