// The start-up acceptance of the private-beta terms: the three documents, a required tick and
// the record written through the acceptance store. It ends accepted only once the record is
// on disk. GUI thread only.
#pragma once

#include <QDialog>

#include <optional>
#include <string>

#include "corvane_pro/dialogs/legal_document_view.h"
#include "corvane_pro/legal/legal_acceptance.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace corvane {

class BetaAcceptanceDialog final : public QDialog {
    Q_OBJECT
public:
    // `store` is not owned and must outlive the dialog. The documents are read here; a
    // missing one throws and no dialog exists. `device_id` defaults to this computer's.
    explicit BetaAcceptanceDialog(const LegalAcceptanceStore& store, QWidget* parent = nullptr,
                                  LegalDocumentLoader loader = {}, std::optional<std::string> device_id = std::nullopt);

    // Accepted only with a recorded acceptance; anything else ends rejected.
    void done(int result) override;

    // Empty until the user accepted and the record was written.
    const std::optional<LegalAcceptance>& acceptance() const { return m_acceptance; }

    QTabWidget* tabs() const { return m_tabs; }
    QLabel* notice() const { return m_notice; }
    QCheckBox* agreement_check() const { return m_check; }
    QPushButton* decline_button() const { return m_decline; }
    QPushButton* continue_button() const { return m_continue; }

private:
    void _build_layout(const LegalDocumentLoader& loader);
    void _on_agreement_toggled(bool ticked);
    void _accept_terms();

    const LegalAcceptanceStore& m_store;
    std::string m_device_id;
    std::optional<LegalAcceptance> m_acceptance;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_notice = nullptr;
    QCheckBox* m_check = nullptr;
    QPushButton* m_decline = nullptr;
    QPushButton* m_continue = nullptr;
};

}  // namespace corvane
