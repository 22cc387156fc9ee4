// A narrow greeting column built from the briefing: the logo, a greeting for the user, the
// day's theme, why today matters and the daily principle. No screen places it yet. GUI
// thread only.
#pragma once

#include <QWidget>

#include "corvane_pro/models/morning.h"

namespace corvane {

class MorningSidebar final : public QWidget {
    Q_OBJECT
public:
    explicit MorningSidebar(const MorningIntelligenceData& data, QWidget* parent = nullptr);

private:
    void _add_logo();
};

}  // namespace corvane
