// A store that dies half-way (power cut, killed process) must leave a database that opens and
// holds all or none of that batch, and every batch committed before it. The child process
// writes through a SQLite file layer that freezes it at a chosen write to the write-ahead log
// (or to the database file, as a checkpoint writes it); the parent then kills it for real.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <filesystem>
#include <vector>

#include "corvane_pro/services/background_bar_store.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "support/sqlite_probe.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// --- the freezing file layer, used only inside the child --------------------------------------

struct FreezeFile {
    // Must stay the first member: SQLite only knows a sqlite3_file pointer, and the callbacks cast
    // that pointer back to FreezeFile.
    sqlite3_file base;
    sqlite3_file* real;
    bool wal;
};

sqlite3_vfs* g_real_vfs = nullptr;
sqlite3_vfs g_freeze_vfs;
sqlite3_io_methods g_freeze_methods;
long g_freeze_at = -1;  // write number (counted once armed) that freezes the process; -1: never
long g_wal_writes = 0;
long g_armed_after_commits = 0;  // commits written to the log before the writes are counted
long g_commits = 0;
bool g_skip_next = false;        // the page of the commit that armed the count
bool g_freeze_database = false;  // count writes to the database file instead of the log
int g_signal_fd = -1;

constexpr int WAL_HEADER_BYTES = 32;
constexpr int WAL_FRAME_HEADER_BYTES = 24;

// A frame header of the log whose "database size after commit" field is set.
bool is_commit_header(const void* data, int amount, sqlite3_int64 offset) {
    if (amount != WAL_FRAME_HEADER_BYTES || offset < WAL_HEADER_BYTES) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

bool counts_write(const FreezeFile& file, const void* data, int amount, sqlite3_int64 offset) {
    if (file.wal && is_commit_header(data, amount, offset) && ++g_commits == g_armed_after_commits) {
        g_skip_next = true;
        return false;
    }
    if (file.wal && g_skip_next) {
        g_skip_next = false;
        return false;
    }
    return g_freeze_at >= 0 && g_commits >= g_armed_after_commits && file.wal != g_freeze_database;
}

sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<FreezeFile*>(file)->real; }

int freeze_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    auto* self = reinterpret_cast<FreezeFile*>(file);
    if (counts_write(*self, data, amount, offset) && ++g_wal_writes == g_freeze_at) {
        const char frozen = 'F';
        (void)!write(g_signal_fd, &frozen, 1);
        for (;;) pause();  // the parent kills us here, before this write reaches the file
    }
    return self->real->pMethods->xWrite(self->real, data, amount, offset);
}

int freeze_close(sqlite3_file* file) { return real_of(file)->pMethods->xClose(real_of(file)); }
int freeze_read(sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
    return real_of(f)->pMethods->xRead(real_of(f), d, n, o);
}
int freeze_truncate(sqlite3_file* f, sqlite3_int64 s) { return real_of(f)->pMethods->xTruncate(real_of(f), s); }
int freeze_sync(sqlite3_file* f, int flags) { return real_of(f)->pMethods->xSync(real_of(f), flags); }
int freeze_size(sqlite3_file* f, sqlite3_int64* s) { return real_of(f)->pMethods->xFileSize(real_of(f), s); }
int freeze_lock(sqlite3_file* f, int l) { return real_of(f)->pMethods->xLock(real_of(f), l); }
int freeze_unlock(sqlite3_file* f, int l) { return real_of(f)->pMethods->xUnlock(real_of(f), l); }
int freeze_reserved(sqlite3_file* f, int* r) { return real_of(f)->pMethods->xCheckReservedLock(real_of(f), r); }
int freeze_control(sqlite3_file* f, int op, void* a) { return real_of(f)->pMethods->xFileControl(real_of(f), op, a); }
int freeze_sector(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int freeze_device(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
int freeze_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, p);
}
int freeze_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void freeze_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int freeze_shm_unmap(sqlite3_file* f, int remove) { return real_of(f)->pMethods->xShmUnmap(real_of(f), remove); }

int freeze_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* self = reinterpret_cast<FreezeFile*>(file);
    // The real file object lives directly behind this struct, in the extra room requested through
    // szOsFile.
    self->real = reinterpret_cast<sqlite3_file*>(self + 1);
    self->wal = (flags & SQLITE_OPEN_WAL) != 0;
    const int status = g_real_vfs->xOpen(g_real_vfs, name, self->real, flags, out_flags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Following the real
    // file's state avoids closing something that was never opened.
    self->base.pMethods = self->real->pMethods != nullptr ? &g_freeze_methods : nullptr;
    return status;
}

