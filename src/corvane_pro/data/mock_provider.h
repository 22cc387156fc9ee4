// A fixed demonstration briefing (NASDAQ, for "Tobren", three opportunities and three
// holdings) for screen work without a scan. Reads no file and never fails. Any thread.
#pragma once

#include "corvane_pro/services/morning_provider.h"

namespace corvane {

class MockMorningIntelligenceProvider final : public MorningIntelligenceProvider {
public:
    MorningIntelligenceData load() override;
};

}  // namespace corvane
