/*
 * Turns a machine identifier into a fixed-length text shaped like a UUID. The ID comes from the
 * operating system, or from the host name and home folder when that is empty, then goes through a
 * prefixed SHA-256 hash. Nothing is stored: equal input gives equal output.
 */
#include "corvane_pro/legal/device_identity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSysInfo>

namespace corvane {

// The prefix is part of the hashed input, so changing it would change the identifier of every
// computer. An empty machine ID is accepted and hashes the prefix alone.
std::string device_identifier_from(const std::string& machine_id) {
    // SHA-256 yields 32 bytes; the first 16 become 32 hexadecimal digits, exactly what the layout
    // below consumes.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray("corvane-pro-device:") + QByteArray::fromStdString(machine_id),
                                 QCryptographicHash::Sha256)
            .left(16)
            .toHex();
    const std::string hex = digest.toStdString();
    // The groups take 8, 4, 4, 4 and 12 digits from offsets 0, 8, 12, 16 and 20; with four hyphens
    // that makes 36 characters. Only the layout is that of a UUID: no version or variant bits are
    // set.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

std::string device_identifier() {
    std::string machine = QSysInfo::machineUniqueId().toStdString();
    // Some systems expose no machine ID; the host name and home folder are stable enough then.
    if (machine.empty()) machine = QSysInfo::machineHostName().toStdString() + "|" + QDir::homePath().toStdString();
    // The fallback text holds at least the "|" separator, so the hash input here is never an empty
    // machine ID.
    return device_identifier_from(machine);
}

}  // namespace corvane
