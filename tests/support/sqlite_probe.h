// Test helpers that look into a SQLite file directly, past the code under test: raw queries,
// row counts, and a counter of the statements every connection of the process prepares.
// Test thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

// Runs SQL on its own connection; returns every row's columns as text ("NULL" for null).
std::vector<std::vector<std::string>> query_rows(const std::filesystem::path& database, const std::string& sql);
std::string query_text(const std::filesystem::path& database, const std::string& sql);  // first column of first row
void execute_sql(const std::filesystem::path& database, const std::string& sql);

// While alive, records the SQL text of every statement run on any connection opened after
// its creation (recorders may nest; each sees every statement run in its lifetime).
class StatementRecorder final {
public:
    StatementRecorder();
    ~StatementRecorder();
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    std::vector<std::string> statements() const;
    // Statements containing the fragment.
    std::vector<std::string> matching(const std::string& fragment) const;

    void record(const char* sql);  // from the trace callback, under the recorders' lock

private:
    std::vector<std::string> m_statements;
};

}  // namespace corvane::test
