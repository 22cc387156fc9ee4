/*
 * Builds the application style sheet once from a text template and gives Qt-typed access to the
 * colour table. During static initialisation substitute_tokens scans the template from left to
 * right, copies ordinary characters and swaps each $token for the hex text that COLORS holds; the
 * finished text becomes APP_STYLESHEET. The two ColorTable members answer single lookups, so a
 * colour changed in COLORS reaches both paths. Colours written directly as hex in the template do
 * not follow the table. Both paths throw on a name the table lacks.
 */
#include "corvane_pro/theme/theme.h"

#include <cctype>

namespace corvane {

// Gives the token's text as a QString, for Qt calls that do not take a std::string_view:
// COLORS["amber"] yields "#FFBE3D". Names match exactly, including case and underscores, so
// "Amber" or "blue-dark" throws std::out_of_range before a string is made. Each call builds a new
// QString; code that works with standard strings can use hex, which returns the stored view
// without a copy.
QString ColorTable::operator[](std::string_view name) const {
    // The view refers to the characters the table entry points at, not to a copy. For COLORS those
    // are string literals, which last for the whole run; a ColorTable built from other text needs
    // that text to outlive it.
    const std::string_view value = hex(name);
    // The length is passed because a string_view does not promise a terminating zero, and without
    // it fromLatin1 would read on until it found one. The cast turns the unsigned size into the
    // signed type Qt uses for lengths. Latin-1 maps each byte to one character, which is exact for
    // the ASCII hex texts in the table. The QString owns its copy of the text.
    return QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size()));
}

// Looks the name up through operator[] above, then lets QColor parse the text: color("red") reads
// "#FF5C66" as red 255, green 92, blue 102, fully opaque. An unknown name throws in the lookup,
// but a value that QColor cannot parse gives an invalid colour without an exception, so check the
// format when editing the table. The text is parsed again on each call; keep the QColor when
// drawing in a loop.
QColor ColorTable::color(std::string_view name) const { return QColor((*this)[name]); }

namespace {

// The sheet names colours as "$token"; the longest run of token characters is the name, so
// "$border_bright" never reads as "$border" followed by text.
constexpr const char* SHEET_TEMPLATE = R"css(
* {
    font-family: "Segoe UI Variable", "Segoe UI", Arial;
    color: $text;
    font-size: 14px;
}
QMainWindow, QWidget#appRoot, QWidget#dashboardCanvas, QDialog#apiSetupDialog, QDialog#scanProgressDialog {
    background: $background;
}
QDialog#symbolReviewDialog, QDialog#favoritesManagerDialog, QDialog#helpCenterDialog, QDialog#betaAcceptanceDialog,
QDialog#dailyChartWindow {
    background: #050D15;
}
QScrollArea {
    border: none;
    background: transparent;
}
QScrollBar:vertical {
    width: 12px;
    background: transparent;
    margin: 2px;
}
QScrollBar::handle:vertical {
    background: #31516B;
    border-radius: 6px;
    min-height: 38px;
}
QScrollBar::handle:vertical:hover {
    background: #4A789A;
}
QScrollBar:horizontal {
    height: 12px;
    background: transparent;
    margin: 2px;
}
QScrollBar::handle:horizontal {
    background: #31516B;
    border-radius: 6px;
    min-width: 38px;
}
QScrollBar::handle:horizontal:hover {
    background: #4A789A;
}
/* A styled bar draws no step buttons: without these rules they show as light native boxes. */
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
    border: none;
    background: none;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: none;
}
QToolTip {
    color: $text;
    background: $surface_alt;
    border: 1px solid $border_bright;
    border-radius: 8px;
    padding: 9px 11px;
    font-size: 13px;
    font-weight: 600;
}
QMenuBar {
    background: $surface;
    border-bottom: 1px solid $border;
}
QMenuBar::item:selected, QMenu::item:selected {
    background: $blue_dark;
}
QMenu {
    background: $surface;
    border: 1px solid $border;
    padding: 6px;
}
QMenu::separator {
    height: 1px;
    background: #2D526D;
    margin: 5px 8px;
}
QMessageBox {
    background: $surface_alt;
}
QFileDialog {
    background: $background;
}
QFileDialog QAbstractItemView {
    background: #0B1D2D;
    border: 1px solid $border;
    selection-background-color: $blue_dark;
}
QFileDialog QComboBox {
    background: #0B1D2D;
    border: 1px solid $border;
    border-radius: 6px;
    padding: 5px 10px;
}
QFileDialog QComboBox QAbstractItemView {
    background: $surface;
}
QStatusBar {
    background: $surface;
    border-top: 1px solid $border;
    min-height: 26px;
    max-height: 26px;
}
QStatusBar QPushButton#scanReopenButton {
    color: $text;
    background: $blue_dark;
    border: none;
    border-radius: 4px;
    padding: 1px 10px;
    margin: 2px 6px;
    min-height: 18px;
    max-height: 18px;
    font-size: 11px;
    font-weight: 700;
}
QStatusBar QPushButton#scanReopenButton:hover {
    background: $blue;
}
QStatusBar QLabel#statusChip {
    color: $muted;
    padding: 3px 10px;
    border-right: 1px solid $border;
    font-size: 11px;
    font-weight: 700;
}
QProgressBar {
    background: #10263A;
    border: 1px solid $border;
    border-radius: 7px;
    min-height: 12px;
    max-height: 12px;
}
QProgressBar::chunk {
    border-radius: 6px;
    background: $green;
}
QLineEdit {
    background: #0B1D2D;
    border: 1px solid $border;
    border-radius: 9px;
    padding: 9px 12px;
    selection-background-color: $blue_dark;
}
QLineEdit:focus {
    border-color: $blue;
}
QCheckBox {
    spacing: 9px;
    color: $muted;
}
QTableWidget {
    font-size: 14px;
    gridline-color: #17334A;
    selection-background-color: #103A5A;
}
QHeaderView::section {
    background: #0A2033;
    color: #BFD0DE;
    border: none;
    border-bottom: 1px solid #2D526D;
    padding: 9px 8px;
    font-size: 12px;
    font-weight: 800;
}
QTableWidget::item {
    padding: 8px;
    border-bottom: 1px solid #112A3D;
}

