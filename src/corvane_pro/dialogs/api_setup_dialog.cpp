/*
 * Lets the user enter a key pair, checks it on a worker thread and stores it only after a pass. A
 * test copies the pair into m_testing and submits the check; the result returns through the bridge
 * signal to _on_validation_complete, which turns a passing pair into m_validated. Saving compares
 * the form with m_validated once more, and each edit of a field clears it. The shared m_closing
 * flag stops new tests and late results as soon as the dialog begins to close.
 */
#include "corvane_pro/dialogs/api_setup_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/window_title.h"
#include "corvane_pro/security/vault_advice.h"
#include "corvane_pro/utils/secret_mask.h"

namespace corvane {

namespace {

// Names this platform's vault: the keys never go anywhere else.
QString subtitle_text() {
    return QStringLiteral("Enter your Alpaca credentials for live stock scanning and company news. Credentials are stored in ") +
           QString::fromStdString(credential_vault_name()) + QStringLiteral(" and are never included in Corvane Pro files.");
}
constexpr const char* MARKET_DATA_NOTICE =
    "MARKET DATA ACCESS: Corvane Pro uses real-time consolidated SIP data when your Alpaca subscription permits it. "
    "Otherwise it uses Alpaca's 15-minute delayed SIP feed. A limited IEX feed is used only as a clearly labeled "
    "fallback. The active feed is displayed on every completed scan.";
constexpr const char* UNEXPECTED_FAILURE = "The connection test could not be completed. Please try again.";

// Two labels carry the object name "setupStatus", so the name does not identify the one that
// changes; m_status_label does.
QLabel* wrapped_label(const QString& text, const char* object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(object_name));
    label->setWordWrap(true);
    return label;
}

QLineEdit* secret_field(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setClearButtonEnabled(true);
    edit->setMinimumHeight(38);
    return edit;
}

}  // namespace

// An empty check is replaced by validate_alpaca. The bridge has no QObject parent because a
// running check shares its ownership, and its last owner may be on the worker thread, hence the
// custom deleter.
ApiSetupDialog::ApiSetupDialog(CredentialStore& store, QWidget* parent, bool allow_cancel, ConnectionCheck check)
    : QDialog(parent),
      m_store(store),
      m_check(check ? std::move(check)
                    : ConnectionCheck([](const std::string& key, const std::string& secret) { return validate_alpaca(key, secret); })),
      m_bridge(new ValidationBridge, &release_shared_qobject) {
    // Makes the result type known to Qt, which has to copy it when the signal is queued between
    // threads.
    qRegisterMetaType<ConnectionResult>();
    setObjectName(QStringLiteral("apiSetupDialog"));
    setWindowTitle(window_title(QStringLiteral("API Setup")));
    setModal(true);
    setMinimumWidth(660);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    _build_layout(allow_cancel);
    // A window with a minimum width of its own gets no minimum height from its layout, and
    // Qt's first size (at most two thirds of the screen's height) would squeeze the form on
    // a laptop screen: the form keeps the height it needs at that width.
    ensurePolished();
    // The larger value wins: the layout's plain minimum, or the height its wrapped labels need at
    // the minimum width. heightForWidth() gives -1 when the layout has no such dependency, and the
    // first value then stands.
    setMinimumHeight(std::max(layout()->totalMinimumSize().height(), heightForWidth(minimumWidth())));

    ApiCredentials saved;
    try {
        saved = m_store.load();
    } catch (const CredentialStoreError&) {
        // An unreadable vault leaves the fields empty; the user simply enters the keys.
    }
    // A stored pair is only filled in, not taken as validated: Save stays disabled until it has
    // passed a test in this dialog.
    m_key_edit->setText(QString::fromStdString(saved.alpaca_key));
    m_secret_edit->setText(QString::fromStdString(saved.alpaca_secret));
    // Connected only now, so filling the fields does not count as an edit.
    connect(m_key_edit, &QLineEdit::textChanged, this, &ApiSetupDialog::_invalidate);
    connect(m_secret_edit, &QLineEdit::textChanged, this, &ApiSetupDialog::_invalidate);
    // The signal is emitted on the worker thread while the dialog lives on the GUI thread, so Qt
    // queues the call. Destroying the dialog drops the connection and any call still waiting.
    connect(m_bridge.get(), &ValidationBridge::complete, this, &ApiSetupDialog::_on_validation_complete);
}

// Covers a dialog destroyed without done(). It runs before the base class deletes the child
// widgets, so the buttons that _begin_closing() touches still exist.
ApiSetupDialog::~ApiSetupDialog() { _begin_closing(); }

