/*
 * Builds a support ZIP in three stages: create_diagnostic_package collects the entries, zip_bytes
 * compresses them in memory, and write_binary puts the finished bytes in a temporary file that is
 * then renamed to the output. The JSON summary comes first, followed by the logs that log_entries
 * found. Log text is masked before it becomes an Entry, so the later stages handle no raw log
 * text. An unreadable log is skipped, while a failure to build or write the archive ends the
 * operation with an exception.
 */
#include "corvane_pro/services/diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include <QRegularExpression>
#include <QString>
#include <QSysInfo>
#include <QtGlobal>
#include <zip.h>

#include "corvane_pro/build_config.h"
#include "corvane_pro/release.h"
#include "corvane_pro/utils/file_io.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"
#include "corvane_pro/utils/value_text.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Counted in characters, not bytes. A value of one to three characters would also match inside
// ordinary words, and an empty one would make QString::replace insert the mask around each
// character.
constexpr std::size_t MIN_REDACTED_LENGTH = 4;

const char* const PRIVACY_STATEMENT =
    "This package excludes the Device ID, the API credential vault, the Corvane List, scan results and exported "
    "spreadsheets. Stored credential values and credential-looking entries in the logs are masked.";

std::string operating_system() {
    const QString text = QStringLiteral("%1 (%2 %3, %4)")
                             .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                                  QSysInfo::currentCpuArchitecture());
    return text.simplified().toStdString();
}

bool is_packaged_build() { return resource_root() != fs::path(CORVANE_SOURCE_RESOURCE_ROOT); }

struct Entry {
    std::string name;
    std::string data;
};

// The log files, current first, then the rotated copies; unreadable ones are left out.
std::vector<Entry> log_entries(const fs::path& folder, const std::vector<std::string>& values_to_redact) {
    std::vector<fs::path> files;
    std::error_code error;
    // A folder that is missing or cannot be opened sets the error, and the loop body does not run;
    // a failure while moving on ends the loop and keeps the files found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A link is never followed: one in the logs folder could point at any private file.
        std::error_code status;
        if (it->symlink_status(status).type() == fs::file_type::regular && starts_with(it->path().filename().string(), LOG_FILE_NAME))
            files.push_back(it->path());
    }
    // Directory order is unspecified. The bare log name is a prefix of the rotated names, so it
    // sorts first; the order is textual, which puts a suffix of 10 before a suffix of 2.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    std::vector<Entry> entries;
    for (const fs::path& file : files) {
        std::string text;
        try {
            text = read_regular_file(file, TEXT_FILE_LIMIT);
        } catch (const FileReadError&) {
            continue;
        }
        entries.push_back({"logs/" + file.filename().string(), sanitize_diagnostic_text(text, values_to_redact)});
    }
    return entries;
}

[[noreturn]] void throw_zip_error(zip_error_t* error) {
    // The message text belongs to the error object, so it is copied before zip_error_fini releases
    // it.
    const std::string message = zip_error_strerror(error);
    zip_error_fini(error);
    throw DiagnosticPackageError("The diagnostic package could not be assembled: " + message);
}

// The whole archive in memory; every entry compressed with deflate, in the given order.
std::string zip_bytes(const std::vector<Entry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) throw_zip_error(&error);
    // Holds this function's own reference to the buffer and drops it on each way out, including
    // the throw when the archive cannot be opened.
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> bytes(buffer, zip_source_free);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw_zip_error(&error);
    zip_source_keep(buffer);  // the archive releases it on close; the bytes are read after that

    for (const Entry& entry : entries) {
        // The final 0 leaves ownership of the data with the entry. libzip reads it only at
        // zip_close, so the entries must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes the source over only when it succeeds, so after a failure it must
            // be freed here.
            if (source != nullptr) zip_source_free(source);
            // The error lives inside the archive, so its two codes are copied before zip_discard
            // destroys it.
            zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)),
                          zip_error_code_system(zip_get_error(archive)));
            zip_discard(archive);
            throw_zip_error(&error);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    // Compression happens here, and the finished archive lands in the buffer. A failed close
    // leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)),
                      zip_error_code_system(zip_get_error(archive)));
        zip_discard(archive);
        throw_zip_error(&error);
    }

    std::string data;
    if (zip_source_open(buffer) != 0) throw DiagnosticPackageError("The diagnostic package could not be read back.");
    zip_source_seek(buffer, 0, SEEK_END);
    data.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    const zip_int64_t read = zip_source_read(buffer, data.data(), data.size());
    zip_source_close(buffer);
    if (read != static_cast<zip_int64_t>(data.size()))
        throw DiagnosticPackageError("The diagnostic package could not be read back.");
    zip_error_fini(&error);
    return data;
}

