/*
 * Builds the feedback mail's link and the message shown when that link cannot be opened. Both
 * functions read only fixed texts and the release constants and keep no state, so one build gives
 * the same results on every call. Nothing is sent from here: the link only fills in a draft.
 */
#include "corvane_pro/core/beta_feedback.h"

#include <QStringList>
#include <QUrlQuery>

#include "corvane_pro/release.h"

namespace corvane {

QUrl beta_feedback_url() {
    const QStringList lines = {
        QStringLiteral("Release: ") + QString::fromUtf8(RELEASE_NAME),
        QStringLiteral("What were you doing?"),
        QStringLiteral("What did you expect?"),
        QStringLiteral("What happened instead?"),
        QStringLiteral("Does it happen every time?"),
        QStringLiteral("Windows version and screen resolution:"),
        QStringLiteral("Other comments or suggestions:"),
        QStringLiteral(
            "For a technical problem, attach the ZIP created by Help > Export Diagnostic Package. Never send "
            "API secrets or passwords."),
    };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Corvane Pro Private Beta 1 Feedback"));
    query.addQueryItem(QStringLiteral("body"), lines.join(QStringLiteral("\n\n")));
    // The address forms the path and the query is set apart from it, so QUrl encodes the body's
    // line breaks and spaces.
    QUrl url(QStringLiteral("mailto:") + QString::fromUtf8(SUPPORT_EMAIL));
    url.setQuery(query);
    return url;
}

QString beta_feedback_failure_text() {
    // The address on a line of its own: wrapped, it would break at its hyphen.
    return QStringLiteral("Your email application could not be opened. Send feedback to\n") +
           QString::fromUtf8(SUPPORT_EMAIL) + QStringLiteral(".");
}

}  // namespace corvane