QPushButton {
    background: $blue_dark;
    border: 1px solid $blue;
    border-radius: 10px;
    padding: 11px 20px;
    min-height: 22px;
    font-size: 14px;
    font-weight: 700;
}
QPushButton:hover {
    background: $blue;
    border-color: #8ACBFF;
}
QPushButton:pressed {
    background: #0756AD;
}
QPushButton#headerRefreshButton:hover, QPushButton#headerScanButton:hover, QPushButton#headerNavigationButton:hover,
QPushButton#primaryButton:hover, QPushButton#primaryAction:hover, QPushButton#secondaryButton:hover,
QPushButton#opportunityReviewButton:hover {
    background: #123A57;
    border-color: #62BFFF;
    color: #FFFFFF;
}
QPushButton#primaryButton {
    min-height: 56px;
    font-size: 20px;
    font-weight: 800;
}
QPushButton#primaryAction {
    background: $blue_dark;
    min-width: 160px;
}
QPushButton:disabled, QPushButton#primaryAction:disabled, QPushButton#headerScanButton:disabled,
QPushButton#headerRefreshButton:disabled, QPushButton#headerNavigationButton:disabled,
QPushButton#primaryButton:disabled, QPushButton#secondaryButton:disabled,
QPushButton#opportunityReviewButton:disabled {
    background: #243646;
    border-color: #40505E;
    color: #7D8B97;
}
QPushButton#secondaryButton {
    background: transparent;
    border-color: $border;
    color: #C5D1DC;
    min-height: 38px;
    padding: 8px 14px;
}
/* The review's row of actions matches its plain Close button (and every other dialog's). */
QDialog#symbolReviewDialog QPushButton#secondaryButton {
    min-height: 22px;
    padding: 11px 20px;
}
QPushButton#opportunityReviewButton {
    padding: 8px 14px;
    min-height: 38px;
    font-size: 15px;
    font-weight: 850;
}
QPushButton#headerRefreshButton {
    background: #0A1B29;
    border-color: $blue;
    min-width: 210px;
    padding: 10px 18px;
}
QPushButton#headerNavigationButton {
    background: #0A1B29;
    border: 1px solid #315A78;
    color: #D4E0E9;
    min-width: 154px;
    padding: 10px 16px;
}
QPushButton#headerChangesButton {
    background: #0A1B29;
    border: 1px solid #315A78;
    color: #D4E0E9;
    padding: 10px 40px 10px 16px;
}
QPushButton#headerChangesButton:hover {
    background: #123A57;
    border-color: #62BFFF;
    color: #FFFFFF;
}
QPushButton#headerChangesButton:disabled {
    background: #243646;
    border-color: #40505E;
    color: #7D8B97;
}
QLabel#changesBadge {
    color: #FFFFFF;
    background: #1769C2;
    border-radius: 9px;
    min-width: 12px;
    padding: 1px 6px;
    font-size: 11px;
    font-weight: 850;
}
QPushButton#activityMetricButton {
    background: #071827;
    border: 1px solid #17334A;
    border-radius: 8px;
    padding: 0;
    min-height: 28px;
    text-align: left;
}
QPushButton#activityMetricButton:hover {
    background: #0B2940;
    border-color: #3C88B8;
}
QPushButton#activityMetricButton:pressed {
    background: #0D3655;
    border-color: #62BFFF;
}
QPushButton#activityMetricButton:disabled {
    background: #07131E;
    border-color: #142A3A;
}

