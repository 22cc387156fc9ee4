/*
 * Writes the payload into the per-user folder as its live scan, loads the briefing from that copy,
 * then opens the main window over the same folder. The files must be complete before the window is
 * built, so that it finds the same scan as the briefing. The callback builders run later and read
 * the market and the favorites store from that live window, while the actions they fill in do
 * nothing.
 */
#include "render_context.h"

#include <map>

#include "corvane_pro/core/window.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/security/secret_vault.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/utils/paths.h"
#include "scene_actions.h"

namespace corvane::screens {

namespace {

// No keys are ever stored: the renderer shows what a user without keys sees.
class EmptyVault final : public SecretVault {
public:
    std::optional<std::string> read(const std::string&, const std::string&) override { return std::nullopt; }
    void write(const std::string&, const std::string&, const std::string&) override {}
    void remove(const std::string&, const std::string&) override {}
};

}  // namespace

RenderContext::RenderContext(const std::filesystem::path& payload, QSize size) : m_size(size) {
    const std::filesystem::path saved = writable_data_path("vorncore.live.json");
    write_json_atomic(saved, read_json_file(payload));
    VornCoreMorningProvider provider(saved, schema_path("morning_intelligence.schema.json"),
                                     writable_data_path("screens.morning_intelligence.json"));
    m_data = provider.load();
    m_payload = provider.latest_raw();
    // The figures travel with the payload, as a scan leaves them beside its file.
    m_figures = read_screener_figures(payload, read_json_file(payload));
    // Replaces the copy saved above with one that carries the figures; with no figures, the first
    // copy stays as it is.
    if (!m_figures.empty()) write_payload_with_figures(saved, read_json_file(payload), m_figures);

    m_credentials = std::make_unique<CredentialStore>(std::make_shared<EmptyVault>());
    // The window gets a bare pointer to the credential store, so m_credentials is declared before
    // m_window and is destroyed after it.
    m_window = std::make_unique<CorvaneMainWindow>(m_credentials.get());
    m_window->move(0, 0);
    m_window->resize(size);
    m_window->show();
    settle();
}

// Defined here because deleting the window through its unique_ptr needs the full class, which the
// header only has as a forward declaration.
RenderContext::~RenderContext() = default;

CommandCenterCallbacks RenderContext::command_center_callbacks() {
    CommandCenterCallbacks callbacks;
    callbacks.on_back = callbacks.on_refresh = callbacks.on_scan = callbacks.on_view_results = [] {};
    callbacks.active_universe = m_window->universe_manager().active();
    callbacks.on_universe_changed = [](UniversePreset) { return true; };
    callbacks.on_view_activity = [](const QString&) {};
    callbacks.on_view_changes = [] {};
    return callbacks;
}

MorningScreenCallbacks RenderContext::morning_callbacks() {
    MorningScreenCallbacks callbacks;
    callbacks.on_begin_session = callbacks.on_refresh = callbacks.on_scan = [] {};
    callbacks.active_universe = m_window->universe_manager().active();
    callbacks.on_universe_changed = [](UniversePreset) { return true; };
    // Points into the window, so these callbacks must not be used after the context is gone.
    callbacks.favorites_store = &m_window->favorites_store();
    callbacks.on_manage_favorites = callbacks.on_scan_favorites = [] {};
    callbacks.on_review = [](const QString&, const QString&, const std::vector<double>&, QWidget*) {};
    callbacks.on_view_changes = [] {};
    return callbacks;
}

}  // namespace corvane::screens
