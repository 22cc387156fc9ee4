// A vault kept in memory for unit tests, with faults on demand: each operation can be made
// to fail with a given vault text, and reads can be held (a keyring that does not answer)
// until released. Any thread: the program reads its vault off the GUI thread.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "corvane_pro/security/secret_vault.h"

namespace corvane::test {

class InMemoryVault final : public SecretVault {
public:
    std::optional<std::string> read(const std::string& service, const std::string& account) override;
    void write(const std::string& service, const std::string& account, const std::string& secret) override;
    void remove(const std::string& service, const std::string& account) override;

    // A fault stays until it is cleared with nullopt; `problem` is the kind of trouble reported.
    void fail_reads(std::optional<std::string> text, VaultProblem problem = VaultProblem::Other);
    void fail_writes(std::optional<std::string> text, VaultProblem problem = VaultProblem::Other);
    void fail_removes(std::optional<std::string> text);
    // From hold_reads() on, every read waits inside the vault until release_reads().
    void hold_reads();
    void release_reads();
    int reads_waiting() const;  // reads inside the vault waiting for release_reads()

    // Direct access for setting up and checking an entry.
    void put(const std::string& service, const std::string& account, const std::string& secret);
    std::optional<std::string> entry(const std::string& service, const std::string& account) const;
    int writes() const;
    int reads() const;  // attempts, failed ones included

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_holding = false;
    int m_waiting = 0;
    std::map<std::pair<std::string, std::string>, std::string> m_entries;
    std::optional<std::string> m_read_fault;
    std::optional<std::string> m_write_fault;
    std::optional<std::string> m_remove_fault;
    VaultProblem m_read_problem = VaultProblem::Other;
    VaultProblem m_write_problem = VaultProblem::Other;
    int m_writes = 0;
    int m_reads = 0;
};

}  // namespace corvane::test
