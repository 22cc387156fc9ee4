/*
 * Computes a symbol's screener figures from its market snapshot, cached daily bars and price, and
 * converts them to and from JSON. The engine first joins the cached sessions and the snapshot's
 * daily bar into one time-ordered list, and the averages, the yearly range and the true range are
 * then taken from the end of that list. An input that is absent or unusable leaves the figures
 * that need it empty instead of zero, and the others are still computed. The JSON functions and
 * figure_value share one mapping from key to member, so a numeric figure has to be known there to
 * be stored or shown.
 */
#include "corvane_pro/engine/screener_figures.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "corvane_pro/services/market_snapshot.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

// A finite number stored as a JSON number; nothing for anything else (never the lenient 0).
std::optional<double> number_member(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    // Numeric text such as "12.5" is not converted, and a JSON null counts as absent, which lets
    // figures written as null be read back as empty.
    if (found == object.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Accepts a null pointer, so a symbol without a snapshot needs no check of its own. The result
// points into the given object and is valid only as long as that object is.
const Json* object_member(const Json* object, const char* key) {
    if (object == nullptr || !object->is_object()) return nullptr;
    const auto found = object->find(key);
    return found != object->end() && found->is_object() ? &*found : nullptr;
}

// For prices, where zero means no usable value. Volumes do not pass through here, because a volume
// of zero is valid.
std::optional<double> positive(std::optional<double> value) {
    return value && *value > 0.0 ? value : std::nullopt;
}

bool present_positive(double value) { return !is_missing(value) && std::isfinite(value) && value > 0.0; }

// Change of value against base: 105 against 100 gives 5, and 90 against 120 gives -25. An empty
// side or a base of zero or less gives nothing, so callers can pass optional results straight in.
std::optional<double> percent_from(std::optional<double> value, std::optional<double> base) {
    if (!value || !base || *base <= 0.0) return std::nullopt;
    return (*value / *base - 1.0) * 100.0;
}

// The first ten characters, the day part of a time written year first. Such days sort as text in
// time order, which the comparison in sessions_of depends on.
std::string session_date(const std::string& time) { return time.substr(0, 10); }

// The sessions the figures look back over: the cached bars before the snapshot's session,
// then the snapshot's daily bar (when it has one). No figure looks back further than 52
// weeks, so only that many cached sessions are kept.
struct Sessions {
    std::vector<DailyBar> all;  // the latest 252 cached sessions before today, then today's bar
    bool has_today = false;

    // The cached sessions alone.
    std::span<const DailyBar> before() const {
        // A view into all, valid while the list is unchanged. has_today is set only together with
        // an appended bar, so the subtraction cannot go below zero.
        return std::span<const DailyBar>(all).first(all.size() - (has_today ? 1 : 0));
    }
};

Sessions sessions_of(const ScreenerFigureInputs& inputs, const Json* daily) {
    Sessions sessions;
    std::string today;
    if (daily != nullptr && daily->contains("t") && (*daily)["t"].is_string())
        today = session_date((*daily)["t"].get<std::string>());
    if (inputs.bars != nullptr) {
        // The bars are in time order: a cached bar of today's session (or later) is at the end.
        const BarSeries& bars = *inputs.bars;
        // Cached bars of the snapshot's own day are cut off so that the session is not counted
        // twice. When the daily bar has no time as text, today stays empty and nothing is cut.
        std::size_t end = bars.size();
        while (end > 0 && !today.empty() && session_date(bars[end - 1].t.text()) >= today) --end;
        // With 300 cached bars of which the last is today's, end becomes 299 and begin 47, which
        // keeps 252 bars; the snapshot's bar makes 253. The comparison comes first because the
        // sizes are unsigned and would wrap with a short history.
        const std::size_t begin = end > FIGURE_52W_SESSIONS ? end - FIGURE_52W_SESSIONS : 0;
        sessions.all.reserve(end - begin + 1);
        sessions.all.assign(bars.begin() + static_cast<std::ptrdiff_t>(begin),
                            bars.begin() + static_cast<std::ptrdiff_t>(end));
    }
    if (daily != nullptr) {
        DailyBar bar;
        // An absent member is marked as missing, not set to zero, so the averages and ranges below
        // can refuse the bar instead of counting a false zero.
        bar.o = number_member(*daily, "o").value_or(MISSING_VALUE);
        bar.h = number_member(*daily, "h").value_or(MISSING_VALUE);
        bar.l = number_member(*daily, "l").value_or(MISSING_VALUE);
        bar.c = number_member(*daily, "c").value_or(MISSING_VALUE);
        bar.v = number_member(*daily, "v").value_or(MISSING_VALUE);
        sessions.all.push_back(bar);
        sessions.has_today = true;
    }
    return sessions;
}

// Gives the whole span when it holds fewer than count bars; callers that need the full number
// check the size first.
std::span<const DailyBar> last(std::span<const DailyBar> bars, std::size_t count) {
    const std::size_t from = bars.size() > count ? bars.size() - count : 0;
    return bars.subspan(from);
}

std::optional<double> average_volume(std::span<const DailyBar> before, std::size_t count) {
    if (before.size() < count) return std::nullopt;
    std::vector<double> volumes;
    for (const DailyBar& bar : last(before, count)) {
        // One unusable volume voids the whole average, since a mean over fewer sessions would not
        // be the figure its name promises. Zero is accepted.
        if (is_missing(bar.v) || !std::isfinite(bar.v) || bar.v < 0.0) return std::nullopt;
        volumes.push_back(bar.v);
    }
    return mean(volumes);
}

// Takes the list with today's bar, unlike average_volume, so the newest close counts as one of the
// sessions. A daily bar without a usable close therefore empties all three averages.
std::optional<double> moving_average(std::span<const DailyBar> all, std::size_t count) {
    if (all.size() < count) return std::nullopt;
    std::vector<double> closes;
    for (const DailyBar& bar : last(all, count)) {
        if (!present_positive(bar.c)) return std::nullopt;
        closes.push_back(bar.c);
    }
    return mean(closes);
}

// Highest high and lowest low of the last 252 sessions.
std::optional<std::pair<double, double>> yearly_range(std::span<const DailyBar> all) {
    // A history shorter than a year still gives a range over the sessions there are; only an empty
    // list or an unusable high or low gives none.
    if (all.empty()) return std::nullopt;
    double high = 0.0;
    double low = 0.0;
    bool first = true;
    for (const DailyBar& bar : last(all, FIGURE_52W_SESSIONS)) {
        if (!present_positive(bar.h) || !present_positive(bar.l)) return std::nullopt;
        // The first bar sets both ends. Starting the comparison from the initial 0.0 would leave
        // the low at zero for good.
        high = first ? bar.h : std::max(high, bar.h);
        low = first ? bar.l : std::min(low, bar.l);
        first = false;
    }
    return std::pair{high, low};
}

std::optional<double> average_true_range(std::span<const DailyBar> all) {
    // One bar more than the number of ranges, because each range needs the close of the session
    // before it.
    if (all.size() < FIGURE_ATR_SESSIONS + 1) return std::nullopt;
    const std::span<const DailyBar> window = last(all, FIGURE_ATR_SESSIONS + 1);
    std::vector<double> ranges;
    // Starts at 1: the oldest bar only supplies its close. With a high of 52, a low of 50 and a
    // previous close of 48 the candidates are 2, 4 and 2, so the range is 4 and the gap up is
    // counted.
    for (std::size_t i = 1; i < window.size(); ++i) {
        const DailyBar& bar = window[i];
        const double previous_close = window[i - 1].c;
        if (!present_positive(bar.h) || !present_positive(bar.l) || !present_positive(previous_close))
            return std::nullopt;
        ranges.push_back(
            std::max({bar.h - bar.l, std::fabs(bar.h - previous_close), std::fabs(bar.l - previous_close)}));
    }
    return mean(ranges);
}

void put_number(Json& object, std::string_view key, const std::optional<double>& value) {
    object[std::string(key)] = value ? Json(*value) : Json(nullptr);
}

std::optional<double> read_number(const Json& object, std::string_view key) {
    // The copy supplies the terminating zero that number_member needs and a string view does not
    // promise.
    return number_member(object, std::string(key).c_str());
}

// The figures' numeric members by key, in key order (the name and sector come first).
template <typename Figures>
auto* number_slot(Figures& figures, std::string_view key) {
    // Works for constant and changeable figures alike, and the pointer returned is constant when
    // the figures are. A new numeric figure needs a branch here as well as its key in
    // SCREENER_FIGURE_KEYS; without the branch it is skipped when writing and reading.
    if (key == "change_pct") return &figures.change_pct;
    if (key == "gap_pct") return &figures.gap_pct;
    if (key == "volume") return &figures.volume;
    if (key == "avg_volume_20") return &figures.avg_volume_20;
    if (key == "avg_volume_50") return &figures.avg_volume_50;
    if (key == "relative_volume") return &figures.relative_volume;
    if (key == "from_52w_high_pct") return &figures.from_52w_high_pct;
    if (key == "from_52w_low_pct") return &figures.from_52w_low_pct;
    if (key == "atr_pct") return &figures.atr_pct;
    if (key == "from_sma20_pct") return &figures.from_sma20_pct;
    if (key == "from_sma50_pct") return &figures.from_sma50_pct;
    if (key == "from_sma200_pct") return &figures.from_sma200_pct;
    // The cast gives the null pointer the same type as the other returns, which the deduced return
    // type requires.
    return static_cast<decltype(&figures.change_pct)>(nullptr);
}

}  // namespace

ScreenerFigures ScreenerFigureEngine::analyze(const ScreenerFigureInputs& inputs) const {
    ScreenerFigures figures;
    figures.company_name = inputs.company_name;
    figures.sector = MarketSnapshotService::guess_sector(inputs.company_name);

    const Json* daily = object_member(inputs.snapshot, "dailyBar");
    const Json* previous = object_member(inputs.snapshot, "prevDailyBar");
    const std::optional<double> previous_close =
        previous != nullptr ? positive(number_member(*previous, "c")) : std::nullopt;
    if (daily != nullptr) {
        figures.change_pct = percent_from(positive(number_member(*daily, "c")), previous_close);
        figures.gap_pct = percent_from(positive(number_member(*daily, "o")), previous_close);
        const std::optional<double> volume = number_member(*daily, "v");
        // A negative volume is left out, which also leaves relative_volume empty.
        if (volume && *volume >= 0.0) figures.volume = volume;
    }

    const Sessions sessions = sessions_of(inputs, daily);
    figures.avg_volume_20 = average_volume(sessions.before(), 20);
    figures.avg_volume_50 = average_volume(sessions.before(), 50);
    // Today's 3,000,000 against an average of 2,000,000 gives 1.5. The check for an average above
    // zero prevents a division by zero after 20 sessions without trades.
    if (inputs.same_volume_feed && figures.volume && figures.avg_volume_20 && *figures.avg_volume_20 > 0.0)
        figures.relative_volume = *figures.volume / *figures.avg_volume_20;

    const std::optional<double> price = positive(inputs.price);
    // The remaining figures all relate to the price. Those set above do not need it and are kept.
    if (!price) return figures;
    if (const auto range = yearly_range(sessions.all)) {
        figures.from_52w_high_pct = percent_from(price, range->first);
        figures.from_52w_low_pct = percent_from(price, range->second);
    }
    // An average range of 2 at a price of 50 gives 4 percent.
    if (const auto atr = average_true_range(sessions.all)) figures.atr_pct = *atr / *price * 100.0;
    figures.from_sma20_pct = percent_from(price, moving_average(sessions.all, 20));
    figures.from_sma50_pct = percent_from(price, moving_average(sessions.all, 50));
    figures.from_sma200_pct = percent_from(price, moving_average(sessions.all, 200));
    return figures;
}

Json figure_value(const ScreenerFigures& figures, std::string_view key) {
    if (key == "company_name") return figures.company_name;
    if (key == "sector") return figures.sector;
    const std::optional<double>* slot = number_slot(figures, key);
    // An unknown key and an empty figure both give null, so the caller cannot tell them apart.
    if (slot == nullptr || !slot->has_value()) return nullptr;
    return **slot;
}

Json figures_to_json(const ScreenerFigures& figures) {
    Json object = Json::object();
    object["company_name"] = figures.company_name;
    object["sector"] = figures.sector;
    // An empty figure is written as null, so its key is still present in the object.
    for (const std::string_view key : SCREENER_FIGURE_KEYS)
        if (const auto* slot = number_slot(figures, key)) put_number(object, key, *slot);
    return object;
}

// Never rejects a document: anything but an object gives empty figures, and a member of the wrong
// type is read as empty without affecting the others.
ScreenerFigures figures_from_json(const Json& object) {
    ScreenerFigures figures;
    if (!object.is_object()) return figures;
    const auto text = [&object](const char* key) {
        const auto found = object.find(key);
        return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    figures.company_name = text("company_name");
    figures.sector = text("sector");
    for (const std::string_view key : SCREENER_FIGURE_KEYS)
        if (auto* slot = number_slot(figures, key)) *slot = read_number(object, key);
    return figures;
}

}  // namespace corvane
