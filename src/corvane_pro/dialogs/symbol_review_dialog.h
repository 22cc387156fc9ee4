// The symbol review: the caller's scan intelligence for one symbol as read-only text, an
// optional daily chart read from the local bar cache, the latest company news loaded on the dialog's own
// worker thread, and a button that adds the symbol to the Corvane List. News results come back
// through a bridge object whose signals are delivered on the GUI thread; once the dialog starts
// to close, late results are dropped and a running request is not waited for. Modal; GUI
// thread only (the worker never touches a widget).
#pragma once

#include <QDialog>
#include <QString>
#include <QTimeZone>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "corvane_pro/services/company_news.h"
#include "corvane_pro/services/daily_chart_source.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/utils/worker_pool.h"

class QBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QUrl;
class QVBoxLayout;

namespace corvane {

class CredentialStore;
class DailyChartPanel;

// Carries the outcome of the news request from the worker thread to the dialog.
class CompanyNewsBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void complete(const std::vector<corvane::CompanyNewsItem>& items);
    void failed(const QString& message);
};

struct SymbolReviewOptions {
    // Whose daily chart the review shows from the bar cache; empty: no chart card.
    std::optional<ChartSubject> chart;
    // The bar cache the chart reads; empty: the default one.
    std::optional<std::filesystem::path> bar_cache;
    // Where the saved keys are read (the main window passes its own). Empty: a store on the
    // operating system's vault. Not owned; must outlive the dialog.
    CredentialStore* credential_store = nullptr;
    // Called after the symbol was added to the Corvane List, so that screens showing the list
    // re-read it; empty: nothing else is told.
    std::function<void()> corvane_list_changed;
    // Opens an article link (true when the desktop took it); empty: the desktop's default
    // handler. A link that cannot be opened is reported with its address to copy.
    std::function<bool(const QUrl&)> open_url;
    // What the news request talks to; members left empty get the real ones.
    CompanyNewsDependencies news;
};

class SymbolReviewDialog final : public QDialog {
    Q_OBJECT
public:
    enum class NewsState { Loading, Listed, Empty, Unavailable };

    SymbolReviewDialog(const QString& symbol, const QString& detail_text, QWidget* parent = nullptr);
    SymbolReviewDialog(const QString& symbol, const QString& detail_text, SymbolReviewOptions options,
                       QWidget* parent = nullptr);
    ~SymbolReviewDialog() override;

    // Closing of any kind (Close, Esc, the title bar) drops the worker once.
    void done(int result) override;

    const QString& symbol() const { return m_symbol; }
    NewsState news_state() const { return m_news_state; }
    bool is_closing() const { return m_closing->load(); }

    QLabel* title_label() const { return m_title; }
    QPlainTextEdit* details_box() const { return m_details; }
    DailyChartPanel* chart_panel() const { return m_chart; }  // nullptr without a chart subject
    QLabel* news_status() const { return m_news_status; }
    QListWidget* news_list() const { return m_news_list; }
    QPushButton* favorite_button() const { return m_favorite_button; }
    QPushButton* open_article_button() const { return m_open_button; }
    QPushButton* close_button() const { return m_close_button; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build_layout(const QString& detail_text, const SymbolReviewOptions& options);
    void _add_chart(QBoxLayout* row, const SymbolReviewOptions& options);
    void _load_news(CredentialStore* credential_store, CompanyNewsDependencies dependencies);
    void _show_news(const std::vector<CompanyNewsItem>& items);
    void _show_news_error(const QString& message);
    void _on_current_item_changed(QListWidgetItem* current);
    void _open_item(QListWidgetItem* item);
    void _update_favorite_button();
    void _add_to_favorites();
    void _begin_closing();

    QString m_symbol;
    QSize m_minimum_size;
    PortfolioFavoritesStore m_favorites;
    std::function<bool(const QUrl&)> m_open_url;
    std::function<void()> m_corvane_list_changed;
    NewsState m_news_state = NewsState::Loading;
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
    SingleWorkerPool m_pool{"company-news"};
    // Shared with a running request, which may still emit after the dialog is gone; the last
    // owner releases it with deleteLater() on the GUI thread.
    std::shared_ptr<CompanyNewsBridge> m_bridge;

    QLabel* m_title = nullptr;
    QPlainTextEdit* m_details = nullptr;
    DailyChartPanel* m_chart = nullptr;
    QLabel* m_news_status = nullptr;
    QListWidget* m_news_list = nullptr;
    QPushButton* m_favorite_button = nullptr;
    QPushButton* m_open_button = nullptr;
    QPushButton* m_close_button = nullptr;
};

// "Mar 5, 2026  9:05 AM": an ISO 8601 time shown in `zone` (a trailing Z is UTC, a time without
// an offset is taken as a wall time in `zone`). Empty text stays empty; text that does not
// parse is returned unchanged.
QString news_display_time(const QString& published_at, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The list entry's second line: display time, "Updated {time}" when the story was edited later,
// and the source's name, leaving out empty parts.
QString news_meta_line(const CompanyNewsItem& item, const QTimeZone& zone = QTimeZone::systemTimeZone());

// Whether a link from a news row may be handed to the desktop: http and https addresses only.
bool is_web_link(const QString& url);

}  // namespace corvane
