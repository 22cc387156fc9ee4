/*
 * Rates the briefing's words, scores and counts as tones and maps tones to colour tokens, so that
 * one judgement has one colour wherever it is shown. Words are looked up in a constant table, with
 * a fallback per reading; numbers go through fixed thresholds. labelled_score_tone joins the two
 * paths, trying the word first. Nothing here changes state.
 */
#include "corvane_pro/screens/screen_tones.h"

#include <array>

namespace corvane {

namespace {

// The key is the reading and the text together, because one word can mean opposite things: "High"
// is positive as a confidence label and negative as volatility.
struct Word {
    Reading reading;
    std::string_view text;
    Tone tone;
};

using enum Tone;

// The words of each reading, exactly as the briefing writes them.
constexpr std::array WORDS{
    Word{Reading::PulseLabel, "Strong", Positive},
    Word{Reading::PulseLabel, "Constructive", Positive},
    Word{Reading::PulseLabel, "Selective", Caution},
    Word{Reading::PulseLabel, "Defensive", Negative},
    Word{Reading::ConfidenceLabel, "Very High", Positive},
    Word{Reading::ConfidenceLabel, "High", Positive},
    Word{Reading::ConfidenceLabel, "Moderate", Caution},
    Word{Reading::ConfidenceLabel, "Low", Negative},
    Word{Reading::PulseTrend, "Improving", Positive},
    Word{Reading::PulseTrend, "Stable", Neutral},
    Word{Reading::PulseTrend, "Deteriorating", Negative},
    Word{Reading::Regime, "Risk-On", Positive},
    Word{Reading::Regime, "Constructive", Positive},
    Word{Reading::Regime, "Transition", Caution},
    Word{Reading::Regime, "Risk-Off", Negative},
    Word{Reading::Trend, "Strong Uptrend", Positive},
    Word{Reading::Trend, "Uptrend", Positive},
    Word{Reading::Trend, "Neutral", Neutral},
    Word{Reading::Trend, "Downtrend", Negative},
    Word{Reading::Momentum, "Strong", Positive},
    Word{Reading::Momentum, "Positive", Positive},
    Word{Reading::Momentum, "Mixed", Caution},
    Word{Reading::Momentum, "Weak", Negative},
    Word{Reading::Volatility, "Low", Positive},
    Word{Reading::Volatility, "Moderate", Neutral},
    Word{Reading::Volatility, "Elevated", Caution},
    Word{Reading::Volatility, "High", Negative},
    Word{Reading::Breadth, "Broad", Positive},
    Word{Reading::Breadth, "Healthy", Positive},
    Word{Reading::Breadth, "Narrow", Caution},
    Word{Reading::Breadth, "Weak", Negative},
    Word{Reading::Participation, "Strong", Positive},
    Word{Reading::Participation, "Supportive", Positive},
    Word{Reading::Participation, "Mixed", Caution},
    Word{Reading::Participation, "Light", Negative},
    Word{Reading::Tier, "Elite", Positive},
    Word{Reading::Tier, "A+", Positive},
    Word{Reading::Tier, "A", Neutral},
    Word{Reading::Tier, "B", Caution},
    Word{Reading::Tier, "C", Caution},
    Word{Reading::EntryStatus, "Ready", Positive},
    Word{Reading::EntryStatus, "Watch", Caution},
    Word{Reading::SectorStatus, "Leading", Positive},
    Word{Reading::SectorStatus, "Improving", Neutral},
};

// For the readings named here an unknown word still carries a judgement. The rest yield Unrated,
// and PulseLabel and ConfidenceLabel must stay among them, or labelled_score_tone would never
// reach the score.
Tone fallback(Reading reading) {
    switch (reading) {
        case Reading::Regime:
        case Reading::Volatility:
        case Reading::Breadth:
        case Reading::EntryStatus:
            return Negative;
        case Reading::SectorStatus:
            return Caution;
        default:
            return Unrated;
    }
}

}  // namespace

// The match is exact, including case and spaces: "strong" or an empty text goes to the fallback.
Tone reading_tone(Reading reading, std::string_view text) {
    for (const Word& word : WORDS)
        if (word.reading == reading && word.text == text) return word.tone;
    return fallback(reading);
}

// Lower bounds are inclusive and tested from the top: 80 is positive, 79 and 65 neutral, 64 and 50
// caution, 49 negative.
Tone score_tone(int score) {
    if (score >= 80) return Tone::Positive;
    if (score >= 65) return Tone::Neutral;
    if (score >= 50) return Tone::Caution;
    return Tone::Negative;
}

// Runs the other way from score_tone, as a low risk is good, and the bounds are inclusive upper
// ones: 32 is positive, 33 neutral, 58 caution, 78 negative.
Tone risk_tone(int risk_score) {
    if (risk_score <= 32) return Tone::Positive;
    if (risk_score <= 57) return Tone::Neutral;
    if (risk_score <= 77) return Tone::Caution;
    return Tone::Negative;
}

// A known label wins even against a contrary score: confidence "Low" with 90 stays negative.
Tone labelled_score_tone(Reading reading, std::string_view label, int score) {
    const Tone tone = reading_tone(reading, label);
    return tone == Tone::Unrated ? score_tone(score) : tone;
}

Tone count_tone(std::int64_t count) { return count > 0 ? Tone::Positive : Tone::Caution; }

Tone leading_share_tone(std::int64_t leading, std::int64_t all) {
    if (all <= 0) return Tone::Unrated;
    // Doubling avoids the rounding of an integer division: 2 of 5 gives 4 against 5 and is
    // neutral, while 5 / 2 would round to 2 and count it as half.
    if (leading * 2 >= all) return Tone::Positive;
    return leading > 0 ? Tone::Neutral : Tone::Caution;
}

std::string_view tone_color(Tone tone) {
    switch (tone) {
        case Tone::Positive:
            return "green";
        case Tone::Neutral:
            return "blue";
        case Tone::Caution:
            return "amber";
        case Tone::Negative:
            return "red";
        case Tone::Unrated:
            break;
    }
    // Reached by Unrated, which breaks out of the switch.
    return "muted";
}

// Replaces only the positive colour: with "purple" as its own colour, a positive tone gives purple
// and a caution still amber. The result may view the caller's characters, so own_color must
// outlive it.
std::string_view judged_color(std::string_view own_color, Tone tone) {
    return tone == Tone::Positive ? own_color : tone_color(tone);
}

}  // namespace corvane
