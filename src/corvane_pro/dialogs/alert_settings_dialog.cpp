/*
 * Shows the given alert settings as three check boxes and reads them back on request. The
 * constructor copies the settings into the boxes, and from then on the boxes are the only state.
 * settings() reports their current ticks whether the dialog was accepted or cancelled, so the
 * caller has to look at the dialog result before using them.
 */
#include "corvane_pro/dialogs/alert_settings_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvane_pro/dialogs/window_title.h"

namespace corvane {

namespace {

constexpr const char* DIALOG_STYLE = R"(
QDialog { background: #f4f6f8; }
QLabel { color: #17202a; }
QCheckBox { color: #17202a; spacing: 8px; }
QPushButton { min-width: 90px; min-height: 30px; padding: 4px 12px; }
)";

QCheckBox* switch_box(const QString& text, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    return box;
}

}  // namespace

AlertSettingsDialog::AlertSettingsDialog(const AlertSettings& settings, QWidget* parent) : QDialog(parent) {
    setWindowTitle(window_title(QStringLiteral("Alerts")));
    setStyleSheet(QString::fromLatin1(DIALOG_STYLE));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    // The intro ends in "when:", and each check box text below completes that sentence, so they
    // have to be reworded together.
    auto* intro = new QLabel(QStringLiteral("After each scan, Corvane Pro compares it with the previous scan of the same "
                                            "market (or of the Corvane List) and shows a desktop notification when:"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_list_ready = switch_box(QStringLiteral("A Corvane List symbol becomes Ready"), settings.corvane_list_ready, this);
    m_list_top_tier =
        switch_box(QStringLiteral("A Corvane List symbol reaches A+ or Elite"), settings.corvane_list_top_tier, this);
    m_market_ready =
        switch_box(QStringLiteral("New Ready setups appear in a market scan"), settings.market_new_ready, this);
    for (QCheckBox* box : {m_list_ready, m_list_top_tier, m_market_ready}) layout->addWidget(box);
    auto* note = new QLabel(QStringLiteral("Clicking a notification opens what changed. Scheduled scans raise theirs the "
                                           "next time the app runs."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    // Enter saves, unless Cancel has the focus: push buttons in a QDialog are auto-default and
    // take over Enter while focused.
    m_save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(460);
}

AlertSettings AlertSettingsDialog::settings() const {
    // The values are matched by position, so their order must follow the fields of AlertSettings;
    // swapped switches would still compile. With the first and last box ticked the result is
    // {true, false, true}.
    return {m_list_ready->isChecked(), m_list_top_tier->isChecked(), m_market_ready->isChecked()};
}

}  // namespace corvane
