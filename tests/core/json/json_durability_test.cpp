// What the atomic save makes durable, and when: this test program replaces the C library's
// fsync with one that records which file or folder it was given (and then really syncs).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "support/temp_dir.h"

namespace {

struct Synced {
    std::filesystem::path path;
    long long size;  // bytes of the file when it was synced
};

std::mutex& synced_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Synced>& synced() {
    static std::vector<Synced> calls;
    return calls;
}

}  // namespace

extern "C" int fsync(int descriptor) {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    struct stat status {};
    const long long size = ::fstat(descriptor, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
    {
        const std::lock_guard lock(synced_mutex());
        synced().push_back({path, size});
    }
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

namespace corvane {
namespace {

std::vector<Synced> synced_under(const std::filesystem::path& folder) {
    const std::lock_guard lock(synced_mutex());
    std::vector<Synced> found;
    for (const Synced& call : synced()) {
        if (call.path == folder || call.path.parent_path() == folder) found.push_back(call);
    }
    return found;
}

TEST(WriteJsonAtomic, TheNewTextIsOnTheDiskBeforeItReplacesTheTargetAndTheRenameAfter) {
    test::TempDir dir;
    const auto folder = std::filesystem::canonical(dir.path());
    const auto target = folder / "legal_acceptance.json";
    test::write_file(target, "{}");
    const std::string text = "{\n  \"accepted\": true\n}";
    write_text_atomic(target, text);

    const std::vector<Synced> calls = synced_under(folder);
    ASSERT_EQ(calls.size(), 2u);
    // First the temporary file, whole, while the target still had its old text...
    const std::string name = calls[0].path.filename().string();
    EXPECT_TRUE(name.starts_with("legal_acceptance.json.") && name.ends_with(".tmp")) << name;
    EXPECT_EQ(calls[0].size, static_cast<long long>(text.size()));
    // ...then the folder that holds the renamed file.
    EXPECT_EQ(calls[1].path, folder);
    EXPECT_EQ(test::read_file(target), text);
}

TEST(WriteTextInPlace, TheTextIsSyncedToo) {
    test::TempDir dir;
    const auto folder = std::filesystem::canonical(dir.path());
    write_text_in_place(folder / "morning.json", "{}");
    const std::vector<Synced> calls = synced_under(folder);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, folder / "morning.json");
    EXPECT_EQ(calls[0].size, 2);
}

}  // namespace
}  // namespace corvane
