// The read-only view of one legal or guide document that the Help Center and the acceptance
// dialog show: plain text, never markup. GUI thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QString;
class QTextBrowser;
class QWidget;

namespace corvane {

// Returns a document's full text by section key; load_legal_document unless a test stands in.
using LegalDocumentLoader = std::function<std::string(std::string_view section)>;

// Loads the document while the view is built, so a missing file fails the dialog's
// construction instead of showing an empty page.
QTextBrowser* make_legal_document_view(std::string_view section, const LegalDocumentLoader& loader, QWidget* parent);

// Buttons and tabs read "&" as a shortcut marker; doubling it shows "Terms & Conditions".
QString shown_literally(const QString& caption);

}  // namespace corvane