void install_freezing_file_layer() {
    g_real_vfs = sqlite3_vfs_find(nullptr);
    // Starts from a copy of the default layer, so deleting files, checking access and the clock
    // keep working unchanged. Only the name, the file size and the open call are replaced.
    g_freeze_vfs = *g_real_vfs;
    g_freeze_vfs.zName = "freeze";
    // Leaves space for both objects; without the added size the real layer would write past the
    // end of the allocation.
    g_freeze_vfs.szOsFile = static_cast<int>(sizeof(FreezeFile)) + g_real_vfs->szOsFile;
    g_freeze_vfs.xOpen = freeze_open;
    std::memset(&g_freeze_methods, 0, sizeof g_freeze_methods);
    g_freeze_methods.iVersion = 2;  // no memory-mapped I/O: every page goes through xWrite
    g_freeze_methods.xClose = freeze_close;
    g_freeze_methods.xRead = freeze_read;
    g_freeze_methods.xWrite = freeze_write;
    g_freeze_methods.xTruncate = freeze_truncate;
    g_freeze_methods.xSync = freeze_sync;
    g_freeze_methods.xFileSize = freeze_size;
    g_freeze_methods.xLock = freeze_lock;
    g_freeze_methods.xUnlock = freeze_unlock;
    g_freeze_methods.xCheckReservedLock = freeze_reserved;
    g_freeze_methods.xFileControl = freeze_control;
    g_freeze_methods.xSectorSize = freeze_sector;
    g_freeze_methods.xDeviceCharacteristics = freeze_device;
    g_freeze_methods.xShmMap = freeze_shm_map;
    g_freeze_methods.xShmLock = freeze_shm_lock;
    g_freeze_methods.xShmBarrier = freeze_shm_barrier;
    g_freeze_methods.xShmUnmap = freeze_shm_unmap;
    // The 1 makes this the default layer, so a cache that names no layer goes through it. It must
    // be registered before the child opens its database.
    sqlite3_vfs_register(&g_freeze_vfs, 1);
}

// --- the batches ------------------------------------------------------------------------------

BarHistory batch(const std::string& prefix, int symbols, int days) {
    BarHistory bars;
    for (int s = 0; s < symbols; ++s) {
        BarSeries& series = bars[prefix + std::to_string(s)];
        for (int d = 0; d < days; ++d) {
            DailyBar bar;
            // Starting at 100000 keeps the numbers at six digits, so text order matches day order
            // and times do not repeat within a symbol.
            bar.t = BarTime("T" + std::to_string(100000 + d));
            bar.o = bar.h = bar.l = bar.c = 10.0 + d;
            bar.v = 1000.0 * d;
            bar.n = d;
            bar.vw = 10.5 + d;
            series.push_back(bar);
        }
    }
    return bars;
}

// Has to match the first batch stored in run_child: 10 symbols with 100 days each, 1000 rows.
constexpr int FIRST_ROWS = 10 * 100;
constexpr int SECOND_SYMBOLS = 40;
constexpr int SECOND_DAYS = 1000;

// Child: stores the first batch, reports it, then stores the second with the freeze armed.
[[noreturn]] void run_child(const std::filesystem::path& file, long freeze_at, int signal_fd) {
    g_signal_fd = signal_fd;
    install_freezing_file_layer();
    try {
        // Opened only after the file layer is installed; an earlier connection would write past
        // the freeze.
        const HistoricalBarCache cache(file);
        cache.store("sip", batch("A", 10, 100));
        const BarHistory second = batch("B", SECOND_SYMBOLS, SECOND_DAYS);
        const char stored = 'A';
        (void)!write(signal_fd, &stored, 1);
        // Reset before arming, so that write number 1 is the first log write of the second batch.
        g_wal_writes = 0;
        g_freeze_at = freeze_at;
        cache.store("sip", second);
        const char done = 'D';
        (void)!write(signal_fd, &done, 1);
        for (;;) pause();  // killed after the batch was committed
    } catch (...) {
        // Leaves without running exit handlers copied from the parent's test process. The pipe
        // then closes, and the parent's read returns 0 and fails its assertion.
        _exit(3);
    }
}

// A child process running `body` with the write end of a pipe, over which it tells how far
// it got, one character at a time, until the test kills it. A child still alive when this goes
// is killed then, so a failed assertion leaves no process behind.
class FrozenChild final {
public:
    template <typename Body>
    explicit FrozenChild(Body body) {
        int channel[2];
        if (pipe(channel) != 0) return;
        m_pid = fork();
        if (m_pid < 0) {
            close(channel[0]);
            close(channel[1]);
            return;
        }
        if (m_pid == 0) {
            close(channel[0]);
            body(channel[1]);  // never returns
        }
        close(channel[1]);
        m_signals = channel[0];
    }
    ~FrozenChild() {
        if (m_signals >= 0) close(m_signals);
        if (m_pid > 0) kill_now();
    }
    FrozenChild(const FrozenChild&) = delete;
    FrozenChild& operator=(const FrozenChild&) = delete;

    bool started() const { return m_pid > 0 && m_signals >= 0; }
    // The next character the child sent, or 0 when it sent none (it ended or failed to start).
    char next_signal() const {
        char signal = 0;
        return m_signals >= 0 && read(m_signals, &signal, 1) == 1 ? signal : '\0';
    }
    // Kills it for real; true when it then ended by that signal.
    bool kill_now() {
        const pid_t pid = std::exchange(m_pid, -1);
        if (pid <= 0 || kill(pid, SIGKILL) != 0) return false;
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status);
    }

