// The beta feedback mail that Help > Send Beta Feedback hands to the desktop, and what the box
// says when no mail handler takes it. Pure functions; any thread.
#pragma once

#include <QString>
#include <QUrl>

namespace corvane {

// The feedback mail: "mailto:" the support mailbox with the subject and the prompts, one
// empty line between each two, encoded as a URL query.
QUrl beta_feedback_url();
// The box when no mail handler takes it: "… Send feedback to", then the address on its own line.
QString beta_feedback_failure_text();

}  // namespace corvane
