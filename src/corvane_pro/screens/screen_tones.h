// What a shown value means, as one of five tones, and the theme colour of each tone: the one
// rule both dashboards follow so that no chip, badge or figure says "good" in green while its
// words say otherwise. Pure functions, kept next to the screens; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

enum class Tone {
    Positive,  // green: strong, supportive, ready
    Neutral,   // blue: neither good nor bad
    Caution,   // amber: selective, mixed, waiting
    Negative,  // red: weak, defensive, risk-off
    Unrated,   // muted: a text the rules do not know, or nothing to judge
};

// The readings whose words the briefing carries; each has its own table of words, because
// one word can mean opposite things ("Low" confidence against "Low" volatility).
enum class Reading {
    PulseLabel,       // Strong, Constructive, Selective, Defensive
    ConfidenceLabel,  // Very High, High, Moderate, Low
    PulseTrend,       // Improving, Stable, Deteriorating
    Regime,           // Risk-On, Constructive, Transition, Risk-Off
    Trend,            // Strong Uptrend, Uptrend, Neutral, Downtrend
    Momentum,         // Strong, Positive, Mixed, Weak
    Volatility,       // Low, Moderate, Elevated, High
    Breadth,          // Broad, Healthy, Narrow, Weak
    Participation,    // Strong, Supportive, Mixed, Light
    Tier,             // Elite, A+, A, B, C
    EntryStatus,      // Ready, Watch, Wait
    SectorStatus,     // Leading, Improving, Lagging
};

// The tone of a reading's word; the comparison is exact. A word outside the table takes the
// reading's fallback: the screens' own rules colour unknown regimes, breadth, volatility and
// entry states red, an unknown sector amber; the other readings leave unknown words unrated.
Tone reading_tone(Reading reading, std::string_view text);

// A 0-100 score: at least 80 positive, 65 neutral, 50 caution, below that negative.
Tone score_tone(int score);
// A 0-100 risk score: at most 32 positive, 57 neutral, 77 caution, above that negative.
Tone risk_tone(int risk_score);
// A metric shown with its label word: the word's tone, or the score's when the word is unknown.
Tone labelled_score_tone(Reading reading, std::string_view label, int score);
// How many setups qualify: none is a caution, any is positive.
Tone count_tone(std::int64_t count);
// How many of `all` sectors lead: at least half positive, some neutral, none caution; no
// sectors at all is nothing to judge.
Tone leading_share_tone(std::int64_t leading, std::int64_t all);

// The theme colour token of a tone: green, blue, amber, red, muted.
std::string_view tone_color(Tone tone);
// A screen's own colour for a value while the value is positive, the tone's colour otherwise.
std::string_view judged_color(std::string_view own_color, Tone tone);

}  // namespace corvane
