// Thin RAII wrappers over the SQLite 3 C API for the bar cache: a connection set up the cache's
// way, prepared statements that take every value through placeholders, and a transaction that
// rolls back unless committed. Objects belong to the thread that created them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace corvane::sqlite {

class Connection final {
public:
    // ReadWrite opens (creating) the file in WAL mode with synchronous NORMAL. ReadOnly opens an
    // existing file as it is: it creates nothing, changes no setting and never takes the write
    // lock. Both wait up to 30 s on a locked database.
    enum class Mode { ReadWrite, ReadOnly };
    explicit Connection(const std::filesystem::path& path, Mode mode = Mode::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    // Runs constant SQL (no outside values).
    void execute(const char* sql);
    // Copies the write-ahead log into the file as far as open readers allow, without waiting.
    void checkpoint();
    // Throws HistoricalBarCacheError with SQLite's message for the last failure.
    [[noreturn]] void fail() const;

private:
    sqlite3* m_db = nullptr;
};

class Statement final {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Placeholders count from 1.
    void bind_text(int index, std::string_view value);
    // The text must stay alive and unchanged until the next bind or reset of this index.
    void bind_static_text(int index, std::string_view value);
    void bind_real_or_null(int index, double value);  // NaN binds NULL
    void bind_integer(int index, std::int64_t value);
    void bind_null(int index);

    bool step();           // true while a row is ready
    void reset();          // ready for new bindings
    void reset_keeping();  // ready to run again with the current bindings

    bool is_null(int column) const;
    std::string_view text(int column) const;
    double real_or_missing(int column) const;  // NaN for NULL
    std::int64_t integer(int column) const;

private:
    Connection& m_connection;
    sqlite3_stmt* m_statement = nullptr;
};

class Transaction final {
public:
    // A write takes the database's write lock at BEGIN (waiting out the busy time-out): a
    // transaction that read first could not wait for it later, and would fail at once with
    // "database is locked" while another process writes.
    enum class Kind { Read, Write };

    explicit Transaction(Connection& connection, Kind kind = Kind::Read);
    ~Transaction();  // rolls back unless committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

}  // namespace corvane::sqlite