QFrame#vornCard {
    background: $surface;
    border: 1px solid $border;
    border-radius: 15px;
}
QFrame#vornCard:hover {
    background: #091D2F;
    border-color: #356E94;
}
QFrame#heroCard {
    background: $surface;
    border: 1px solid $border_bright;
    border-radius: 18px;
}
QFrame#insightCard {
    background: #081C30;
    border: 1px solid $border_bright;
    border-radius: 18px;
}
QFrame#opportunitySection {
    background: #061725;
    border: 1px solid #326282;
    border-radius: 18px;
}
QFrame#intelligenceSummaryCard {
    background: $surface;
    border: 1px solid $border;
    border-radius: 15px;
}
QFrame#intelligenceSummaryCard:hover {
    background: #0A2033;
    border-color: $blue;
}
QFrame#stateChip {
    background: #0A2135;
    border: 1px solid #2B5877;
    border-radius: 12px;
    min-height: 76px;
}
QFrame#appHeader {
    background: #050A0F;
    border: 1px solid #172A38;
    border-bottom: 1px solid #24445A;
    border-radius: 14px;
    padding: 8px 10px;
    min-height: 126px;
}
QFrame#dashboardFooter {
    background: transparent;
    border: none;
    border-top: 1px solid #17334A;
}
QFrame#symbolReviewSummaryCard, QFrame#symbolReviewChartCard {
    background: #071827;
    border: 1px solid #23445F;
    border-radius: 14px;
}
QDialog#intelligencePopover {
    background: #0A1D2F;
    border: 1px solid $blue;
    border-radius: 15px;
}

