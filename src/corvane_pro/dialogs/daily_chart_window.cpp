/*
 * Wraps a daily chart panel in a resizable window for one symbol. The constructor normalizes the
 * symbol once, uses it for the window title, the heading and the data request, and starts the load
 * after layout and size are set. open_daily_chart_window() shows such a window without blocking
 * and lets it delete itself.
 */
#include "corvane_pro/dialogs/daily_chart_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "corvane_pro/widgets/daily_chart_panel.h"

namespace corvane {

DailyChartWindow::DailyChartWindow(const ChartSubject& subject, QWidget* parent,
                                   std::optional<std::filesystem::path> cache_path)
    : QDialog(parent) {
    // " abc " becomes "ABC".
    const QString symbol = QString::fromStdString(subject.symbol).trimmed().toUpper();
    setObjectName(QStringLiteral("dailyChartWindow"));
    setWindowTitle(symbol + QStringLiteral(" \u2014 Daily Chart"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    m_title = new QLabel(symbol + QStringLiteral("  Daily Chart"), this);
    m_title->setObjectName(QStringLiteral("dailyChartTitle"));
    // Keeps Qt from reading markup into the symbol text.
    m_title->setTextFormat(Qt::PlainText);
    layout->addWidget(m_title);
    m_panel = new DailyChartPanel(std::move(cache_path), this, ChartRange::OneYear);
    layout->addWidget(m_panel, 1);
    auto* hint = new QLabel(
        QStringLiteral("Scroll to zoom, drag to pan, double-click to return to the range; \u2190 \u2192 move the "
                       "crosshair. Daily bars from the local cache."),
        this);
    hint->setObjectName(QStringLiteral("symbolReviewHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(hint, 1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Otherwise QDialog could make Close its default button, and Enter would close the window.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    QSize initial(INITIAL_WIDTH, INITIAL_HEIGHT);
    // Limits the size to the free screen area first and raises it to the minimum afterwards, so
    // the minimum wins on a very small screen. Without a screen the initial size is used as it is.
    if (const QScreen* shown_on = parent != nullptr ? parent->screen() : screen())
        initial = initial.boundedTo(shown_on->availableGeometry().size()).expandedTo(minimumSize());
    resize(initial);
    ChartSubject read = subject;
    read.symbol = symbol.toStdString();
    m_panel->load(read);
}

// The window deletes itself on closing, so the returned pointer is valid only until then and the
// caller must not delete it afterwards.
DailyChartWindow* open_daily_chart_window(const ChartSubject& subject, QWidget* parent,
                                          std::optional<std::filesystem::path> cache_path) {
    auto* window = new DailyChartWindow(subject, parent, std::move(cache_path));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    return window;
}

}  // namespace corvane
