// The four legal and guide documents shipped in the resource "legal" folder, shown as plain
// text by the Help Center and the acceptance dialog. Any thread (read-only files).
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

struct LegalDocument {
    std::string_view section;    // "terms", "privacy", "risk", "beta"
    std::string_view file_name;  // in the resource "legal" folder
    std::string_view title;      // how the document is shown
};

inline constexpr std::array<LegalDocument, 4> LEGAL_DOCUMENTS{{
    {"terms", "PRIVATE_BETA_TERMS.txt", "Terms & Conditions"},
    {"privacy", "PRIVACY_NOTICE.txt", "Privacy Notice"},
    {"risk", "FINANCIAL_RISK_DISCLAIMER.txt", "Financial Risk Disclaimer"},
    {"beta", "PRIVATE_BETA_TESTER_GUIDE.txt", "Beta Guide"},
}};

// A section key outside LEGAL_DOCUMENTS: "Unknown legal or beta document: {section}".
class LegalDocumentError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The document's full text. A missing or unreadable file throws
// std::filesystem::filesystem_error; no built-in text stands in for it.
std::string load_legal_document(std::string_view section);

}  // namespace corvane