private:
    pid_t m_pid = -1;
    int m_signals = -1;
};

TEST(InterruptedStore, KilledMidBatchLeavesAllOrNoneOfIt) {
    struct Case {
        long freeze_at;  // WAL write that freezes the child; -1: kill only after the commit
        long expected_second_rows;
    };
    const std::vector<Case> cases = {
        {1, 0},
        {300, 0},  // deep inside the batch: dozens of rows would be visible without one transaction
        {-1, SECOND_SYMBOLS * SECOND_DAYS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeze_at);
        test::TempDir dir;
        const auto file = dir / "market_history.sqlite3";
        { const HistoricalBarCache created(file); }

        FrozenChild child([&](int signals) { run_child(file, c.freeze_at, signals); });
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.next_signal(), 'A');
        EXPECT_EQ(child.next_signal(), c.freeze_at < 0 ? 'D' : 'F');
        ASSERT_TRUE(child.kill_now());

        const HistoricalBarCache reopened(file);  // opens and recovers the log
        EXPECT_EQ(test::query_text(file, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(test::query_text(file, "SELECT count(*) FROM daily_bars WHERE symbol LIKE 'A%'"),
                  std::to_string(FIRST_ROWS));
        EXPECT_EQ(test::query_text(file, "SELECT count(*) FROM daily_bars WHERE symbol LIKE 'B%'"),
                  std::to_string(c.expected_second_rows));
        EXPECT_EQ(reopened.load({"B0"}, "sip", "").contains("B0"), c.expected_second_rows > 0);
    }
}

// --- a run of batches through the synchronisation's writer -----------------------------------

struct WriterFreeze {
    long after_commits;  // batches committed before the writes are counted
    bool database_file;  // count writes to the database file (the closing checkpoint)
    long at;             // the counted write that freezes; -1: kill only after finish()
};

// Child: hands three batches to the background store, finishes it and waits for its end,
// frozen where asked.
[[noreturn]] void run_writer_child(const std::filesystem::path& file, WriterFreeze freeze, int signal_fd) {
    g_signal_fd = signal_fd;
    install_freezing_file_layer();
    try {
        const HistoricalBarCache cache(file);
        std::vector<BarHistory> batches = {batch("A", 10, 100), batch("B", SECOND_SYMBOLS, SECOND_DAYS),
                                           batch("C", SECOND_SYMBOLS, SECOND_DAYS)};
        g_wal_writes = g_commits = 0;
        g_armed_after_commits = freeze.after_commits;
        g_freeze_database = freeze.database_file;
        g_freeze_at = freeze.at;
        {
            BackgroundBarStore writer(cache, "sip", 1);
            for (BarHistory& bars : batches) writer.submit(std::move(bars));
            writer.finish();
        }  // and its checkpoint
        const char done = 'D';
        (void)!write(signal_fd, &done, 1);
        for (;;) pause();
    } catch (...) {
        _exit(3);
    }
}

std::string rows_of(const std::filesystem::path& file, const std::string& prefix) {
    return test::query_text(file, "SELECT count(*) FROM daily_bars WHERE symbol LIKE '" + prefix + "%'");
}

TEST(InterruptedStore, KilledDuringARunOfBatchesKeepsEveryBatchCommittedBeforeIt) {
    struct Case {
        WriterFreeze freeze;
        bool third_batch_kept;
    };
    const std::vector<Case> cases = {
        {{2, false, 1}, false},    // the third batch's first write to the log
        {{2, false, 300}, false},  // deep inside the third batch
        {{3, true, 1}, true},      // all committed, killed while the log is copied into the file
        {{3, false, -1}, true},    // killed after finish()
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeze.after_commits << "/" << c.freeze.database_file << "/"
                                        << c.freeze.at);
        test::TempDir dir;
        const auto file = dir / "market_history.sqlite3";
        { const HistoricalBarCache created(file); }

        FrozenChild child([&](int signals) { run_writer_child(file, c.freeze, signals); });
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.next_signal(), c.freeze.at < 0 ? 'D' : 'F');
        if (!c.freeze.database_file && c.freeze.at >= 0) {
            // Two batches are committed, yet the database file alone holds none of them: no batch
            // paid for a checkpoint, the log holds them all.
            const auto alone = dir / "file_alone.sqlite3";
            std::filesystem::copy_file(file, alone);
            EXPECT_EQ(test::query_text(alone, "SELECT count(*) FROM daily_bars"), "0");
        }
        ASSERT_TRUE(child.kill_now());

        const HistoricalBarCache reopened(file);  // opens and recovers the log
        EXPECT_EQ(test::query_text(file, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(rows_of(file, "A"), std::to_string(FIRST_ROWS));
        EXPECT_EQ(rows_of(file, "B"), std::to_string(SECOND_SYMBOLS * SECOND_DAYS));
        EXPECT_EQ(rows_of(file, "C"), c.third_batch_kept ? std::to_string(SECOND_SYMBOLS * SECOND_DAYS) : "0");
    }
}

}  // namespace
}  // namespace corvane
