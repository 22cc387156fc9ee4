#include "corvane_pro/services/scan_lock.h"

#include <QString>
#include <stdexcept>
#include <system_error>

#include "corvane_pro/utils/file_io.h"
#include "corvane_pro/utils/paths.h"

namespace corvane {

std::string scan_running_message(long long pid) {
    return "Another Corvane Pro scan is running (process " + std::to_string(pid) + ").";
}

ScanLock::ScanLock(std::optional<std::filesystem::path> path)
    : m_path(path ? std::move(*path) : user_data_dir() / SCAN_LOCK_FILE_NAME),
      m_lock(std::make_unique<QLockFile>(QString::fromStdU16String(m_path.u16string()))) {
    // A scan may run for hours: only a holder that is no longer running makes the lock stale.
    m_lock->setStaleLockTime(0);
    std::error_code ignored;  // a folder that cannot be made fails on the first try_acquire
    std::filesystem::create_directories(m_path.parent_path(), ignored);
}

ScanLock::~ScanLock() { release(); }

std::optional<long long> ScanLock::_holder() const {
    qint64 pid = 0;
    QString host;
    QString application;
    // Unreadable lock details give 0, not nullopt, because try_acquire() uses nullopt for success.
    if (!m_lock->getLockInfo(&pid, &host, &application)) return 0;
    return static_cast<long long>(pid);
}

std::optional<long long> ScanLock::try_acquire() {
    if (m_lock->isLocked()) return std::nullopt;
    // Reading a pipe in the lock's place would wait forever for a writer.
    if (const std::string kind = irregular_kind(m_path); !kind.empty())
        throw std::runtime_error("Corvane Pro could not use its scan lock " + m_path.string() + ": it is " + kind +
                                 ", not a file. Remove it and start the scan again.");
    if (m_lock->tryLock(0)) return std::nullopt;
    if (m_lock->error() != QLockFile::LockFailedError)
        throw std::runtime_error("Corvane Pro could not create its scan lock " + m_path.string() + ".");
    return _holder();
}

void ScanLock::acquire(const std::function<void(long long pid)>& waiting, std::chrono::milliseconds poll) {
    std::optional<long long> told;
    for (;;) {
        const std::optional<long long> holder = try_acquire();
        if (!holder) return;
        // Called once for each change of holder, not on every poll.
        if (waiting && holder != told) waiting(*holder);
        told = holder;
        // Waits up to poll for the lock, which also paces the loop.
        if (m_lock->tryLock(static_cast<int>(poll.count()))) return;
    }
}

void ScanLock::release() {
    if (m_lock->isLocked()) m_lock->unlock();
}

}  // namespace corvane
