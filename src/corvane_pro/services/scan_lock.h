// The per-user scan lock: at most one scan at a time among all Corvane Pro processes of a user
// (the app and corvane-cli share the bar cache and the payload files). A lock file left by a
// process that ended without releasing it is taken over. A ScanLock may be created on one
// thread and used on another, but by one thread at a time.
#pragma once

#include <QLockFile>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

inline constexpr const char* SCAN_LOCK_FILE_NAME = "scan.lock";

// "Another Corvane Pro scan is running (process {pid})."
std::string scan_running_message(long long pid);

class ScanLock final {
public:
    // The lock file of the per-user folder, or `path`.
    explicit ScanLock(std::optional<std::filesystem::path> path = std::nullopt);
    ~ScanLock();  // releases a lock it holds
    ScanLock(const ScanLock&) = delete;
    ScanLock& operator=(const ScanLock&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    bool is_held() const { return m_lock->isLocked(); }

    // Takes the lock unless a running process holds it; then returns that process's id
    // (0 when it cannot be told). Nothing when taken. std::runtime_error when the lock file
    // cannot be created at all.
    std::optional<long long> try_acquire();
    // Takes the lock, waiting as long as running processes hold it; `waiting` is told each
    // holder once, when the wait for it starts.
    void acquire(const std::function<void(long long pid)>& waiting = {},
                 std::chrono::milliseconds poll = std::chrono::milliseconds(500));
    void release();

private:
    std::optional<long long> _holder() const;

    std::filesystem::path m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace corvane
