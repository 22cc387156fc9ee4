// The per-user scan lock between processes: a running holder is named, a holder that died is
// taken over, and a waiting scan starts once the holder lets go. The other process is a fork
// of this test that takes the lock and then does what the parent tells it through a pipe.
#include "corvane_pro/services/scan_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

namespace corvane {
namespace {

// A child process that holds the lock until told to release it ('r') or to die holding it ('d').
class Holder final {
public:
    explicit Holder(const std::filesystem::path& lock_path) {
        int to_child[2];
        int to_parent[2];
        EXPECT_EQ(pipe(to_child), 0);
        EXPECT_EQ(pipe(to_parent), 0);
        m_pid = fork();
        if (m_pid == 0) {
            close(to_child[1]);
            close(to_parent[0]);
            ScanLock lock(lock_path);
            const char taken = lock.try_acquire() ? 'n' : 'y';
            (void)!write(to_parent[1], &taken, 1);
            char order = 'r';
            (void)!read(to_child[0], &order, 1);
            if (order == 'r') lock.release();
            _exit(0);  // no destructors: 'd' leaves the lock file behind
        }
        close(to_child[0]);
        close(to_parent[1]);
        m_orders = to_child[1];
        char taken = 'n';
        EXPECT_EQ(read(to_parent[0], &taken, 1), 1);
        close(to_parent[0]);
        EXPECT_EQ(taken, 'y');
    }
    ~Holder() { end('r'); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    long long pid() const { return m_pid; }

    // 'r': release, then exit; 'd': exit holding the lock. Returns when the child is gone.
    void end(char order) {
        if (m_pid <= 0) return;
        (void)!write(m_orders, &order, 1);
        close(m_orders);
        int status = 0;
        waitpid(static_cast<pid_t>(m_pid), &status, 0);
        m_pid = -1;
    }

private:
    long long m_pid = -1;
    int m_orders = -1;
};

TEST(ScanLock, ARunningHolderIsNamedAndTheLockIsFreeOnceItReleases) {
    test::TempDir dir;
    const auto path = dir / "scan.lock";
    Holder other(path);
    ScanLock lock(path);
    EXPECT_EQ(lock.try_acquire(), other.pid());
    EXPECT_EQ(scan_running_message(other.pid()),
              "Another Corvane Pro scan is running (process " + std::to_string(other.pid()) + ").");
    EXPECT_FALSE(lock.is_held());

    other.end('r');
    EXPECT_EQ(lock.try_acquire(), std::nullopt);
    EXPECT_TRUE(lock.is_held());
    EXPECT_EQ(lock.try_acquire(), std::nullopt);  // taking it again is harmless
}

TEST(ScanLock, AScanThatRunsForHoursKeepsItsLock) {
    test::TempDir dir;
    const auto path = dir / "scan.lock";
    Holder other(path);
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(3));
    EXPECT_EQ(ScanLock(path).try_acquire(), other.pid());
}

TEST(ScanLock, ALockLeftByAProcessThatDiedIsTakenOver) {
    test::TempDir dir;
    const auto path = dir / "scan.lock";
    Holder other(path);
    other.end('d');
    ASSERT_TRUE(std::filesystem::exists(path));
    ScanLock lock(path);
    EXPECT_EQ(lock.try_acquire(), std::nullopt);
    EXPECT_TRUE(lock.is_held());
    lock.release();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ScanLock, AWaitingScanIsToldWhoHoldsItAndStartsWhenItIsReleased) {
    test::TempDir dir;
    const auto path = dir / "scan.lock";
    Holder other(path);
    ScanLock lock(path);
    std::atomic<long long> told{-1};
    std::thread waiter([&] { lock.acquire([&](long long pid) { told = pid; }, std::chrono::milliseconds(20)); });
    for (int i = 0; i < 30000 && told == -1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(told, other.pid());
    other.end('r');
    waiter.join();
    EXPECT_TRUE(lock.is_held());
}

TEST(ScanLock, TwoScansOfOneProcessAreKeptApartToo) {
    test::TempDir dir;
    ScanLock first(dir / "scan.lock");
    ScanLock second(dir / "scan.lock");
    EXPECT_EQ(first.try_acquire(), std::nullopt);
    EXPECT_EQ(second.try_acquire(), static_cast<long long>(getpid()));
}

TEST(ScanLock, APipeInTheLocksPlaceIsRefusedAtOnce) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "scan.lock").c_str(), 0600), 0);
    ScanLock lock(dir / "scan.lock");
    try {
        lock.try_acquire();
        ADD_FAILURE() << "acquired";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Corvane Pro could not use its scan lock " + (dir / "scan.lock").string() +
                                                 ": it is a named pipe (FIFO), not a file. Remove it and start the scan "
                                                 "again.");
    }
}

TEST(ScanLock, LivesInThePerUserFolder) {
    test::TempDir dir;
    const test::ScopedEnv data_home("XDG_DATA_HOME", dir.path().string());
    EXPECT_EQ(ScanLock().path(), dir / "Corvane Pro" / "scan.lock");
}

}  // namespace
}  // namespace corvane
