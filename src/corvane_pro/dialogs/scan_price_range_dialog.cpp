/*
 * Builds a form of two price boxes and a checkbox that drops the upper limit, and turns their
 * state back into a ScanPreferences on request. The widgets hold the only working copy of the
 * range: preferences() reads them when called, and the warning under the buttons quotes that same
 * result, so what the user reads is what the caller gets. The constructor creates the widgets
 * first, connects them next and applies the checkbox state last, because the handlers touch both
 * the maximum box and the warning label. Run mode changes the wording and shows the scan notice,
 * while the range logic stays the same.
 */
#include "corvane_pro/dialogs/scan_price_range_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/dialogs/window_title.h"

namespace corvane {

namespace {

// The two id selectors match the object names set in the constructor, so renaming a label there
// without changing this text loses its box styling.
constexpr const char* DIALOG_STYLE = R"(
QDialog { background: #f4f6f8; }
QLabel { color: #17202a; }
QLabel#firstScanNotice { padding: 10px; background: #e8f4ff; color: #123b5d; border: 1px solid #5da9e9; border-radius: 5px; }
QLabel#rangeNotice { padding: 8px 10px; background: #fff4df; color: #5a3a00; border: 1px solid #e0a43a; border-radius: 5px; }
QDoubleSpinBox { min-width: 210px; min-height: 30px; padding: 4px 8px; background: #ffffff; color: #17202a;
  border: 1px solid #8a99a8; border-radius: 4px; selection-background-color: #1677c8; selection-color: #ffffff; }
QDoubleSpinBox:disabled { background: #e5e9ed; color: #7b8791; }
QCheckBox { color: #17202a; spacing: 8px; }
QPushButton { min-width: 90px; min-height: 30px; padding: 4px 12px; }
)";

constexpr const char* FIRST_SCAN_NOTICE =
    "<b>First Scan / History Upgrade Notice:</b> Corvane Pro must prepare or expand its historical market "
    "database to 320 calendar days for long-term SMA200 analysis. This one-time scan may take several minutes. "
    "Future scans will download only new and missing market data.";
constexpr const char* INCREMENTAL_NOTICE =
    "<b>Incremental Scan:</b> The long-term historical foundation is ready. Corvane Pro will download only new "
    "and missing market data before publishing updated results.";

// Wrapping makes a label's height depend on its width, which is why _update_range_notice asks the
// layout for a height at the current width.
QLabel* wrapped_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

ScanPriceRangeDialog::ScanPriceRangeDialog(const ScanPreferences& preferences, QWidget* parent,
                                           std::optional<QString> market_name, bool run_mode, bool first_scan)
    : QDialog(parent) {
    setWindowTitle(window_title(run_mode ? QStringLiteral("Scan Options") : QStringLiteral("Scan Price Range")));
    setMinimumWidth(500);
    setStyleSheet(QString::fromUtf8(DIALOG_STYLE));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrapped_label(run_mode ? QStringLiteral("Review the live-scan options before the scan begins.")
                                             : QStringLiteral("Choose the stock-price range used for future live scans."),
                                    this));

    m_notice = wrapped_label(QString::fromUtf8(first_scan ? FIRST_SCAN_NOTICE : INCREMENTAL_NOTICE), this);
    m_notice->setObjectName(QStringLiteral("firstScanNotice"));
    // Both notice texts carry bold tags, which plain text format would show literally.
    m_notice->setTextFormat(Qt::RichText);
    // The text is set in either mode but seen only in run mode, so first_scan has no visible
    // effect without run_mode.
    m_notice->setVisible(run_mode);
    layout->addWidget(m_notice);

    auto* form = new QFormLayout;
    m_market = new QLabel(market_name.value_or(QStringLiteral("Current market selection")), this);
    m_market->setStyleSheet(QStringLiteral("font-weight: 700;"));
    form->addRow(QStringLiteral("Selected Market:"), m_market);
    m_minimum = _price_box(preferences.min_price, 1.0, QStringLiteral("Minimum Stock Price:"));
    form->addRow(QStringLiteral("Minimum Price:"), m_minimum);
    // With no saved maximum, 50.00 is just the value the box holds while disabled; it becomes the
    // real limit if the user clears the checkbox.
    m_maximum = _price_box(preferences.max_price.value_or(50.0), 5.0, QStringLiteral("Maximum Stock Price:"));
    form->addRow(QStringLiteral("Maximum Price:"), m_maximum);
    m_no_maximum = new QCheckBox(QStringLiteral("No Maximum Price"), this);
    form->addRow(QString(), m_no_maximum);
    layout->addLayout(form);

    layout->addWidget(wrapped_label(
        QStringLiteral("A broader price range can increase the number of symbols analyzed and may make a full scan take longer."),
        this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_accept = new QPushButton(run_mode ? QStringLiteral("Run Scan") : QStringLiteral("Save"), this);
    m_accept->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_accept);
    layout->addLayout(buttons);
    // Spare height stays below the buttons, so they keep their place as the dialog resizes.
    layout->addStretch(1);

    // An inverted range is corrected, not refused: say so before the user accepts it. Below
    // the buttons, so the dialog growing for it never moves them under the pointer.
    m_range_notice = wrapped_label(QString(), this);
    m_range_notice->setObjectName(QStringLiteral("rangeNotice"));
    m_range_notice->setTextFormat(Qt::PlainText);
    // A label hidden explicitly stays hidden when the dialog is shown and takes no room in the
    // layout until _update_range_notice reveals it.
    m_range_notice->setVisible(false);
    layout->addWidget(m_range_notice);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no_maximum, &QCheckBox::toggled, this, [this](bool checked) {
        m_maximum->setEnabled(!checked);
        _update_range_notice();
    });
    // Judged once a value is entered, not on every key: "3" on the way to "30" is no mistake.
    for (QDoubleSpinBox* box : {m_minimum, m_maximum})
        connect(box, &QDoubleSpinBox::editingFinished, this, &ScanPriceRangeDialog::_update_range_notice);
    // A new checkbox is unchecked, so this emits toggled only when there is no saved maximum. The
    // two calls after it set the enabled state and the warning for the other case too, where no
    // signal comes.
    m_no_maximum->setChecked(!preferences.max_price.has_value());
    m_maximum->setEnabled(!m_no_maximum->isChecked());
    _update_range_notice();
}

ScanPriceRangeDialog::~ScanPriceRangeDialog() {
    // Hiding a dialog being destroyed takes the focus from a price box, which then reports an
    // edit finished; by then this part of the dialog is gone.
    for (QDoubleSpinBox* box : {m_minimum, m_maximum}) disconnect(box, nullptr, this, nullptr);
}

void ScanPriceRangeDialog::_update_range_notice() {
    // Equal prices are a valid range, so 20 to 20 gives no warning, while a minimum of 30 with a
    // maximum of 20 does. An unlimited range cannot be inverted, whatever the disabled box still
    // holds.
    const bool inverted = !m_no_maximum->isChecked() && m_maximum->value() < m_minimum->value();
    // The text is rebuilt before the early return below, so a notice already on screen follows a
    // further edit, such as the minimum going from 30 to 40.
    if (inverted)
        m_range_notice->setText(QStringLiteral("The maximum is below the minimum, so the maximum will be raised to match: "
                                               "the range used is ") +
                                QString::fromStdString(preferences().range_label()) + QStringLiteral("."));
    // isVisibleTo(this) tells whether the label would show once the dialog does. Plain isVisible()
    // is false before the dialog opens, so it could not tell a shown notice from a hidden one
    // during construction.
    if (m_range_notice->isVisibleTo(this) == inverted) return;
    m_range_notice->setVisible(inverted);
    // The notice takes room of its own instead of squeezing the price fields together, and
    // gives it back when it goes.
    if (isVisible()) {
        // Drops the cached size hints and lays out at once; otherwise the height read next could
        // still be the one from before the notice changed.
        layout()->invalidate();
        layout()->activate();
        const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height();
        // The width stays as the user left it; the height moves both ways, but not below what the
        // layout needs.
        resize(width(), std::max(wanted, minimumSizeHint().height()));
    }
}

QDoubleSpinBox* ScanPriceRangeDialog::_price_box(double value, double step, const QString& accessible_name) {
    auto* box = new QDoubleSpinBox(this);
    // The range must be set before the value: a new spin box stops at 99.99, so a saved 250 would
    // be cut to that. Values outside these limits are clamped, so 0 becomes 0.01.
    box->setRange(0.01, 100000.00);
    box->setDecimals(2);
    box->setSingleStep(step);
    // Only the arrow buttons go; the keyboard and the wheel still move the value by the given
    // step.
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setPrefix(QStringLiteral("$"));
    box->setValue(value);
    box->setAccessibleName(accessible_name);
    return box;
}

ScanPreferences ScanPriceRangeDialog::preferences() const {
    // The maximum starts out absent and is filled in only when the checkbox is clear, so the
    // number left in a disabled box does not leak into the result.
    ScanPreferences chosen{m_minimum->value(), std::nullopt};
    if (!m_no_maximum->isChecked()) chosen.max_price = m_maximum->value();
    return chosen.normalized();
}

}  // namespace corvane
