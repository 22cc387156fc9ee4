// The generation time and date of the briefing, read from the payload's ISO 8601 text.
#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <stdexcept>

#include "corvane_pro/engine/morning_engine.h"
#include "corvane_pro/services/market_time.h"
#include "corvane_pro/utils/datetime_format.h"

namespace corvane {

namespace {

constexpr const char* NEW_YORK = "America/New_York";

QDateTime moment_of(const IsoDateTime& parsed) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(parsed.utc.time_since_epoch()).count();
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc());
    if (!parsed.utc_offset) return utc;  // no offset: the wall time as written
    // The label says "ET", so a time written with any offset is shown on New York's clock.
    const QTimeZone new_york(NEW_YORK);
    return new_york.isValid() ? utc.toTimeZone(new_york)
                              : utc.toTimeZone(QTimeZone(static_cast<int>(parsed.utc_offset->count())));
}

}  // namespace

GeneratedMoment GeneratedMoment::from_iso(const std::string& text) {
    const std::optional<IsoDateTime> parsed = parse_iso_datetime(text);
    if (!parsed) throw std::invalid_argument("Invalid isoformat string: '" + text + "'");
    const QDateTime moment = moment_of(*parsed);
    return {format_generated_time(moment, "ET"), format_generated_date(moment)};
}

}  // namespace corvane
