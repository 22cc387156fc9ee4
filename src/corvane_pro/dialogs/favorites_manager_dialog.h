// The Corvane List manager: the user adds and removes saved symbols (one typed, or a pasted
// list whose refused values are listed in the dialog) and can start the list scan. The list on screen is always reloaded from the store after an edit, so it shows what is
// saved. Modal; GUI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvane {

class PortfolioFavoritesStore;
struct SymbolListAddition;

// The line under the count after a list was added: "Added KPTA, UPEU.", "Already in the list:
// AAPL.", "Not added: BRK/B (not a valid symbol).", each on its own line when it applies.
QString symbol_list_result_text(const SymbolListAddition& result);

class FavoritesManagerDialog final : public QDialog {
    Q_OBJECT
public:
    // `store` is not owned and must outlive the dialog. Without a scan action "Scan This List"
    // stays disabled; with one it runs from the event loop once the dialog has closed.
    explicit FavoritesManagerDialog(PortfolioFavoritesStore& store, std::function<void()> scan_action = {},
                                    QWidget* parent = nullptr);

    QLineEdit* symbol_edit() const { return m_symbol_edit; }
    QPushButton* add_button() const { return m_add_button; }
    QLabel* count_label() const { return m_count_label; }
    // What a pasted list did (hidden until one was added).
    QLabel* list_result_label() const { return m_list_result; }
    QListWidget* symbol_list() const { return m_list; }
    QPushButton* remove_button() const { return m_remove_button; }
    QPushButton* scan_button() const { return m_scan_button; }
    QPushButton* close_button() const { return m_close_button; }

    void reload();
    void add_symbol();
    void remove_selected();
    void scan_list();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build_layout();
    void _select(const QString& symbol);
    void _add_list(const std::vector<std::string>& values);

    PortfolioFavoritesStore& m_store;
    std::function<void()> m_scan_action;

    QLineEdit* m_symbol_edit = nullptr;
    QPushButton* m_add_button = nullptr;
    QLabel* m_count_label = nullptr;
    QLabel* m_list_result = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_remove_button = nullptr;
    QPushButton* m_scan_button = nullptr;
    QPushButton* m_close_button = nullptr;
};

}  // namespace corvane
