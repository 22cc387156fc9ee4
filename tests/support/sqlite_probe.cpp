/*
 * Reads, changes, locks and watches SQLite databases from a test, with a separate connection for
 * each query, change or held lock. Watching rests on a hook that SQLite runs for each connection
 * the process opens: it installs a trace callback, which hands the SQL text to the recorders
 * listed in g_recorders. Once the hook is registered, the connections of query_rows() and
 * execute_sql() are traced too, so a test's own probes appear among the recorded statements.
 */
#include "support/sqlite_probe.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace corvane::test {

namespace {

// Guards the recorder list, the flag and the recorders' statements, because the trace callback
// runs on whichever thread runs the statement.
std::mutex g_mutex;
std::vector<StatementRecorder*> g_recorders;  // the live ones
bool g_extension_registered = false;

int on_trace(unsigned, void*, void* statement, void*) {
    std::lock_guard lock(g_mutex);
    // This is the text as it was prepared, with placeholders in place of bound values, so a
    // fragment given to matching() must not count on those values.
    if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement))) {
        for (StatementRecorder* recorder : g_recorders) recorder->record(sql);
    }
    return 0;
}

int attach_tracer(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, on_trace, nullptr);
    return SQLITE_OK;
}

struct Database {
    explicit Database(const std::filesystem::path& path) {
        if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Database() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

}  // namespace

std::vector<std::vector<std::string>> query_rows(const std::filesystem::path& database, const std::string& sql) {
    Database handle(database);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle.db));
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            // A stored text "NULL" therefore looks the same as a real null.
            row.emplace_back(text == nullptr ? "NULL" : text);
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

std::string query_text(const std::filesystem::path& database, const std::string& sql) {
    const auto rows = query_rows(database, sql);
    if (rows.empty() || rows.front().empty()) return {};
    return rows.front().front();
}

void execute_sql(const std::filesystem::path& database, const std::string& sql) {
    Database handle(database);
    char* error = nullptr;
    if (sqlite3_exec(handle.db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "SQL failed";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

HeldWriteLock::HeldWriteLock(const std::filesystem::path& database, Kind kind) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.string().c_str(), &db) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close; a failed open
        // can still leave a handle to close.
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    m_db = db;
    const char* begin = kind == Kind::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
    // A write, so that the lock is surely taken (not only asked for) before the constructor ends.
    for (const char* sql : {begin, "INSERT OR REPLACE INTO schema_meta(key, value) VALUES('held_by_test', 'yes')"}) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            // No destructor runs when a constructor throws, so the connection is closed here.
            release();
            throw std::runtime_error(message);
        }
    }
}

HeldWriteLock::~HeldWriteLock() { release(); }

void HeldWriteLock::release() {
    auto* db = static_cast<sqlite3*>(m_db);
    // Lets the destructor run after a test has already called release().
    if (db == nullptr) return;
    // Also undoes the constructor's held_by_test row, so it never becomes part of the data.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    m_db = nullptr;
}

StatementRecorder::StatementRecorder() {
    std::lock_guard lock(g_mutex);
    g_recorders.push_back(this);
    // The hook stays registered when recorders go away, so a later recorder also sees connections
    // opened since the first one was made.
    if (!g_extension_registered) {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(attach_tracer));
        g_extension_registered = true;
    }
}

StatementRecorder::~StatementRecorder() {
    std::lock_guard lock(g_mutex);
    g_recorders.erase(std::find(g_recorders.begin(), g_recorders.end(), this));
}

void StatementRecorder::record(const char* sql) { m_statements.emplace_back(sql); }

std::vector<std::string> StatementRecorder::statements() const {
    std::lock_guard lock(g_mutex);
    return m_statements;
}

std::vector<std::string> StatementRecorder::matching(const std::string& fragment) const {
    std::vector<std::string> found;
    // statements() locks and returns a copy; holding g_mutex here as well would deadlock, since it
    // is not recursive.
    for (const auto& sql : statements())
        if (sql.find(fragment) != std::string::npos) found.push_back(sql);
    return found;
}

}  // namespace corvane::test
