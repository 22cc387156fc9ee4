/*
 * Pins down small helpers whose results other code shows or stores: lenient number reading, price
 * range and credential clean-up, ASCII text functions, service addresses taken from the
 * environment, and the shortening of echoed input. The tests call the helpers directly with fixed
 * values and share no state.
 */
#include <gtest/gtest.h>

#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/utils/lenient_number.h"
#include "corvane_pro/utils/text.h"

namespace corvane {
namespace {

// Text counts only if all of it, apart from outer spaces, is a finite number: "12abc" gives 0 and
// not 12, and "nan" and "inf" give 0 too. The caller cannot tell such a 0 from a real one.
TEST(LenientNumber, ReadsWhatCanBeReadAndZeroOtherwise) {
    const std::vector<std::pair<Json, double>> cases = {
        {Json(12.5), 12.5}, {Json(7), 7.0}, {Json("12.5"), 12.5}, {Json(" 3 "), 3.0}, {Json("+4"), 4.0},
        {Json("-2.5e1"), -25.0}, {Json(true), 1.0}, {Json(false), 0.0}, {Json(nullptr), 0.0}, {Json(""), 0.0},
        {Json("abc"), 0.0}, {Json("12abc"), 0.0}, {Json("nan"), 0.0}, {Json("inf"), 0.0}, {Json::array({1}), 0.0},
        {Json::object(), 0.0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(lenient_number(value), expected) << value.dump();
}

TEST(ScanPreferences, NormalizesAndLabels) {
    // The outer parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ((ScanPreferences{0.0, 0.0}.normalized()), (ScanPreferences{0.01, 0.01}));
    EXPECT_EQ((ScanPreferences{60.0, 50.0}.normalized()), (ScanPreferences{60.0, 60.0}));
    EXPECT_EQ(ScanPreferences{}.range_label(), "$2.00\u2013$50.00");
    EXPECT_EQ((ScanPreferences{1234.5, std::nullopt}.range_label()), "$1,234.50 and above");
}

TEST(ApiCredentials, TrimsAndNeedsKeyAndSecret) {
    const ApiCredentials typed{"  KEY ", "\tSECRET\n", ""};
    EXPECT_EQ(typed.normalized(), (ApiCredentials{"KEY", "SECRET", ""}));
    // is_complete() has to hold for the untrimmed input as well. A secret of blanks counts as
    // missing, and filling the third field does not make up for it.
    EXPECT_TRUE(typed.is_complete());
    EXPECT_FALSE((ApiCredentials{"KEY", "   ", "F"}.is_complete()));
}

TEST(Text, Helpers) {
    EXPECT_EQ(trim_whitespace("  a b \r\n"), "a b");
    EXPECT_EQ(to_upper_ascii("brk.b"), "BRK.B");
    // Empty parts between separators are kept, so callers that do not want them have to skip them.
    EXPECT_EQ(split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(join({"a", "b"}, "  \u2022  "), "a  \u2022  b");
    EXPECT_EQ(replace_all("NASDAQ + NYSE", " + ", "_"), "NASDAQ_NYSE");
}

}  // namespace
}  // namespace corvane

#include "corvane_pro/services/endpoints.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

TEST(ServiceEndpoints, EnvironmentOverridesTheDefaults) {
    // The three variables cover a set value, a blank one and an absent one. The trailing slash is
    // dropped from the first, and the blank one falls back to the default just as the absent one
    // does. They have to be in place before from_environment() reads them.
    test::ScopedEnv paper("CORVANE_ALPACA_PAPER_URL", "http://127.0.0.1:8080/");
    test::ScopedEnv live("CORVANE_ALPACA_LIVE_URL", "  ");
    test::ScopedEnv data("CORVANE_ALPACA_DATA_URL", std::nullopt);
    const ServiceEndpoints endpoints = ServiceEndpoints::from_environment();
    EXPECT_EQ(endpoints.alpaca_paper, "http://127.0.0.1:8080");
    EXPECT_EQ(endpoints.alpaca_live, ServiceEndpoints::defaults().alpaca_live);
    EXPECT_EQ(endpoints.alpaca_data, "https://data.alpaca.markets");
}

TEST(ShortEcho, KeepsShortValuesAndCutsLongOnesOnACharacter) {
    EXPECT_EQ(short_echo("AAPL"), "AAPL");
    EXPECT_EQ(short_echo(std::string(80, 'x')), std::string(80, 'x'));
    // Up to 80 characters pass unchanged; from 81 on, the first 40 are kept and the full length is
    // added.
    EXPECT_EQ(short_echo(std::string(81, 'x')), std::string(40, 'x') + "\u2026 (81 characters)");
    // The accented letter takes two bytes in UTF-8, so 100 of them fill 200 bytes. Counting bytes
    // would report 200 and keep only 20 letters; the expected text has 40 letters and a count of
    // 100.
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\u00e9";
    std::string kept;
    for (int i = 0; i < 40; ++i) kept += "\u00e9";
    EXPECT_EQ(short_echo(accented), kept + "\u2026 (100 characters)");
}

}  // namespace
}  // namespace corvane
