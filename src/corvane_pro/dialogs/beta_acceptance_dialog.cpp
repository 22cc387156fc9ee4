/*
 * Builds the modal form that shows the three legal documents and turns a tick plus a click into a
 * stored acceptance record. The tick box steers the form: toggling it switches the continue
 * button, the box text and the notice together. The continue button then asks the store to write
 * the record, which is kept in m_acceptance, and done() reads that member to decide whether an
 * accepted result may stand. A failed write leaves the member empty and the dialog open, so the
 * user can try again or decline.
 */
#include "corvane_pro/dialogs/beta_acceptance_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "corvane_pro/dialogs/legal_document_view.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/legal/device_identity.h"
#include "corvane_pro/release.h"

namespace corvane {

namespace {

// A check box cannot wrap its text: the sentence break keeps the whole agreement readable.
const QString AGREEMENT_LINE = QStringLiteral(
    "I have read and agree to the Terms & Conditions and Privacy Notice.\nI acknowledge the Financial Risk "
    "Disclaimer and understand this is prerelease beta software.");
const QString CHECK_PROMPT = QStringLiteral("CHECK THIS BOX TO ACCEPT");
const QString CHECK_DONE = QStringLiteral("\u2713 AGREEMENT ACCEPTED");
const QString NOTICE_REQUIRED =
    QStringLiteral("REQUIRED TO CONTINUE: Check the agreement box below after reviewing the documents.");
const QString NOTICE_SELECTED = QStringLiteral("ACCEPTANCE SELECTED: Click I Agree and Continue to proceed.");

// `section` goes to make_legal_document_view to choose the document; `title` is only the label on
// the tab.
struct DocumentTab {
    const char* section;
    const char* title;
};

// The order here is the order of the tabs, and the first entry is the one open at the start.
constexpr DocumentTab DOCUMENT_TABS[] = {
    {"terms", "Terms & Conditions"},
    {"privacy", "Privacy Notice"},
    {"risk", "Financial Risk Disclaimer"},
};

}  // namespace

// device_identifier() runs only when no id was passed; an empty string counts as passed and is
// kept as it is.
BetaAcceptanceDialog::BetaAcceptanceDialog(const LegalAcceptanceStore& store, QWidget* parent, LegalDocumentLoader loader,
                                           std::optional<std::string> device_id)
    : QDialog(parent), m_store(store), m_device_id(device_id ? std::move(*device_id) : device_identifier()) {
    setObjectName(QStringLiteral("betaAcceptanceDialog"));
    setWindowTitle(QStringLiteral("Welcome to ") + QString::fromUtf8(RELEASE_NAME));
    setModal(true);
    resize(900, 680);
    setMinimumSize(760, 580);
    _build_layout(loader);
}

void BetaAcceptanceDialog::_build_layout(const LegalDocumentLoader& loader) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(26, 22, 26, 22);
    layout->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("WELCOME TO THE CORVANE PRO PRIVATE BETA"), this);
    title->setObjectName(QStringLiteral("helpCenterTitle"));
    layout->addWidget(title);

    auto* subtitle = new QLabel(QStringLiteral("Before continuing, review the three documents below. Your acceptance "
                                               "version, date/time, application release, and Device ID will be "
                                               "recorded locally on this computer."),
                                this);
    subtitle->setObjectName(QStringLiteral("helpCenterSubtitle"));
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("helpCenterTabs"));
    // A tab label takes "&" as a shortcut marker, so each title goes through shown_literally;
    // "Terms & Conditions" would otherwise lose its ampersand.
    for (const DocumentTab& tab : DOCUMENT_TABS)
        m_tabs->addTab(make_legal_document_view(tab.section, loader, m_tabs), shown_literally(QString::fromUtf8(tab.title)));
    layout->addWidget(m_tabs, 1);

    m_notice = new QLabel(NOTICE_REQUIRED, this);
    m_notice->setObjectName(QStringLiteral("legalRequiredNotice"));
    m_notice->setWordWrap(true);
    layout->addWidget(m_notice);

    m_check = new QCheckBox(shown_literally(CHECK_PROMPT + QLatin1Char('\n') + AGREEMENT_LINE), this);
    m_check->setObjectName(QStringLiteral("legalAgreementCheck"));
    m_check->setToolTip(QStringLiteral("Select this required checkbox to enable I Agree and Continue."));
    layout->addWidget(m_check);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_decline = new QPushButton(QStringLiteral("Decline and Exit"), this);
    // Push buttons in a dialog can become its default button; without this a plain Enter could
    // pick Decline and end the dialog.
    m_decline->setAutoDefault(false);
    m_continue = new QPushButton(QStringLiteral("I Agree and Continue"), this);
    m_continue->setObjectName(QStringLiteral("primaryAction"));
    m_continue->setToolTip(QStringLiteral("Check the required agreement box above to enable this button."));
    // The box starts unticked and toggled() is sent only on a change, so the matching disabled
    // state has to be set by hand.
    m_continue->setEnabled(false);
    buttons->addWidget(m_decline);
    buttons->addWidget(m_continue);
    layout->addLayout(buttons);

    connect(m_check, &QCheckBox::toggled, this, &BetaAcceptanceDialog::_on_agreement_toggled);
    connect(m_decline, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_continue, &QPushButton::clicked, this, &BetaAcceptanceDialog::_accept_terms);
}

void BetaAcceptanceDialog::_on_agreement_toggled(bool ticked) {
    m_continue->setEnabled(ticked);
    // Only the first line changes with the tick; the agreement wording below it stays the same in
    // both states.
    m_check->setText(shown_literally((ticked ? CHECK_DONE : CHECK_PROMPT) + QLatin1Char('\n') + AGREEMENT_LINE));
    m_notice->setText(ticked ? NOTICE_SELECTED : NOTICE_REQUIRED);
}

void BetaAcceptanceDialog::_accept_terms() {
    // The disabled button already blocks this case; the test keeps the rule in the method itself,
    // however it is called.
    if (!m_check->isChecked()) return;
    try {
        // The assignment happens only when record() returns, so a write that throws leaves
        // m_acceptance empty. accept() must come after it, because done() looks at the member.
        m_acceptance = m_store.record(m_device_id);
    } catch (const std::exception& error) {
        show_readable_error(this, QStringLiteral("Acceptance could not be saved"),
                            QStringLiteral("Corvane Pro could not record your acceptance on this computer. The beta "
                                           "cannot continue.\n\n") +
                                QString::fromUtf8(error.what()));
        return;
    }
    accept();
}

// accept() and reject() both end here. An Accepted result without a record is turned into
// Rejected; other results pass through unchanged.
void BetaAcceptanceDialog::done(int result) {
    QDialog::done(result == QDialog::Accepted && !m_acceptance ? QDialog::Rejected : result);
}

}  // namespace corvane
