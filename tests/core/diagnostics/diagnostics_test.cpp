/*
 * Checks how secrets are masked in diagnostic text, how a package's path gets its zip extension,
 * and what the written archive holds. The masking and path tests are plain tables of input and
 * expected output. The package tests share a fixture that lays out a logs folder and an acceptance
 * file under a temporary directory, builds a real package there and reads it back. They cover the
 * order of the entries, the summary, links, missing or damaged input and writes that fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "corvane_pro/services/diagnostics.h"
#include "support/temp_dir.h"
#include "support/zip_reader.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The two stored values that create() hands to the package. The log test writes them both after
// credential names and in free text, where only the match on the stored value can find them.
const std::string KEY_ID = "PKTESTKEY1234567890";
const std::string SECRET = "s3cretValueThatMustNeverLeave";

TEST(SanitizeDiagnosticText, MasksCredentialLookingAssignments) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // No stored values are passed here, so the masking comes from the assignment pattern alone.
    // Case does not matter, and "api" and "key" may be joined by a hyphen, an underscore, a space
    // or nothing. The value ends before a semicolon, a quote or a space, and an empty value stays
    // as it is.
    const std::vector<Case> cases = {
        {"APCA-API-SECRET-KEY: abc123", "APCA-API-SECRET-KEY: [REDACTED]"},
        {"apca-api-key-id=PK99 next", "apca-api-key-id=[REDACTED] next"},
        {"config api_key=XYZ; other=1", "config api_key=[REDACTED]; other=1"},
        {"Authorization: Bearer token123", "Authorization: [REDACTED] token123"},
        {"AUTHORIZATION:Basic", "AUTHORIZATION:[REDACTED]"},
        {"the api secret = hunter22", "the api secret = [REDACTED]"},
        {"API-KEY: 'quoted'", "API-KEY: '[REDACTED]'"},
        {"{\"apiKey\": \"abc\", \"n\": 1}", "{\"apiKey\": \"[REDACTED]\", \"n\": 1}"},
        // A backslash may end the separator but belongs to the value after it.
        {"payload={\\\"api_secret\\\":\\\"v\\\"}", "payload={\\\"api_secret\\\":\\\"[REDACTED]\"}"},
        {"api_key=a api-key=b", "api_key=[REDACTED] api-key=[REDACTED]"},
        {"capital gains; rapid key moves", "capital gains; rapid key moves"},
        {"api_key=", "api_key="},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitize_diagnostic_text(c.text, {}), c.expected) << c.text;
}

TEST(SanitizeDiagnosticText, MasksStoredValuesLongestFirstAndLeavesShortOnes) {
    struct Case {
        const char* text;
        std::vector<std::string> values;
        const char* expected;
    };
    // Longer values go first: if SECRET were replaced first, MYSECRETKEY123 would turn into
    // MY[REDACTED]KEY123 and show its ends. Repeated values change nothing. A value of three
    // characters is not searched for, though the assignment rule still masks it after api_key=.
    // Length counts characters, not bytes: the three ñ take six bytes and still count as short. A
    // byte that is not valid UTF-8 becomes U+FFFD.
    const std::vector<Case> cases = {
        {"x MYSECRETKEY123 y SECRET z", {"SECRET", "MYSECRETKEY123"}, "x [REDACTED] y [REDACTED] z"},
        {"x MYSECRETKEY123 y SECRET z", {"MYSECRETKEY123", "SECRET", "SECRET"}, "x [REDACTED] y [REDACTED] z"},
        {"abc abcd", {"abc"}, "abc abcd"},
        {"abc api_key=abc", {"abc"}, "abc api_key=[REDACTED]"},
        {"\u00F1\u00F1\u00F1 kept", {"\u00F1\u00F1\u00F1"}, "\u00F1\u00F1\u00F1 kept"},  // 3 characters
        {"Authorization: Bearer tok3n-value", {"tok3n-value"}, "Authorization: [REDACTED] [REDACTED]"},
        {"bad \xFF byte", {}, "bad \xEF\xBF\xBD byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitize_diagnostic_text(c.text, c.values), c.expected) << c.text;
}

TEST(DiagnosticOutputPath, UsesZipAsTheLastExtension) {
    // Only the last extension is replaced, so pkg.tar.gz becomes pkg.tar.zip. A zip extension in
    // any letter case keeps its spelling, and a name without an extension gains one.
    const std::vector<std::pair<fs::path, fs::path>> cases = {
        {"out/pkg.txt", "out/pkg.zip"}, {"out/pkg.ZIP", "out/pkg.ZIP"},        {"out/pkg.zip", "out/pkg.zip"},
        {"out/pkg", "out/pkg.zip"},     {"out/pkg.tar.gz", "out/pkg.tar.zip"}, {"out/pkg.Zip", "out/pkg.Zip"},
    };
    for (const auto& [destination, expected] : cases) EXPECT_EQ(diagnostic_output_path(destination), expected);
}

class DiagnosticPackage : public ::testing::Test {
protected:
    // Must stay the first member: the two below build their paths from it, and members are
    // initialised in the order of declaration.
    test::TempDir m_dir;
    fs::path m_logs = m_dir / "logs";
    // SetUp creates the logs folder but not the settings folder, so a test that writes this file
    // by hand has to create its folder first.
    LegalAcceptanceStore m_acceptance{m_dir / "settings" / "legal_acceptance.json"};

    void SetUp() override { fs::create_directories(m_logs); }

    // Builds a package with both stored values and returns its entries. The expected path is
    // passed separately because the destination's extension may be changed on the way.
    std::vector<test::ZipEntry> create(const fs::path& destination, const fs::path& expected_output) {
        EXPECT_EQ(create_diagnostic_package(destination, {KEY_ID, SECRET}, m_acceptance, m_logs), expected_output);
        EXPECT_FALSE(fs::exists(fs::path(expected_output).replace_extension(".zip.tmp")));
        return test::read_zip(expected_output);
    }
};

TEST_F(DiagnosticPackage, HoldsTheSummaryAndTheMaskedLogsInOrder) {
    // In the first line the values follow "key" and "secret" with no colon or equals sign, so only
    // the stored values can mask them. In the next two, both rules apply and must still leave a
    // single marker.
    test::write_file(m_logs / "corvane_pro.log", "2026-01-05 09:30:12 | INFO | corvane_pro.live_scan | key " + KEY_ID +
                                                     " secret " + SECRET + "\n" + "APCA-API-SECRET-KEY: " + SECRET +
                                                     "\nAPCA-API-KEY-ID: " + KEY_ID + "\n");
    // Written before .1 so that the order of creation differs from the order expected in the
    // archive.
    test::write_file(m_logs / "corvane_pro.log.2", "older api_key=other-secret;\n");
    test::write_file(m_logs / "corvane_pro.log.1", "newer \xFF line\n");
    test::write_file(m_logs / "other.log", "not ours\n");
    // A folder whose name starts like a log's must be passed over, not opened as a file.
    fs::create_directories(m_logs / "corvane_pro.log.d");

    // The out folder does not exist yet, so the call has to create it as well as turn .txt into
    // .zip.
    const std::vector<test::ZipEntry> entries = create(m_dir / "out" / "support.txt", m_dir / "out" / "support.zip");
    std::vector<std::string> names;
    for (const test::ZipEntry& entry : entries) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.compression, 8) << entry.name;  // deflate
        EXPECT_EQ(entry.data.find(KEY_ID), std::string::npos) << entry.name;
        EXPECT_EQ(entry.data.find(SECRET), std::string::npos) << entry.name;
    }
    // The summary comes first, then the current log, then the older ones by rising number.
    // Comparing the whole list also shows that other.log and the folder stayed out.
    EXPECT_EQ(names, (std::vector<std::string>{"diagnostic_summary.json", "logs/corvane_pro.log",
                                               "logs/corvane_pro.log.1", "logs/corvane_pro.log.2"}));
    EXPECT_EQ(entries[1].data,
              "2026-01-05 09:30:12 | INFO | corvane_pro.live_scan | key [REDACTED] secret [REDACTED]\n"
              "APCA-API-SECRET-KEY: [REDACTED]\nAPCA-API-KEY-ID: [REDACTED]\n");
    EXPECT_EQ(entries[2].data, "newer \xEF\xBF\xBD line\n");
    EXPECT_EQ(entries[3].data, "older api_key=[REDACTED];\n");
}

TEST_F(DiagnosticPackage, SummaryNamesTheReleaseAndTheAcceptanceWithoutTheDevice) {
    m_acceptance.record("device-id-that-stays-home");
    const std::string text =
        test::zip_entry(create(m_dir / "support.ZIP", m_dir / "support.ZIP"), "diagnostic_summary.json");
    EXPECT_NE(text.back(), '\n');
    // The search is case-sensitive: it catches the recorded id and a key such as device_id, but
    // not the "Device ID" that the privacy text has to mention.
    EXPECT_EQ(text.find("device"), std::string::npos);
    // Looked up in the raw text because parsing would turn the escape back into a dash and hide
    // how it was written.
    EXPECT_NE(text.find("\"release_name\": \"Corvane Pro 1.1 \\u2014 Private Beta 1\""), std::string::npos);

    const Json summary = parse_json(text);
    std::vector<std::string> keys;
    for (auto it = summary.begin(); it != summary.end(); ++it) keys.push_back(it.key());
    // The order of the keys is part of the check, not only their presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"release_name", "release_id", "application_version", "build",
                                              "created_at_utc", "windows_or_os", "qt_runtime_version",
                                              "frozen_application", "legal_acceptance", "privacy"}));
    EXPECT_EQ(summary["release_id"], "corvane-pro-1.1-private-beta-1-build-50.6");
    EXPECT_EQ(summary["application_version"], "1.1.0");
    EXPECT_EQ(summary["build"], "Private Beta 1  \u2022  Build 50.6");
    // The whole string has to match: seconds without a fraction, and the offset written as +00:00
    // rather than Z.
    EXPECT_TRUE(std::regex_match(summary["created_at_utc"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\+00:00)")));
    EXPECT_FALSE(summary["windows_or_os"].get<std::string>().empty());
    EXPECT_EQ(summary["frozen_application"], false);  // tests run from the development tree
    const LegalAcceptance stored = *m_acceptance.load();
    // Equality with exactly two fields means that any further acceptance field in the summary
    // fails here.
    EXPECT_EQ(summary["legal_acceptance"],
              Json({{"legal_version", stored.legal_version}, {"accepted_at_utc", stored.accepted_at_utc}}));
    const std::string privacy = summary["privacy"];
    for (const char* exclusion :
         {"Device ID", "API credential vault", "Corvane List", "scan results", "exported spreadsheets"})
        EXPECT_NE(privacy.find(exclusion), std::string::npos) << exclusion;
}

// A link named like a log may point at any private file: it is never followed.
TEST_F(DiagnosticPackage, ALinkInTheLogsFolderIsLeftOut) {
    test::write_file(m_dir / "private.txt", "private content\n");
    test::write_file(m_logs / "corvane_pro.log", "current\n");
    // The name is that of a rotated log, so only its being a link can keep it out.
    fs::create_symlink(m_dir / "private.txt", m_logs / "corvane_pro.log.1");
    const std::vector<test::ZipEntry> entries = create(m_dir / "support.zip", m_dir / "support.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "logs/corvane_pro.log");
    for (const test::ZipEntry& entry : entries) EXPECT_EQ(entry.data.find("private content"), std::string::npos);
}

TEST_F(DiagnosticPackage, WithoutLogsOrAcceptanceOnlyTheSummaryIsStored) {
    fs::create_directories(m_dir / "settings");
    // An acceptance file that cannot be parsed counts as no acceptance: the summary holds null and
    // the package is still made.
    test::write_file(m_dir / "settings" / "legal_acceptance.json", "{damaged");
    const std::vector<test::ZipEntry> entries = create(m_dir / "support.zip", m_dir / "support.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "diagnostic_summary.json");
    EXPECT_TRUE(parse_json(entries[0].data)["legal_acceptance"].is_null());
}

TEST_F(DiagnosticPackage, AWriteFailingHalfwayLeavesNothingBehind) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full to fill the disk";
    test::write_file(m_logs / "corvane_pro.log", std::string(300000, 'x'));
    struct Case {
        const char* name;
        bool earlier_package;
    };
    // The first round has nothing at the output path; the second has an earlier package that must
    // survive the failure.
    for (const Case c : {Case{"fresh", false}, Case{"replacing", true}}) {
        const fs::path output = m_dir / (std::string(c.name) + ".zip");
        if (c.earlier_package) test::write_file(output, "earlier package");
        // The temporary file lands on a device that is always full.
        fs::create_symlink("/dev/full", m_dir / (std::string(c.name) + ".zip.tmp"));
        EXPECT_THROW(create_diagnostic_package(output, {}, m_acceptance, m_logs), fs::filesystem_error) << c.name;
        // symlink_status looks at the link itself, so this asks whether the temporary name is
        // gone, whatever the link points to.
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir / (std::string(c.name) + ".zip.tmp")))) << c.name;
        if (c.earlier_package)
            EXPECT_EQ(test::read_file(output), "earlier package");
        else
            EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(DiagnosticPackage, AnUnusableDestinationFolderFailsTheCall) {
    // A regular file stands where the parent folder is needed, so the folder can be neither
    // created nor used.
    test::write_file(m_dir / "blocked", "a file where a folder should be");
    EXPECT_THROW(create_diagnostic_package(m_dir / "blocked" / "support.zip", {}, m_acceptance, m_logs),
                 fs::filesystem_error);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 2);  // logs, blocked
}

}  // namespace
}  // namespace corvane
