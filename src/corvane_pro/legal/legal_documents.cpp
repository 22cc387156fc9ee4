/*
 * Turns a section key into the text of its document: the key is matched exactly against
 * LEGAL_DOCUMENTS, the entry's file name becomes a path, and that file is read up to
 * TEXT_FILE_LIMIT.
 */
#include "corvane_pro/legal/legal_documents.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "corvane_pro/utils/file_io.h"
#include "corvane_pro/utils/paths.h"

namespace corvane {

std::string load_legal_document(std::string_view section) {
    for (const LegalDocument& document : LEGAL_DOCUMENTS) {
        if (document.section != section) continue;
        const std::filesystem::path path = legal_path(std::string(document.file_name));
        // With an error code the check returns false instead of throwing, so a failed status
        // lookup ends in the same exception as a missing file or a directory.
        std::error_code status;
        if (!std::filesystem::is_regular_file(path, status))
            throw std::filesystem::filesystem_error("cannot read legal document", path,
                                                    std::make_error_code(std::errc::no_such_file_or_directory));
        try {
            return read_regular_file(path, TEXT_FILE_LIMIT);
        } catch (const FileReadError&) {
            throw std::filesystem::filesystem_error("cannot read legal document", path,
                                                    std::make_error_code(std::errc::io_error));
        }
    }
    throw LegalDocumentError(fmt::format("Unknown legal or beta document: {}", section));
}

}  // namespace corvane
