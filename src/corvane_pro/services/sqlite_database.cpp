/*
 * Opens SQLite databases, runs prepared statements and groups work in transactions, raising SQLite
 * failures as HistoricalBarCacheError except during cleanup. A Statement or Transaction keeps a
 * reference to its Connection, so the Connection must outlive both. Values are bound from index 1,
 * step is called until it returns false, columns are read from index 0 while a row is ready, and a
 * reset comes before the next run.
 */
#include "corvane_pro/services/sqlite_database.h"

#include <sqlite3.h>

#include <cmath>

#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/utils/file_io.h"

namespace corvane::sqlite {

Connection::Connection(const std::filesystem::path& path, Mode mode) {
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(utf8_path(path).c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // The text is copied first because it belongs to the handle.
        const std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw HistoricalBarCacheError(message);
    }
    // The destructor does not run when a constructor throws, so the handle is closed here.
    try {
        execute("PRAGMA busy_timeout = 30000");
        if (mode == Mode::ReadWrite) {
            execute("PRAGMA journal_mode = WAL");
            execute("PRAGMA synchronous = NORMAL");
        }
    } catch (...) {
        sqlite3_close_v2(m_db);
        throw;
    }
}

Connection::~Connection() { sqlite3_close_v2(m_db); }

std::int64_t Connection::changes() const { return sqlite3_changes64(m_db); }

void Connection::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw HistoricalBarCacheError(message);
    }
}

void Connection::checkpoint() {
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) fail();
}

// Call this straight after the failing call: a later SQLite call on the connection can replace the
// message.
void Connection::fail() const { throw HistoricalBarCacheError(sqlite3_errmsg(m_db)); }

Statement::Statement(Connection& connection, std::string_view sql) : m_connection(connection) {
    if (sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
        SQLITE_OK)
        connection.fail();
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

void Statement::bind_text(int index, std::string_view value) {
    if (sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        m_connection.fail();
}

void Statement::bind_static_text(int index, std::string_view value) {
    // SQLite keeps only the pointer here, whereas bind_text has it copy the bytes. After
    // reset_keeping the same memory is read again.
    if (sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC) != SQLITE_OK)
        m_connection.fail();
}

void Statement::bind_real_or_null(int index, double value) {
    const int status =
        std::isnan(value) ? sqlite3_bind_null(m_statement, index) : sqlite3_bind_double(m_statement, index, value);
    if (status != SQLITE_OK) m_connection.fail();
}

void Statement::bind_integer(int index, std::int64_t value) {
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK) m_connection.fail();
}

void Statement::bind_null(int index) {
    if (sqlite3_bind_null(m_statement, index) != SQLITE_OK) m_connection.fail();
}

bool Statement::step() {
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW) return true;
    if (status == SQLITE_DONE) return false;
    m_connection.fail();
}

void Statement::reset() {
    // The returned status repeats the error of the last step, which step has already thrown, so it
    // is ignored.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void Statement::reset_keeping() { sqlite3_reset(m_statement); }

bool Statement::is_null(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

std::string_view Statement::text(int column) const {
    // The bytes belong to SQLite and last until the next step or reset, so copy them to keep them.
    // NULL and empty text both give an empty view; is_null tells them apart.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (data == nullptr) return {};
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
}

double Statement::real_or_missing(int column) const {
    if (is_null(column)) return std::nan("");
    return sqlite3_column_double(m_statement, column);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_statement, column); }

Transaction::Transaction(Connection& connection, Kind kind) : m_connection(connection) {
    m_connection.execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
    // Bypasses execute, since throwing from a destructor would end the program.
    if (m_open) sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    m_connection.execute("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    m_open = false;
}

}  // namespace corvane::sqlite
