// Test helpers that look into a SQLite file directly, past the code under test: raw queries,
// row counts, a counter of the statements every connection of the process prepares, and a
// lock held on a file as another process's scan would hold it. Test thread only.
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

// Holds a database's write lock from a connection of its own, as a scan of another process
// does while it stores bars, until release() or destruction. Exclusive also keeps readers out
// of a file that is not in WAL mode (in WAL mode it is the plain write lock).
class HeldWriteLock final {
public:
    enum class Kind { Immediate, Exclusive };
    HeldWriteLock(const std::filesystem::path& database, Kind kind);
    ~HeldWriteLock();
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;

    void release();

private:
    void* m_db = nullptr;  // sqlite3*
};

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
