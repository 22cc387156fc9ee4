// Window titles that read the release name once. Qt's window systems append the
// application display name (the release name) to every window title that does not already
// end with it, so a title names its page first and ends with the release name. GUI thread.
#pragma once

#include <QString>

namespace corvane {

// "{page} — {RELEASE_NAME}", for example "Help & Legal — Corvane Pro 1.1 — Private Beta 1".
QString window_title(const QString& page);

}  // namespace corvane
