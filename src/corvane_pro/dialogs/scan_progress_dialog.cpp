/*
 * Shows the state of a running scan and turns a click on Stop into a single request signal; it
 * neither runs nor ends the scan itself. Progress calls feed the bar, the text and a ScanEstimate
 * whose line is shown under the bar. Pressing Stop sets m_stopping, which is not cleared again:
 * from then on the text and the estimate are frozen and only the bar still moves.
 */
#include "corvane_pro/dialogs/scan_progress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Room for the longest progress texts without the box growing while a scan runs.
constexpr int TEXT_LINES = 3;
constexpr int BUTTON_WIDTH = 150;

}  // namespace

ScanProgressDialog::ScanProgressDialog(const QString& title, const QString& text, QWidget* parent, bool first_scan)
    : QDialog(parent), m_estimate(first_scan) {
    // Time is counted from the construction of the dialog, so set_progress gives right estimates
    // only if the dialog is created as the scan starts.
    m_started.start();
    setObjectName(QStringLiteral("scanProgressDialog"));
    setWindowTitle(title);
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedWidth(WIDTH);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);

    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("scanProgressText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // Keeps a one-line text at the top of the reserved three lines rather than centred in them.
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setMinimumHeight(m_text->fontMetrics().lineSpacing() * TEXT_LINES);
    layout->addWidget(m_text);

    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);

    m_estimate_label = new QLabel(QString::fromStdString(m_estimate.line()), this);
    m_estimate_label->setObjectName(QStringLiteral("scanProgressEstimate"));
    m_estimate_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_estimate_label);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_stop = new QPushButton(QStringLiteral("Stop Scan"), this);
    m_hide = new QPushButton(QStringLiteral("Hide"), this);
    for (QPushButton* button : {m_stop, m_hide}) {
        // Enter must not stop a long scan by accident.
        button->setAutoDefault(false);
        // Room for "Stopping…" too, so the buttons keep their places when Stop is pressed.
        button->setMinimumWidth(BUTTON_WIDTH);
    }
    buttons->addWidget(m_stop);
    buttons->addWidget(m_hide);
    layout->addLayout(buttons);

    connect(m_stop, &QPushButton::clicked, this, &ScanProgressDialog::_stop);
    // Hiding keeps the object and its widgets alive, so progress calls go on updating them and
    // reopen() shows the current state.
    connect(m_hide, &QPushButton::clicked, this, &QDialog::hide);
}

void ScanProgressDialog::set_progress(int percent, const QString& text) {
    // Milliseconds to seconds: 1500 becomes 1.5.
    set_progress_at(percent, text, static_cast<double>(m_started.elapsed()) / 1000.0);
}

void ScanProgressDialog::set_progress_at(int percent, const QString& text, double elapsed_seconds) {
    // Set before the stopping check, so the bar follows the scan to its end. QProgressBar ignores
    // a value outside 0 to 100 and keeps the last one.
    m_bar->setValue(percent);
    if (m_stopping) return;
    m_text->setText(text);
    m_estimate.update(percent, text.toStdString(), elapsed_seconds);
    m_estimate_label->setText(QString::fromStdString(m_estimate.line()));
}

// show() alone does nothing for a window that is already visible but covered, hence the raise and
// the activation.
void ScanProgressDialog::reopen() {
    show();
    raise();
    activateWindow();
}

int ScanProgressDialog::value() const { return m_bar->value(); }

QString ScanProgressDialog::text() const { return m_text->text(); }

void ScanProgressDialog::_stop() {
    if (m_stopping) return;
    // Set before the signal goes out, so a slot that reports progress straight away cannot
    // overwrite the stopping text.
    m_stopping = true;
    m_stop->setEnabled(false);
    m_stop->setText(QStringLiteral("Stopping\u2026"));
    m_text->setText(
        QStringLiteral("Stopping the scan at its next request\u2026 Data already saved in the local cache is kept."));
    Q_EMIT stop_requested();
}

}  // namespace corvane
