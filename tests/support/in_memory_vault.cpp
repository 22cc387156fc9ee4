/*
 * Keeps secrets in a map keyed by service and account, and lets a test break or stall access to
 * it. One mutex guards the map, the counters and the faults; a held read waits on m_released with
 * that mutex given up, so writes, removes and the test's own calls go on meanwhile. put() and
 * entry() reach the map past the faults and the counters.
 */
#include "support/in_memory_vault.h"

namespace corvane::test {

// The attempt is counted before the wait, but the fault is looked at only after it, so a fault set
// or cleared while a read is held decides how that read ends.
std::optional<std::string> InMemoryVault::read(const std::string& service, const std::string& account) {
    std::unique_lock lock(m_mutex);
    ++m_reads;
    ++m_waiting;
    m_released.wait(lock, [this] { return !m_holding; });
    --m_waiting;
    if (m_read_fault) throw VaultError(*m_read_fault, m_read_problem);
    const auto found = m_entries.find({service, account});
    if (found == m_entries.end()) return std::nullopt;
    return found->second;
}

void InMemoryVault::write(const std::string& service, const std::string& account, const std::string& secret) {
    const std::lock_guard lock(m_mutex);
    if (m_write_fault) throw VaultError(*m_write_fault, m_write_problem);
    // Reached only when no fault is set, so writes() counts stored secrets rather than attempts,
    // unlike reads().
    ++m_writes;
    m_entries[{service, account}] = secret;
}

void InMemoryVault::remove(const std::string& service, const std::string& account) {
    const std::lock_guard lock(m_mutex);
    if (m_remove_fault) throw VaultError(*m_remove_fault);
    m_entries.erase({service, account});
}

void InMemoryVault::fail_reads(std::optional<std::string> text, VaultProblem problem) {
    const std::lock_guard lock(m_mutex);
    m_read_fault = std::move(text);
    m_read_problem = problem;
}

void InMemoryVault::fail_writes(std::optional<std::string> text, VaultProblem problem) {
    const std::lock_guard lock(m_mutex);
    m_write_fault = std::move(text);
    m_write_problem = problem;
}

void InMemoryVault::fail_removes(std::optional<std::string> text) {
    const std::lock_guard lock(m_mutex);
    m_remove_fault = std::move(text);
}

void InMemoryVault::hold_reads() {
    const std::lock_guard lock(m_mutex);
    m_holding = true;
}

void InMemoryVault::release_reads() {
    {
        const std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    m_released.notify_all();
}

int InMemoryVault::reads_waiting() const {
    const std::lock_guard lock(m_mutex);
    // After a release the woken reads still need the mutex to lower m_waiting, so the count is
    // given as zero as soon as nothing is held.
    return m_holding ? m_waiting : 0;
}

void InMemoryVault::put(const std::string& service, const std::string& account, const std::string& secret) {
    const std::lock_guard lock(m_mutex);
    m_entries[{service, account}] = secret;
}

std::optional<std::string> InMemoryVault::entry(const std::string& service, const std::string& account) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_entries.find({service, account});
    if (found == m_entries.end()) return std::nullopt;
    return found->second;
}

int InMemoryVault::writes() const {
    const std::lock_guard lock(m_mutex);
    return m_writes;
}

int InMemoryVault::reads() const {
    const std::lock_guard lock(m_mutex);
    return m_reads;
}

}  // namespace corvane::test
