// The Help Center: the searchable glossary, the beta tester guide and the three legal
// documents in one tabbed dialog that the Help menu opens at a chosen section. The documents
// are read while it is built. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <string_view>

#include "corvane_pro/dialogs/legal_document_view.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;

namespace corvane {

struct GlossaryEntry;

// Section keys in tab order.
inline constexpr std::array<std::string_view, 5> HELP_CENTER_SECTIONS{"glossary", "beta", "terms", "privacy", "risk"};

// The definition page of one glossary entry, every text HTML-escaped.
QString glossary_entry_html(const GlossaryEntry& entry);

class HelpCenterDialog final : public QDialog {
    Q_OBJECT
public:
    // A section outside HELP_CENTER_SECTIONS opens the Glossary tab. A document that cannot
    // be read throws and no dialog exists.
    explicit HelpCenterDialog(QWidget* parent = nullptr, const QString& initial_section = QStringLiteral("glossary"),
                              LegalDocumentLoader loader = {});

    QTabWidget* tabs() const { return m_tabs; }
    QLineEdit* search_field() const { return m_search; }
    QLabel* count_label() const { return m_count; }
    QListWidget* term_list() const { return m_list; }
    QTextBrowser* detail_view() const { return m_detail; }

private:
    QWidget* _build_glossary_tab();
    void _apply_search(const QString& text);
    void _show_entry(QListWidgetItem* item);

    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_count = nullptr;
    QListWidget* m_list = nullptr;
    QTextBrowser* m_detail = nullptr;
};

}  // namespace corvane