QLabel#pageTitle { font-size: 38px; font-weight: 900; letter-spacing: 1.15px; }
QLabel#pageSubtitle { font-size: 16px; color: #AFC0CF; }
QLabel#sectionTitle { font-size: 20px; font-weight: 900; color: $blue; letter-spacing: .65px; }
QLabel#moduleTitle { font-size: 14px; font-weight: 750; color: $muted; }
QLabel#body { font-size: 14px; }
QLabel#muted { font-size: 12px; color: $muted; }
QLabel#headerDate { color: #D0DBE4; font-size: 17px; font-weight: 850; letter-spacing: .5px; }
QLabel#headerDivider { color: #4B86AE; font-size: 22px; font-weight: 650; }
QLabel#headerTime { color: #FFFFFF; font-size: 37px; font-weight: 950; letter-spacing: .75px; }
QLabel#headerLogo { min-width: 238px; min-height: 76px; padding-top: 5px; padding-bottom: 0; }
QLabel#footerProduct { color: #9CB0C2; font-size: 11px; font-weight: 800; }
QLabel#footerText { color: #71869A; font-size: 10px; }
QLabel#heroEyebrow { color: $blue; font-size: 12px; font-weight: 850; letter-spacing: 1.25px; }
QLabel#regimePill, QLabel#qualifiedPill {
    color: $green;
    background: #0C2A22;
    border: 1px solid #247B55;
    border-radius: 11px;
    padding: 6px 12px;
    font-size: 11px;
    font-weight: 850;
}
QLabel#heroHeadline { font-size: 30px; font-weight: 900; color: $text; }
QLabel#heroSummary { font-size: 16px; font-weight: 700; color: #D9E3EC; }
QLabel#stateChipLabel { color: #B6C5D4; font-size: 12px; font-weight: 850; letter-spacing: .55px; }
QLabel#stateChipValue { color: $green; font-size: 19px; font-weight: 900; }
QLabel#stateChipValueAmber { color: $amber; font-size: 19px; font-weight: 900; }
QLabel#intelligenceCardTitle { color: $muted; font-size: 11px; font-weight: 850; letter-spacing: .85px; }
QLabel#intelligenceCardSummary { color: $text; font-size: 18px; font-weight: 850; }
QLabel#intelligenceRevealHint { color: #A7B8C8; font-size: 12px; font-weight: 800; letter-spacing: .25px; }
QLabel#intelligenceInfoIcon {
    color: $blue;
    background: #0B2944;
    border: 1px solid #2E6B94;
    border-radius: 11px;
    font-size: 12px;
    font-weight: 900;
}
QLabel#popoverEyebrow { color: $blue; font-size: 10px; font-weight: 900; letter-spacing: 1px; }
QLabel#popoverTitle { font-size: 19px; font-weight: 850; }
QLabel#popoverBody { color: #C8D4DF; font-size: 13px; }
QLabel#popoverHint { color: #778DA1; font-size: 10px; margin-top: 5px; }
QLabel#opportunityRank { color: $blue; font-size: 17px; font-weight: 900; }
QLabel#opportunitySymbol { font-size: 29px; font-weight: 900; }
QLabel#opportunityExchange { color: $muted; font-size: 11px; font-weight: 800; letter-spacing: .4px; }
QLabel#opportunityTier {
    color: $green;
    background: #0C2A22;
    border: 1px solid #247B55;
    border-radius: 10px;
    padding: 6px 10px;
    font-size: 18px;
    font-weight: 900;
}
QLabel#opportunityScore { color: $green; font-size: 43px; font-weight: 900; }
QLabel#opportunityStatus { color: #F4F7FA; font-size: 15px; font-weight: 700; }
QLabel#opportunityReadiness { color: #D3DEE8; font-size: 14px; font-weight: 700; }
QLabel#insightTitle { color: $blue; font-size: 14px; font-weight: 900; min-width: 160px; }
QLabel#insightText { color: #D7E1EA; font-size: 14px; font-weight: 600; }
QLabel#readyState { color: $green; font-size: 24px; font-weight: 900; letter-spacing: 2px; }
QLabel#favoritesSummary { color: #E7F0F7; font-size: 14px; font-weight: 750; }

QComboBox#universeSelector {
    background: #0A1B29;
    border: 1px solid $border;
    border-radius: 10px;
    padding: 8px 36px 8px 14px;
    min-height: 22px;
    font-size: 14px;
    font-weight: 700;
}
QComboBox#universeSelector:hover, QComboBox#universeSelector:focus {
    border-color: $blue;
}
QComboBox#universeSelector::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 30px;
    border: none;
    border-left: 1px solid $border;
}
QComboBox#universeSelector QAbstractItemView, QListView#universePopup {
    background: #0B1D2D;
    color: $text;
    border: 1px solid $border_bright;
    border-radius: 10px;
    padding: 6px;
    outline: 0;
    selection-background-color: $blue_dark;
    selection-color: #FFFFFF;
}
QComboBox#universeSelector QAbstractItemView::item, QListView#universePopup::item {
    min-height: 34px;
    padding: 6px 11px;
    border-radius: 6px;
}
QComboBox#universeSelector QAbstractItemView::item:hover, QListView#universePopup::item:hover {
    background: $blue_dark;
}

