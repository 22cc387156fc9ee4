/*
 * Holds the glossary as one constant array of text views, each entry carrying a category, a term,
 * a definition and, for two of them, the other name the dashboards use. The entries stand in three
 * unbroken runs, one per category, and their position is the display order. Everything points at
 * string literals, so nothing is allocated or freed and the views stay valid for the whole run.
 * The array's length is part of its type and is written both here and in the header, so adding an
 * entry means changing both.
 */
#include "corvane_pro/legal/glossary.h"

namespace corvane {

namespace {
// Category of the first 17 entries. The short names in this block only alias the header's
// constants, so an entry's category has the same text as the constant other code compares with.
// The first entry also has "Market Intelligence" as its term, so that text alone does not tell a
// category from a term. This run holds the two entries that fill shown_as, "Market Pulse" and
// "Trading Confidence"; the others leave it out and get the empty default.
constexpr std::string_view MARKET_INTELLIGENCE = GLOSSARY_MARKET_INTELLIGENCE;
// Category of the next 18 entries. Several definitions quote limits as plain words, with nothing
// tying them to the code that computes the reading, so a changed limit has to be changed in the
// text by hand. For example, the heat map entry calls a sector Leading at relative strength 85 and
// breadth 65: by that wording strength 90 with breadth 50 is Improving, and strength 60 is
// Lagging. The "Confidence" entry describes the same reading as "Rizuzer Uzavazediz" in the first
// run, so the two texts change together.
constexpr std::string_view COMMAND_CENTER = GLOSSARY_COMMAND_CENTER;
// Category of the last 15 entries, 17 + 18 + 15 making the 50 of the array's type. One entry too
// many does not compile, but one too few does: the array is then filled up with an entry whose
// texts are all empty, so removing a term also means lowering the count. Unlike the other two,
// this category has no entry of the same name. Some definitions lean on each other, such as
// Opportunity Tier on VornScore and Trade Readiness, so a renamed term has to be followed through
// the other texts.
constexpr std::string_view STOCK_ANALYSIS = GLOSSARY_STOCK_ANALYSIS;
}  // namespace

// Each definition explains the term as the screens show it and agrees with how the quantity
// is computed; keep them plain text (the Help Center escapes them for display).
const std::array<GlossaryEntry, 50> GLOSSARY_ENTRIES{{
    {MARKET_INTELLIGENCE, "Market Intelligence",
     "The home dashboard's briefing for the selected market. It combines the exchange-wide Verire Vivev "
     "and Rizuzer Uzavazediz readings, the market states, today's theme, the mission, and the top-ranked "
     "opportunities of the latest scan."},
    {MARKET_INTELLIGENCE, "Verire Vivev",
     "A 0\u2013100 exchange-wide reading of the current market environment. It combines breadth, trend "
     "participation, momentum, volatility, volume behavior, and market structure. It is not the average "
     "VornScore of scanned stocks.",
     "Market Pulse"},
    {MARKET_INTELLIGENCE, "Rizuzer Uzavazediz",
     "A 0\u2013100 reading of how supportive exchange-wide conditions are for taking trades. It weighs "
     "Verire Vivev, index trend, institutional participation, breadth, and up-volume. Scanned candidates "
     "never take part in it.",
     "Trading Confidence"},
    {MARKET_INTELLIGENCE, "Trend",
     "The exchange-wide trend state, read from the index trend score that blends the shares of stocks "
     "above their 20-day and 50-day averages. It reads Strong Uptrend, Uptrend, Neutral, or Downtrend."},
    {MARKET_INTELLIGENCE, "Momentum",
     "The market's short-term drive, combining the share of stocks above their 20-day average with the "
     "share of volume in advancing stocks. It reads Strong, Positive, Mixed, or Weak."},
    {MARKET_INTELLIGENCE, "Volatility",
     "The exchange-wide volatility state, from the average annualized volatility of analyzed stocks over "
     "the last 60 sessions. It reads Low, Moderate, Elevated, or High; higher volatility calls for smaller "
     "size."},
    {MARKET_INTELLIGENCE, "Breadth",
     "How widely strength is shared across the exchange: the average of the advancing share and the shares "
     "of stocks above their 20-day and 50-day averages. It reads Broad, Healthy, Narrow, or Weak."},
    {MARKET_INTELLIGENCE, "Today's Theme",
     "A one-line summary of the session that names the leading sector, the market regime, and how many "
     "setups are breakout-ready without being extended."},
    {MARKET_INTELLIGENCE, "Why Today Matters",
     "The facts behind today's briefing: market breadth, institutional participation, the up-volume share, "
     "the leading sector's relative strength, and how many monitored names are breakout-ready or aligned "
     "across timeframes."},
    {MARKET_INTELLIGENCE, "Daily Principle",
     "A fixed trading maxim shown with every briefing as a reminder of discipline: confidence is earned by "
     "confirmation, not excitement."},
    {MARKET_INTELLIGENCE, "Mission Objective",
     "The day's four-part plan: primary focus, confirmation, risk discipline, and mindset. Its wording "
     "adapts to the market regime, Rizuzer Uzavazediz, and the volatility state."},
    {MARKET_INTELLIGENCE, "Top Opportunities",
     "The three highest-ranked setups of the latest full scan, ordered by VornScore and then Trade "
     "Readiness. Each card shows the tier, verdict, entry status, readiness, confidence, and risk."},
    {MARKET_INTELLIGENCE, "Opportunity Quality",
     "The share of scanned setups in each Setup Quality band: High Quality (90 and above), Moderate "
     "Quality (75\u201389), Low Quality (60\u201374), and Weak Setups (below 60). The four shares add up "
     "to 100%."},
    {MARKET_INTELLIGENCE, "Corvane List",
     "A user-managed list of symbols for focused monitoring. Scanning this list produces separate results "
     "and does not change Top Opportunities or the main dashboard."},
    {MARKET_INTELLIGENCE, "One Thing to Watch",
     "The single point that deserves attention today: whether leadership keeps broadening, or which of the "
     "top-ranked names are extended and should not be chased."},
    {MARKET_INTELLIGENCE, "Session Preparation",
     "The status card showing that today's briefing has been prepared from the latest scan and is ready "
     "for review before the session begins."},
    {MARKET_INTELLIGENCE, "Begin Today's Session",
     "The button that moves from the morning briefing to the Command Center, where the ranked watchlist, "
     "alerts, and market structure are laid out for the session."},
    {COMMAND_CENTER, "Command Center",
     "The executive dashboard behind Market Intelligence. It gathers market scorecards, the ranked "
     "opportunity watchlist, sector leadership, actionable alerts, market structure, breadth, the session "
     "plan, and watchlist activity."},
    {COMMAND_CENTER, "Confidence",
     "The Command Center's Rizuzer Uzavazediz scorecard: a 0\u2013100 reading of how supportive "
     "exchange-wide conditions are, labeled Very High (85+), High (75+), Moderate (60+), or Low."},
    {COMMAND_CENTER, "Regime",
     "The overall market environment: Risk-On, Constructive, Transition, or Risk-Off. It follows Verire "
     "Vivev, breadth, and volatility; a volatility index of 30 or more always means Risk-Off."},
    {COMMAND_CENTER, "Participation",
     "How strongly volume supports the market, from the average volume score of all analyzed exchange "
     "stocks. It reads Strong, Supportive, Mixed, or Light."},
    {COMMAND_CENTER, "Ranked Opportunity Watchlist",
     "The table of today's top-ranked opportunities with the tier, VornScore, Trade Readiness, Decision "
     "Confidence, risk, Market DNA, and entry status of each symbol."},
    {COMMAND_CENTER, "Sector Leadership Heat Map",
     "Tiles for the strongest sectors with their relative strength and breadth. A sector is Leading at "
     "relative strength 85 and breadth 65 or more, Improving from relative strength 70, and Lagging below "
     "that."},
    {COMMAND_CENTER, "Actionable Alerts",
     "Short alerts for ranked opportunities whose entry status is Ready or Watch, followed by a note on "
     "the market regime. When nothing qualifies, the panel advises patience."},
    {COMMAND_CENTER, "Market Structure",
     "Four bars that summarize the shape of the market: trend, momentum, breadth, and participation, each "
     "with its current state."},
    {COMMAND_CENTER, "Market Breadth",
     "The breadth panel: the breadth state with an indicative split of advancing, declining, and unchanged "
     "stocks, and the number of exchange stocks analyzed."},
    {COMMAND_CENTER, "Session Plan",
     "Today's theme, the executive insight, and the daily principle gathered in one card as the plan for "
     "the trading session."},
    {COMMAND_CENTER, "Watchlist Activity",
     "Counts of the latest scan's results: all ranked results, breakout-ready, awaiting confirmation, wait "
     "for reset, and showing accumulation. Click a count to open those stocks in a filtered results table."},
    {COMMAND_CENTER, "Ranked Scan Results",
     "Every stock of the latest full scan that passed the price range and volume test, scored by the "
     "decision engine and ranked by VornScore, highest first."},
    {COMMAND_CENTER, "Breakout-Ready",
     "Stocks whose entry status is Ready: within 3% of their prior 20-session high on at least 80% of "
     "average volume, not extended, and with timeframes that do not conflict."},
    {COMMAND_CENTER, "Awaiting Confirmation",
     "Stocks whose entry status is Watch: the setup is not yet breakout-ready or its timeframes conflict, "
     "so more price and volume confirmation is required before entry."},
    {COMMAND_CENTER, "Wait for Reset",
     "Stocks whose entry status is Wait: price is more than 12% above its 20-day average, so the move is "
     "extended and a controlled reset is needed before entry."},
    {COMMAND_CENTER, "Showing Accumulation",
     "Stocks whose institutional activity reads Accumulation or Strong Accumulation, a sign of persistent "
     "buying on above-average volume."},
    {COMMAND_CENTER, "Leading Sectors",
     "How many of the sector leaders currently have the status Leading, out of all sectors shown in the "
     "heat map."},
    {COMMAND_CENTER, "Exchange Stocks Analyzed",
     "The number of stocks on the selected exchange with at least 30 sessions of usable daily history, "
     "which feed the exchange-wide readings. It does not depend on the price range."},
    {STOCK_ANALYSIS, "VornScore\u2122",
     "A 0\u2013100 composite score measuring overall opportunity quality. It combines trend alignment, "
     "relative strength, volume, consolidation, institutional activity, volatility behavior, breakout "
     "potential, and risk. It is not a probability or automatic buy signal."},
    {STOCK_ANALYSIS, "Opportunity Tier",
     "A simplified classification\u2014Elite, A+, A, B, C, or Watch\u2014based on VornScore, Trade "
     "Readiness, and risk."},
    {STOCK_ANALYSIS, "Trade Readiness",
     "A 0\u2013100 score of how actionable a setup is right now, weighted toward breakout probability, "
     "consolidation, and volume. It is reduced for extended moves, unconfirmed breakout triggers, and "
     "conflicting timeframes."},
    {STOCK_ANALYSIS, "Decision Confidence",
     "A 0\u2013100 measure of how much the evidence behind a decision agrees and how reliable it is. It "
     "averages the engines' confidences and is lowered when the component scores disagree."},
    {STOCK_ANALYSIS, "Risk Score / Risk Level",
     "A technical and timing-risk assessment. Higher scores mean greater risk. The displayed levels are "
     "Low, Moderate, High, and Very High."},
    {STOCK_ANALYSIS, "Market DNA",
     "Up to four tags that describe a setup's character, such as Breakout, Compression, Institutional, "
     "Relative Strength, Trend, Volume Confirmation, Volatility Expansion, or Extended. Without a strong "
     "trait it reads Developing Setup."},
    {STOCK_ANALYSIS, "Entry Status",
     "A timing classification. Ready indicates aligned and breakout-ready conditions; Watch means more "
     "confirmation is required; Wait generally indicates an extended move requiring a reset."},
    {STOCK_ANALYSIS, "Relative Strength",
     "A 0\u2013100 score of a stock's price performance over the last 20 and 60 sessions, with the recent "
     "20 sessions weighted most. A reading of 50 is neutral; higher values mean stronger gains."},
    {STOCK_ANALYSIS, "Volume Score",
     "A 0\u2013100 score that compares the latest session's volume with its 20-session average, with a "
     "bonus when the stock is up over 20 sessions. Readings well above 50 point to rising demand."},
    {STOCK_ANALYSIS, "Setup Quality",
     "A 0\u2013100 score of how tight and orderly a setup is. It falls as the 20-session price range "
     "widens and as price moves away from its 20-day and 50-day averages."},
    {STOCK_ANALYSIS, "Institutional Activity",
     "A reading of large-player behavior from accumulation and distribution days, up/down volume, and "
     "closing strength: Strong Accumulation, Accumulation, Neutral, or Distribution Risk."},
    {STOCK_ANALYSIS, "Full Scan Results",
     "The complete table of the latest scan with every ranked stock, its scores and a chart link, with "
     "filtering and Excel or CSV copies. Double-click a row to review the symbol."},
    {STOCK_ANALYSIS, "Exchange",
     "The stock's listing exchange as reported by the broker's asset list, for example NASDAQ, NYSE, or "
     "NYSE Arca. It is empty when the asset list gave none."},
    {STOCK_ANALYSIS, "Market Data Feed",
     "The source of the scan's prices: real-time SIP, 15-minute delayed SIP, or the limited IEX feed. One "
     "feed serves the whole scan and is always shown with the results."},
    {STOCK_ANALYSIS, "Price As Of",
     "The provider's timestamp of the price used for a stock. During regular market hours a price older "
     "than 10 minutes (25 minutes on the delayed feed) is marked STALE \u2014 VERIFY."},
}};

}  // namespace corvane
