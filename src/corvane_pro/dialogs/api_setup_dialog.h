// The modal API key setup: the user enters the Alpaca key pair, tests it on the dialog's own
// worker thread and saves exactly the pair that passed into the credential vault (or, when the
// vault cannot take it, keeps it in memory for this session if the user chooses so). Results
// come back through a bridge object whose signal is delivered on the GUI thread; once the
// dialog starts to close, late results are dropped. GUI thread only.
#pragma once

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "corvane_pro/providers/validation.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/utils/worker_pool.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace corvane {

// Carries a finished check from the worker thread to the dialog.
class ValidationBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void complete(const corvane::ConnectionResult& result);
};

class ApiSetupDialog final : public QDialog {
    Q_OBJECT
public:
    // The check run on the worker: (trimmed key, trimmed secret) -> result.
    using ConnectionCheck = std::function<ConnectionResult(const std::string& key, const std::string& secret)>;

    // `store` is not owned and must outlive the dialog. Without a check, validate_alpaca
    // with its default time-out against the configured addresses.
    explicit ApiSetupDialog(CredentialStore& store, QWidget* parent = nullptr, bool allow_cancel = false,
                            ConnectionCheck check = {});
    ~ApiSetupDialog() override;

    // Accepted only after the keys were saved, or (when the vault refused them and the user
    // chose so) kept in the store for this session only; closing of any kind happens once.
    void done(int result) override;
    // True when the dialog was accepted with the keys kept in memory instead of the vault.
    bool kept_for_session_only() const { return m_session_only; }

    QLineEdit* key_edit() const { return m_key_edit; }
    QLineEdit* secret_edit() const { return m_secret_edit; }
    QCheckBox* show_credentials_box() const { return m_show_box; }
    QLabel* status_label() const { return m_status_label; }
    QPushButton* cancel_button() const { return m_cancel_button; }  // nullptr without cancelling
    QPushButton* test_button() const { return m_test_button; }
    QPushButton* save_button() const { return m_save_button; }
    const std::optional<ApiCredentials>& validated_credentials() const { return m_validated; }
    bool is_closing() const { return m_closing->load(); }

protected:
    // Enter tests the pair and saves it once it passed (one press), or saves a tested pair.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _build_layout(bool allow_cancel);
    ApiCredentials _form_credentials() const;
    void _invalidate();
    void _test_connection();
    void _on_validation_complete(const ConnectionResult& result);
    void _save_and_continue();
    // Explains the vault's refusal; true when the user chose to keep the keys for this session.
    bool _offer_session_only(const CredentialStoreError& error);
    void _update_default_button();
    void _begin_closing();

    CredentialStore& m_store;
    ConnectionCheck m_check;
    std::optional<ApiCredentials> m_validated;
    ApiCredentials m_testing;
    bool m_session_only = false;
    // The running test was started by Enter: a pass saves at once, unless a field changed.
    bool m_save_when_tested = false;
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
    SingleWorkerPool m_pool{"api-validation"};
    // Shared with a running check, which may still emit after the dialog is gone; the last
    // owner releases it (release_bridge in the .cpp).
    std::shared_ptr<ValidationBridge> m_bridge;

    QLineEdit* m_key_edit = nullptr;
    QLineEdit* m_secret_edit = nullptr;
    QCheckBox* m_show_box = nullptr;
    QLabel* m_status_label = nullptr;
    QPushButton* m_cancel_button = nullptr;
    QPushButton* m_test_button = nullptr;
    QPushButton* m_save_button = nullptr;
};

// The box that says why the vault refused the keys and what to do: "Use for This Session Only"
// (the default button) keeps them in memory, Close (also Escape) goes back to the form. The box
// deletes itself when closed.
QMessageBox* create_vault_trouble_box(QWidget* parent, const CredentialStoreError& error);

}  // namespace corvane
