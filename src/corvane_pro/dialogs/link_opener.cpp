/*
 * Hands a URL to the given opener or the desktop's handler and, when that reports failure, runs a
 * modal box that spells out a web address to copy.
 */
#include "corvane_pro/dialogs/link_opener.h"

#include <QDesktopServices>

#include "corvane_pro/dialogs/readable_message_box.h"

namespace corvane {

bool open_with_desktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

QString link_address_note(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
    return QStringLiteral("Copy this address into a browser:\n") + url.toString(QUrl::FullyEncoded);
}

ReadableMessageBox* create_link_failure_box(QWidget* parent, const QUrl& url, const LinkFailure& failure) {
    ReadableMessageBox* box = create_readable_box(parent, failure.icon, failure.title, failure.text);
    box->setInformativeText(link_address_note(url));
    // create_readable_box fitted the labels before the informative text was set, so the width rule
    // runs again to cover the address.
    make_readable(*box, parent);
    return box;
}

bool open_link(QWidget* parent, const LinkOpener& opener, const QUrl& url, const LinkFailure& failure) {
    if (opener ? opener(url) : open_with_desktop(url)) return true;
    create_link_failure_box(parent, url, failure)->exec();
    return false;
}

}  // namespace corvane
