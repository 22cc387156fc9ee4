/*
 * Joins page and release name into a title.
 */
#include "corvane_pro/dialogs/window_title.h"

#include "corvane_pro/release.h"

namespace corvane {

QString window_title(const QString& page) {
    // An empty page still gets the separator.
    return page + QStringLiteral(" \u2014 ") + QString::fromUtf8(RELEASE_NAME);
}

}  // namespace corvane