void write_binary(const fs::path& path, const std::string& bytes) {
    std::FILE* file = open_file(path, "wb");
    if (file == nullptr)
        throw fs::filesystem_error("cannot open for writing", path, std::error_code(errno, std::generic_category()));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    // Taken before fclose, which may overwrite the reason for a failed write or flush.
    const int saved_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed)
        throw fs::filesystem_error("cannot write", path,
                                   std::error_code(saved_errno != 0 ? saved_errno : errno, std::generic_category()));
}

}  // namespace

fs::path diagnostic_output_path(const fs::path& destination) {
    if (to_lower_ascii(destination.extension().string()) == ".zip") return destination;
    // For example, "report.v2" becomes "report.zip" and "report" gains the extension, while
    // "report.ZIP" has already been returned with its own spelling.
    fs::path output = destination;
    output.replace_extension(".zip");
    return output;
}

// Works in two passes: listed values are masked wherever they occur, then the pattern looks for
// unlisted credentials by the name in front of them.
std::string sanitize_diagnostic_text(const std::string& text, const std::vector<std::string>& values_to_redact) {
    std::vector<std::string> values;
    for (const std::string& value : values_to_redact)
        if (character_count(value) >= MIN_REDACTED_LENGTH &&
            std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    // Longest first, so a value that contains another is masked whole.
    std::stable_sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
        return character_count(a) > character_count(b);
    });

    QString sanitized = QString::fromUtf8(text);
    for (const std::string& value : values)
        sanitized.replace(QString::fromUtf8(value), QString::fromLatin1(REDACTED), Qt::CaseSensitive);

    // Compiled once, at first use. Group 1 is the name, group 2 the separators and group 3 the
    // value, which ends at whitespace, a comma, a semicolon or a quote: "api_key=abc123, next"
    // becomes "api_key=[REDACTED], next".
    static const QRegularExpression CREDENTIAL_PATTERN(
        QStringLiteral(
            R"((APCA-API-KEY-ID|APCA-API-SECRET-KEY|authorization|api[_\- ]?(?:secret|key))([\s"'=:\\]+)([^\s,;"']+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    sanitized.replace(CREDENTIAL_PATTERN, QStringLiteral("\\1\\2") + QString::fromLatin1(REDACTED));
    return sanitized.toStdString();
}

Json diagnostic_summary(const LegalAcceptanceStore& acceptance_store, SystemTime now) {
    Json summary = Json::object();
    summary["release_name"] = RELEASE_NAME;
    summary["release_id"] = RELEASE_ID;
    summary["application_version"] = APPLICATION_VERSION;
    summary["build"] = BUILD_VERSION;
    summary["created_at_utc"] = iso_utc_seconds(now);
    summary["windows_or_os"] = operating_system();
    summary["qt_runtime_version"] = qVersion();
    summary["frozen_application"] = is_packaged_build();
    const std::optional<LegalAcceptance> acceptance = acceptance_store.load();
    if (acceptance) {
        // The two fields are picked by name, so anything else the acceptance holds stays out of
        // the package.
        summary["legal_acceptance"] = {{"legal_version", acceptance->legal_version},
                                       {"accepted_at_utc", acceptance->accepted_at_utc}};
    } else {
        summary["legal_acceptance"] = nullptr;
    }
    summary["privacy"] = PRIVACY_STATEMENT;
    return summary;
}

fs::path create_diagnostic_package(const fs::path& destination, const std::vector<std::string>& values_to_redact,
                                   const LegalAcceptanceStore& acceptance_store, const fs::path& logs_folder) {
    const fs::path output = diagnostic_output_path(destination);
    if (output.has_parent_path()) fs::create_directories(output.parent_path());
    std::vector<Entry> entries = {
        {DIAGNOSTIC_SUMMARY_ENTRY, dump_json(diagnostic_summary(acceptance_store, std::chrono::system_clock::now()))}};

    fs::path temporary = output;
    // Placed beside the output, so the rename stays within one folder: "report.zip" is first
    // written as "report.zip.tmp".
    temporary.replace_extension(".zip.tmp");
    try {
        for (Entry& entry : log_entries(logs_folder.empty() ? logs_dir() : logs_folder, values_to_redact))
            entries.push_back(std::move(entry));
        // The archive is complete in memory before the file is opened. An existing output keeps
        // its old content until the rename replaces it.
        write_binary(temporary, zip_bytes(entries));
        fs::rename(temporary, output);
    } catch (...) {
        std::error_code ignored;
        // The error-code form reports instead of throwing, so a failed removal cannot replace the
        // exception being passed on.
        fs::remove(temporary, ignored);
        throw;
    }
    return output;
}

}  // namespace corvane
