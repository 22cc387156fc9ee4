// A vault kept in memory for unit tests, with faults on demand: each operation can be made
// to fail with a given vault text. Test thread only.
#pragma once

#include <map>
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
    void fail_reads(std::optional<std::string> text, VaultProblem problem = VaultProblem::Other) {
        m_read_fault = std::move(text);
        m_read_problem = problem;
    }
    void fail_writes(std::optional<std::string> text, VaultProblem problem = VaultProblem::Other) {
        m_write_fault = std::move(text);
        m_write_problem = problem;
    }
    void fail_removes(std::optional<std::string> text) { m_remove_fault = std::move(text); }

    // Direct access for setting up and checking an entry.
    void put(const std::string& service, const std::string& account, const std::string& secret);
    std::optional<std::string> entry(const std::string& service, const std::string& account) const;
    int writes() const { return m_writes; }
    int reads() const { return m_reads; }  // attempts, failed ones included

private:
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
