// The words of a scan's failure and of a scan that found nothing: the box's cause and advice
// lines, the status bar's hint after a key rejection, and the test of a text for a key
// problem. Pure functions; any thread.
#pragma once

#include <QString>
#include <string>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/scan_preferences.h"

namespace corvane {

// True when a scan failure's text is about the keys (a rejection, a missing credential).
bool is_credential_failure(const QString& detail);
// True when the service refused the keys themselves (401, 403, unauthorized, forbidden).
bool is_key_rejection(const QString& detail);
// The advice line of the scan failure box: key advice only when the keys are the cause, and
// for keys taken from the environment, where to replace them.
QString scan_failure_advice(const QString& detail, CredentialSource source = CredentialSource::Vault);
// The one-line cause above the advice: the detail's first sentence, without the service's own
// answer (JSON, "Details: …") and at most about two lines long; the full detail stays behind
// "Show Details".
QString scan_failure_cause(const QString& detail, CredentialSource source = CredentialSource::Vault);
// The status bar's hint after a key rejection, naming where the keys came from.
QString credential_hint(CredentialSource source);
// "No stocks between $900.00 and $1,000.00 in NASDAQ. Widen the price range and scan again."
std::string no_stocks_in_range_text(const ScanPreferences& range, const std::string& market);

}  // namespace corvane
