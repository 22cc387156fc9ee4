// What the main window asks for the morning intelligence. Implementations live in data/.
// A provider is used on the GUI thread only, one call at a time.
#pragma once

#include "corvane_pro/models/morning.h"

namespace corvane {

class MorningIntelligenceProvider {
public:
    virtual ~MorningIntelligenceProvider() = default;

    // The briefing, or DataValidationError with a readable message for every expected failure.
    virtual MorningIntelligenceData load() = 0;
};

}  // namespace corvane
