// corvane-artwork --out FOLDER: writes the logos and the application icons of Corvane Pro,
// drawn by this program, into FOLDER (normally src/assets).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "artwork.h"

namespace {

// Qt picks the image format from the file name's suffix, and the folder has to exist already.
bool save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "corvane-artwork: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const qsizetype out = arguments.indexOf(QStringLiteral("--out"));
    // Covers both a missing --out and one that is the last word, with no folder after it.
    if (out < 0 || out + 1 >= arguments.size()) {
        std::fprintf(stderr, "usage: corvane-artwork --out FOLDER\n");
        return 2;
    }
    const QDir folder(arguments[out + 1]);
    // mkpath creates missing parents too, so this one call makes FOLDER and its icons subfolder;
    // it also succeeds when they already exist.
    if (!folder.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "corvane-artwork: cannot create %s\n",
                     qPrintable(folder.filePath(QStringLiteral("icons"))));
        return 1;
    }
    bool ok = save(corvane::artwork::horizontal_logo(), folder.filePath(QStringLiteral("corvane_logo_horizontal.png")));
    // The save call stands before "&& ok", so it runs even after an earlier failure. The other way
    // round, one failed file would skip all the later ones.
    ok = save(corvane::artwork::stacked_logo(), folder.filePath(QStringLiteral("corvane_logo.png"))) && ok;
    for (int size : {16, 32, 48, 64, 128, 256})
        ok = save(corvane::artwork::emblem(size),
                  folder.filePath(QStringLiteral("icons/corvane-pro-%1.png").arg(size))) &&
             ok;
    return ok ? 0 : 1;
}
