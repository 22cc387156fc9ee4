// The one way a window hands a link (web page, mail, folder) to the desktop: when the desktop
// cannot open it, the user is told so in a readable box, with a web address written out to
// copy into a browser. GUI thread only.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>

namespace corvane {

class ReadableMessageBox;

// Hands a link to the desktop; true when the desktop took it. Tests pass their own.
using LinkOpener = std::function<bool(const QUrl& url)>;

// The desktop's default handler.
bool open_with_desktop(const QUrl& url);

// What a failed link tells the user: the box's title and text, and under them, for a web
// address, "Copy this address into a browser:" and the address.
struct LinkFailure {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
};

// The address line of the box ("" for links that are not web pages).
QString link_address_note(const QUrl& url);

// The box for a link that could not be opened; it deletes itself when closed.
ReadableMessageBox* create_link_failure_box(QWidget* parent, const QUrl& url, const LinkFailure& failure);

// Opens `url` with `opener` (the desktop's handler when empty); on failure shows the box for
// `failure` over `parent` and returns false.
bool open_link(QWidget* parent, const LinkOpener& opener, const QUrl& url, const LinkFailure& failure);

}  // namespace corvane
