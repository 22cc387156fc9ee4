/*
 * Creates the document view and escapes captions. The text is fetched first, by the given loader
 * or by load_legal_document when that is empty, so a load that throws leaves no half-built widget
 * in the parent.
 */
#include "corvane_pro/dialogs/legal_document_view.h"

#include <QTextBrowser>

#include "corvane_pro/legal/legal_documents.h"

namespace corvane {

QTextBrowser* make_legal_document_view(std::string_view section, const LegalDocumentLoader& loader, QWidget* parent) {
    const std::string text = loader ? loader(section) : load_legal_document(section);
    auto* view = new QTextBrowser(parent);
    view->setObjectName(QStringLiteral("legalDocumentBrowser"));
    view->setOpenExternalLinks(true);
    view->setReadOnly(true);
    view->setPlainText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return view;
}

QString shown_literally(const QString& caption) {
    QString text = caption;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace corvane
