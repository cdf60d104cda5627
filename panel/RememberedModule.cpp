// SPDX-License-Identifier: MIT
#include "panel/RememberedModule.h"

#include <QSettings>
#include <QString>

namespace {

// The native format on Linux is an INI file under the XDG config folder: quorvel/panel.conf.
constexpr char kOrganisation[] = "quorvel";
constexpr char kSettingsName[] = "panel";
constexpr char kAddressKey[] = "module/address";
constexpr char kPortKey[] = "module/port";

}  // namespace

void LoadRememberedModule(std::string& address, std::uint32_t& port) {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation,
                             kSettingsName);
    const QString storedAddress = settings.value(kAddressKey).toString();
    bool portIsNumber = false;
    const std::uint32_t storedPort = settings.value(kPortKey).toString().toUInt(&portIsNumber);
    if (storedAddress.isEmpty() || storedAddress.contains(QLatin1Char('\n')) ||
        storedAddress.contains(QLatin1Char('\r')) || !portIsNumber) {
        return;
    }
    address = storedAddress.toLocal8Bit().toStdString();
    port = storedPort;
}

void SaveRememberedModule(const std::string& address, std::uint32_t port) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kSettingsName);
    settings.setValue(kAddressKey, QString::fromLocal8Bit(address));
    settings.setValue(kPortKey, port);
}