QLabel#setupTitle { font-size: 27px; font-weight: 800; }
QLabel#setupSubtitle { color: $muted; font-size: 14px; }
QLabel#fieldLabel { font-weight: 700; color: $text; margin-top: 5px; }
QLabel#setupStatus {
    background: #081C30;
    border: 1px solid $border_bright;
    border-radius: 10px;
    padding: 14px;
}
QLabel#symbolReviewTitle { color: #FFFFFF; font-size: 28px; font-weight: 900; letter-spacing: .5px; }
QLabel#symbolReviewSectionTitle { color: #62BFFF; font-size: 14px; font-weight: 900; letter-spacing: .8px; }
QLabel#symbolReviewProvider, QLabel#symbolReviewHint, QLabel#companyNewsStatus { color: #9EB2C3; font-size: 12px; }
QLabel#dailyChartTitle { color: #FFFFFF; font-size: 24px; font-weight: 900; letter-spacing: .5px; }
QLabel#chartMessage { color: #9EB2C3; font-size: 13px; font-weight: 600; padding: 12px; }
QPushButton#chartRangeButton, QPushButton#chartModeButton {
    background: transparent;
    border: 1px solid $border;
    border-radius: 7px;
    color: #C5D1DC;
    padding: 3px 10px;
    min-height: 18px;
    font-size: 12px;
    font-weight: 700;
}
QPushButton#chartRangeButton:hover, QPushButton#chartModeButton:hover {
    background: #123A57;
    border-color: #62BFFF;
    color: #FFFFFF;
}
QPushButton#chartRangeButton:checked, QPushButton#chartModeButton:checked {
    background: $blue_dark;
    border-color: $blue;
    color: #FFFFFF;
}
QPlainTextEdit#symbolReviewDetails {
    background: #081C2E;
    color: #DDE7EF;
    border: 1px solid #203E55;
    border-radius: 9px;
    padding: 9px;
    font-size: 13px;
    selection-background-color: #0E6DBD;
}
QListWidget#companyNewsList, QListWidget#favoritesList, QListWidget#glossaryList {
    background: #071827;
    border: 1px solid #23445F;
    border-radius: 12px;
    outline: none;
    padding: 5px;
}
QListWidget#companyNewsList, QListWidget#favoritesList {
    color: #E8F0F6;
}
QListWidget#favoritesList {
    padding: 6px;
    font-size: 15px;
    font-weight: 750;
}
QListWidget#glossaryList {
    background: #06131F;
    border-radius: 9px;
}
QListWidget#companyNewsList::item, QListWidget#favoritesList::item, QListWidget#glossaryList::item {
    border-bottom: 1px solid #17334A;
}
QListWidget#companyNewsList::item { padding: 11px 12px; }
QListWidget#favoritesList::item { padding: 10px 12px; }
QListWidget#glossaryList::item { padding: 9px 11px; }
QListWidget#companyNewsList::item:hover, QListWidget#favoritesList::item:hover, QListWidget#glossaryList::item:hover {
    background: #0B2940;
}
QListWidget#companyNewsList::item:selected, QListWidget#favoritesList::item:selected, QListWidget#glossaryList::item:selected {
    background: #0D3655;
    color: #FFFFFF;
    border-left: 3px solid #2A9BFF;
}
QLabel#favoritesManagerTitle { color: #FFFFFF; font-size: 27px; font-weight: 900; letter-spacing: .5px; }
QLabel#favoritesManagerDescription, QLabel#favoritesCountLabel { color: #9EB2C3; font-size: 13px; }
QLabel#favoritesListResult { color: #CFE3F2; font-size: 13px; }
QLabel#favoritesListResult[refusals="true"] { color: $amber; }
QLineEdit#favoritesSymbolEdit {
    background: #071827;
    color: #FFFFFF;
    border: 1px solid #315B78;
    border-radius: 10px;
    padding: 11px 13px;
    selection-background-color: #0E6DBD;
}
QLineEdit#favoritesSymbolEdit:focus {
    border-color: #62BFFF;
}
QLabel#helpCenterTitle { color: #FFFFFF; font-size: 25px; font-weight: 900; letter-spacing: .7px; }
QLabel#helpCenterSubtitle, QLabel#helpCenterVersion, QLabel#glossaryCount { color: #9EB2C3; font-size: 13px; }
QTabWidget#helpCenterTabs::pane {
    background: #071827;
    border: 1px solid #23445F;
    border-radius: 10px;
    top: -1px;
}
QTabWidget#helpCenterTabs QTabBar::tab {
    background: #081622;
    color: #AFC0CE;
    border: 1px solid #203E55;
    border-bottom: none;
    padding: 10px 15px;
    min-width: 105px;
    font-weight: 700;
}
QTabWidget#helpCenterTabs QTabBar::tab:selected {
    background: #0D3655;
    color: #FFFFFF;
    border-color: #3C88B8;
}
QLineEdit#glossarySearch {
    background: #071827;
    border-color: #315B78;
    min-height: 26px;
}
QTextBrowser#glossaryDetail, QTextBrowser#legalDocumentBrowser {
    background: #071827;
    color: #DDE7EF;
    border: 1px solid #23445F;
    border-radius: 9px;
    padding: 14px;
    selection-background-color: #0E6DBD;
    font-size: 14px;
}
QCheckBox#legalAgreementCheck {
    color: #FFFFFF;
    font-size: 14px;
    font-weight: 750;
    spacing: 14px;
    padding: 9px 10px;
    background: #071827;
    border: 1px solid #315B78;
    border-radius: 10px;
}
QCheckBox#legalAgreementCheck:hover {
    background: #0B2940;
    border-color: #62BFFF;
}
QCheckBox#legalAgreementCheck::indicator {
    width: 24px;
    height: 24px;
    background: #02070B;
    border: 3px solid #62BFFF;
    border-radius: 5px;
}
QCheckBox#legalAgreementCheck::indicator:hover {
    background: #123A57;
    border-color: #A7DCFF;
}
QCheckBox#legalAgreementCheck::indicator:checked {
    background: #27D17F;
    border: 3px solid #B6FFD9;
}
QLabel#legalRequiredNotice {
    color: #FFFFFF;
    background: #0B3552;
    border: 1px solid #62BFFF;
    border-radius: 9px;
    padding: 9px 12px;
    font-size: 14px;
    font-weight: 850;
}
)css";

