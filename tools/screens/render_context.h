// The context of one renderer run: the payload's briefing and the main window, both on a
// private per-user folder that the run set up. GUI thread only.
#pragma once

#include <filesystem>
#include <memory>

#include "corvane_pro/security/credentials.h"
#include "scene.h"

namespace corvane::screens {

class RenderContext final : public SceneContext {
public:
    // Reads the payload, builds its briefing and opens the main window (shown at `size`)
    // on the payload, saved as the last scan of the per-user folder in use. Throws when
    // the payload cannot be read or turned into a briefing.
    RenderContext(const std::filesystem::path& payload, QSize size);
    ~RenderContext() override;

    const MorningIntelligenceData& data() const override { return m_data; }
    const Json& payload() const override { return *m_payload; }
    const ScreenerFigureTable& figures() const override { return m_figures; }
    CorvaneMainWindow& window() override { return *m_window; }
    CommandCenterCallbacks command_center_callbacks() override;
    MorningScreenCallbacks morning_callbacks() override;
    QSize size() const override { return m_size; }

private:
    QSize m_size;
    MorningIntelligenceData m_data;
    std::shared_ptr<Json> m_payload;
    ScreenerFigureTable m_figures;
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<CorvaneMainWindow> m_window;
};

}  // namespace corvane::screens
