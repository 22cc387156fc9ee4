/*
 * Stores secrets in a map keyed by service and account, and throws VaultError from an operation
 * while a fault is set for it. put() and entry() reach the map directly, past both faults and
 * counters.
 */
#include "support/in_memory_vault.h"

namespace corvane::test {

std::optional<std::string> InMemoryVault::read(const std::string& service, const std::string& account) {
    ++m_reads;
    if (m_read_fault) throw VaultError(*m_read_fault, m_read_problem);
    return entry(service, account);
}

void InMemoryVault::write(const std::string& service, const std::string& account, const std::string& secret) {
    if (m_write_fault) throw VaultError(*m_write_fault, m_write_problem);
    // Counted after the fault check, so only successful writes count, whereas read() counts its
    // failures too.
    ++m_writes;
    m_entries[{service, account}] = secret;
}

void InMemoryVault::remove(const std::string& service, const std::string& account) {
    if (m_remove_fault) throw VaultError(*m_remove_fault);
    // Removing an entry that does not exist succeeds and changes nothing.
    m_entries.erase({service, account});
}

void InMemoryVault::put(const std::string& service, const std::string& account, const std::string& secret) {
    m_entries[{service, account}] = secret;
}

std::optional<std::string> InMemoryVault::entry(const std::string& service, const std::string& account) const {
    const auto found = m_entries.find({service, account});
    if (found == m_entries.end()) return std::nullopt;
    return found->second;
}

}  // namespace corvane::test