// Decides where a token name ends. Lower-case letters and the underscore continue a name; digits,
// capitals, hyphens and punctuation end it. A table name such as "blue2" could therefore not be
// used in the sheet: "$blue2" would be read as the token "blue" followed by the text "2". The cast
// to unsigned char is required because islower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
bool is_token_char(char c) { return std::islower(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Replaces the tokens in one pass over the input. For "color: $text;" the plain characters are
// copied up to the dollar sign, the name "text" is looked up, "#F5F8FC" is appended, and the scan
// resumes at the semicolon. Replacement text is not scanned again, so a table value cannot itself
// contain a token. The function knows nothing of CSS: a dollar sign inside a sheet comment or a
// quoted string is treated as a token too, and there is no escape for a literal one.
QString substitute_tokens(std::string_view sheet) {
    // A std::string takes the table's string_view pieces directly, so the conversion to QString is
    // needed once at the end and not for each token.
    std::string result;
    // Just a starting capacity. Each value has seven characters, so "$text" grows by two and
    // "$border_bright" shrinks by seven; the result ends near the input length, and the string
    // still grows by itself if it becomes longer.
    result.reserve(sheet.size());
    // The loop header has no increment because the two branches advance by different amounts: one
    // character for plain text, a whole token otherwise. Each branch must move i forward, or the
    // loop would not end. An empty sheet gives an empty result.
    for (std::size_t i = 0; i < sheet.size();) {
        // Comparing single bytes also works for UTF-8 text: the bytes of a multi-byte character
        // are 0x80 or above and cannot equal the dollar sign, so such characters are copied
        // unchanged.
        if (sheet[i] != '$') {
            result += sheet[i++];
            continue;
        }
        // i stays on the dollar sign while end moves from the first name character to one past the
        // last. For "$blue_dark;" with the dollar sign at 0, end starts at 1 and stops at 10, on
        // the semicolon. The bounds test in the loop below comes first so that a token at the very
        // end of the sheet does not cause a read past it.
        std::size_t end = i + 1;
        while (end < sheet.size() && is_token_char(sheet[end])) ++end;
        // The offsets leave the dollar sign out: with i at 0 and end at 10, substr(1, 9) is
        // "blue_dark", which gives "#0D66CC". A dollar sign with no name character after it asks
        // for an empty name, which COLORS does not hold, so hex throws just as for a misspelt one
        // and no partial sheet is returned. A new token in the sheet needs an entry in COLORS as
        // well, and the table size of 15 in ColorTable's types must grow with it.
        result += COLORS.hex(sheet.substr(i + 1, end - i - 1));
        // end is already on the first character after the name, so no text is lost. That character
        // may be another dollar sign, which then starts its own token.
        i = end;
    }
    // fromStdString decodes the bytes as UTF-8, which leaves the ASCII hex values unchanged.
    return QString::fromStdString(result);
}

}  // namespace

// The order of initialisation matters. COLORS and SHEET_TEMPLATE are constexpr and so ready before
// dynamic initialisers run, which lets this call use them. The sheet itself is built at run time,
// so a static object in another source file must not read it from its own initialiser: the order
// between files is not fixed, and the sheet may not be built yet. An exception thrown here, as for
// an unknown token, cannot be caught by a caller and ends the program through std::terminate, so a
// misspelt token in the template stops the program at startup.
const QString APP_STYLESHEET = substitute_tokens(SHEET_TEMPLATE);

}  // namespace corvane