void ApiSetupDialog::_build_layout(bool allow_cancel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(16);

    auto* title = new QLabel(QStringLiteral("Connect your market data"), this);
    title->setObjectName(QStringLiteral("setupTitle"));
    layout->addWidget(title);
    layout->addWidget(wrapped_label(subtitle_text(), "setupSubtitle", this));
    layout->addWidget(wrapped_label(QString::fromUtf8(MARKET_DATA_NOTICE), "setupStatus", this));

    auto* form = new QFrame(this);
    form->setObjectName(QStringLiteral("vornCard"));
    auto* form_layout = new QVBoxLayout(form);
    form_layout->setContentsMargins(22, 20, 22, 20);
    form_layout->setSpacing(10);
    // The pairs hold the addresses of the member pointers, so the assignment in the loop sets
    // m_key_edit and m_secret_edit themselves.
    for (const auto& [caption, edit] : {std::pair{"Alpaca API Key", &m_key_edit}, std::pair{"Alpaca Secret Key", &m_secret_edit}}) {
        auto* label = new QLabel(QString::fromLatin1(caption), form);
        label->setObjectName(QStringLiteral("fieldLabel"));
        *edit = secret_field(form);
        label->setBuddy(*edit);
        form_layout->addWidget(label);
        form_layout->addWidget(*edit);
    }
    m_show_box = new QCheckBox(QStringLiteral("Show credentials"), form);
    // Changing the echo mode leaves the text alone, so showing the keys does not discard a passed
    // test.
    connect(m_show_box, &QCheckBox::toggled, this, [this](bool shown) {
        const auto mode = shown ? QLineEdit::Normal : QLineEdit::Password;
        m_key_edit->setEchoMode(mode);
        m_secret_edit->setEchoMode(mode);
    });
    form_layout->addWidget(m_show_box);
    layout->addWidget(form);

    m_status_label =
        wrapped_label(QStringLiteral("Enter the Alpaca key and secret, then test the connection."), "setupStatus", this);
    layout->addWidget(m_status_label);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Without cancelling, m_cancel_button stays null and code using it must check. Escape still
    // rejects the dialog, since keyPressEvent passes it on to QDialog.
    if (allow_cancel) {
        m_cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
        connect(m_cancel_button, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(m_cancel_button);
    }
    m_test_button = new QPushButton(QStringLiteral("Test Alpaca Connection"), this);
    connect(m_test_button, &QPushButton::clicked, this, &ApiSetupDialog::_test_connection);
    buttons->addWidget(m_test_button);
    m_save_button = new QPushButton(QStringLiteral("Save and Continue"), this);
    m_save_button->setObjectName(QStringLiteral("primaryAction"));
    m_save_button->setEnabled(false);
    connect(m_save_button, &QPushButton::clicked, this, &ApiSetupDialog::_save_and_continue);
    buttons->addWidget(m_save_button);
    layout->addLayout(buttons);
    // Enter belongs to the step at hand, never to Cancel: focus does not move the default.
    for (QPushButton* button : {m_cancel_button, m_test_button, m_save_button})
        if (button != nullptr) button->setAutoDefault(false);
    _update_default_button();
}

// To be called after each change to the enabled state of Save, which alone decides the default.
// While a test runs both buttons are disabled and Test is the default, so Enter does nothing.
void ApiSetupDialog::_update_default_button() {
    // Enter tests the pair, or saves it once it passed.
    const bool save = m_save_button->isEnabled();
    m_save_button->setDefault(save);
    m_test_button->setDefault(!save);
}

// Testing, comparing and saving all take the pair from here, so they work on the same normalized
// text.
ApiCredentials ApiSetupDialog::_form_credentials() const {
    // The Finnhub key is not part of this form; saving replaces a stored one with empty text.
    return ApiCredentials{m_key_edit->text().toStdString(), m_secret_edit->text().toStdString(), ""}.normalized();
}

void ApiSetupDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad arrives with KeypadModifier set, which must not count as a
    // modifier here.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // When Save is enabled the key goes on to QDialog, which presses the default button, and that
    // is then Save.
    if (enter && plain && !m_save_button->isEnabled() && m_test_button->isEnabled()) {
        _test_connection();
        // Only a test that started will save (a missing key or secret only warns).
        m_save_when_tested = !m_test_button->isEnabled();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ApiSetupDialog::_invalidate() {
    // A result shown for other keys would read as if it were about these.
    const QString status = m_status_label->text();
    // Only a finished result begins with one of these marks. The "Testing" text of a running check
    // is left in place.
    if (status.startsWith(QStringLiteral("\u2713")) || status.startsWith(QStringLiteral("\u2717")))
        m_status_label->setText(QStringLiteral("The keys changed. Test the Alpaca connection again."));
    // An edit during a test started by Enter cancels the automatic save, even if the user then
    // types the old text back.
    m_save_when_tested = false;
    m_validated.reset();
    m_save_button->setEnabled(false);
    _update_default_button();
}

void ApiSetupDialog::_test_connection() {
    if (is_closing()) return;
    const ApiCredentials credentials = _form_credentials();
    // Returns before any button is disabled. keyPressEvent relies on this: Test still enabled
    // means that no check was started.
    if (!credentials.has_alpaca()) {
        show_readable_warning(this, QStringLiteral("Credentials required"),
                              QStringLiteral("Enter the Alpaca API key and secret first."));
        return;
    }
    // Keeps checks to one at a time, which is why a single m_testing is enough.
    m_test_button->setEnabled(false);
    m_save_button->setEnabled(false);
    _update_default_button();
    m_status_label->setText(QStringLiteral("Testing Alpaca connection\u2026"));
    // The result handler takes the tested pair from here and not from the fields, which may have
    // been edited meanwhile.
    m_testing = credentials;
    // The job captures copies and shared pointers but never `this`, so it can outlive the dialog.
    m_pool.submit([check = m_check, bridge = m_bridge, closing = m_closing, key = credentials.alpaca_key,
                   secret = credentials.alpaca_secret] {
        ConnectionResult result;
        // Whatever the check throws becomes an ordinary failed result. Without one the handler
        // would not run and Test would stay disabled.
        try {
            result = check(key, secret);
        } catch (...) {
            result = {"Alpaca", false, UNEXPECTED_FAILURE};
        }
        // Closing may still begin right after this test, so the handler checks the flag again.
        if (!closing->load()) Q_EMIT bridge->complete(result);
    });
}

void ApiSetupDialog::_on_validation_complete(const ConnectionResult& result) {
    if (is_closing()) return;
    m_test_button->setEnabled(true);
    const QString mark = result.success ? QStringLiteral("\u2713") : QStringLiteral("\u2717");
    // The message comes from the check and could repeat a key, so it is masked before it is shown.
    m_status_label->setText(mark + QStringLiteral(" Alpaca: ") + QString::fromStdString(mask_secrets(result.message)));
    // After a failure Save needs no handling, because _test_connection() already disabled it.
    if (result.success) {
        m_validated = m_testing;
        m_save_button->setEnabled(true);
    }
    _update_default_button();
    // The exchange comes first so that the flag is cleared whatever the outcome. Otherwise a
    // failed test started by Enter would make a later, clicked test save by itself.
    if (std::exchange(m_save_when_tested, false) && result.success && _form_credentials() == m_testing) _save_and_continue();
}

void ApiSetupDialog::_save_and_continue() {
    if (is_closing()) return;
    const ApiCredentials credentials = _form_credentials();
    // Needed although edits disable Save: a test that passes after an edit enables it again for
    // the older pair. If "abc" was tested and the field became "abcd" meanwhile, m_validated holds
    // "abc" and saving "abcd" is refused.
    if (!m_validated || credentials != *m_validated) {
        show_readable_warning(
            this, QStringLiteral("Retest required"),
            QStringLiteral("The credentials changed. Test the Alpaca connection again before saving."));
        return;
    }
    try {
        m_store.save(credentials);
    } catch (const CredentialStoreError& error) {
        // An error that is not a vault problem leaves the dialog open with the tested pair intact,
        // so Save can be pressed again.
        if (!error.vault_problem()) {
            show_readable_error(this, QStringLiteral("Could not save credentials"), QString::fromUtf8(error.what()));
            return;
        }
        // No usable vault must not be a dead end: the tested pair may serve this run from memory.
        if (!_offer_session_only(error)) return;
        m_store.use_for_session(credentials);
        m_session_only = true;
    }
    // Reached after a vault save or a session-only choice. accept() goes through done(), which
    // shuts the worker down.
    accept();
}

QMessageBox* create_vault_trouble_box(QWidget* parent, const CredentialStoreError& error) {
    const VaultTrouble trouble = vault_trouble(error.vault_problem(), error.what());
    QMessageBox* box = create_readable_box(parent, QMessageBox::Warning, QString::fromStdString(trouble.title),
                                           QString::fromStdString(trouble.text));
    box->setStandardButtons(QMessageBox::Close);
    QPushButton* session = box->addButton(QString::fromUtf8(SESSION_ONLY_CHOICE), QMessageBox::AcceptRole);
    // _offer_session_only() finds this button again through defaultButton(), so another default
    // would change what counts as consent.
    box->setDefaultButton(session);
    box->setEscapeButton(box->button(QMessageBox::Close));
    return box;
}

bool ApiSetupDialog::_offer_session_only(const CredentialStoreError& error) {
    QMessageBox* box = create_vault_trouble_box(this, error);
    QPushButton* session = box->defaultButton();
    // The box deletes itself as exec() returns, so the choice is taken while it is shown.
    bool chosen = false;
    // Capturing the local by reference works because exec() blocks until the box is finished.
    // `session` is only compared, not dereferenced. Closing the box in another way leaves the
    // choice at false.
    connect(box, &QMessageBox::buttonClicked, this, [&chosen, session](QAbstractButton* button) { chosen = button == session; });
    box->exec();
    return chosen;
}

void ApiSetupDialog::_begin_closing() {
    // exchange() returns the old value, so only the first caller continues. The flag is not reset,
    // so a dialog object serves one run.
    if (m_closing->exchange(true)) return;
    m_test_button->setEnabled(false);
    m_save_button->setEnabled(false);
    // Comes after the flag is set, so a check that finishes during shutdown already sees it and
    // emits nothing.
    m_pool.shutdown();
}

// Accepting, rejecting and closing the window all come through here, so the worker is stopped
// before the dialog reports its result.
void ApiSetupDialog::done(int result) {
    _begin_closing();
    QDialog::done(result);
}

}  // namespace corvane
