// SPDX-License-Identifier: MIT
#include "panel/RememberedModule.h"

#include "platform/ui/UserSettings.h"

namespace {

// $XDG_CONFIG_HOME/quorvel/panel.conf under Qt, HKEY_CURRENT_USER\Software\Quorvel on Windows.
constexpr platform::SettingsPlace kPlace{"quorvel", "panel", "module", "Software\\Quorvel"};
constexpr char kAddress[] = "address";
constexpr char kPort[] = "port";

}  // namespace

void LoadRememberedModule(std::string& address, std::uint32_t& port) {
    const platform::UserSettings settings(kPlace);
    const std::optional<std::string> storedAddress = settings.Text(kAddress);
    const std::optional<std::uint32_t> storedPort = settings.Number(kPort);
    // Address and port are judged together before either parameter is written, so a usable address
    // beside an unusable port cannot leave the caller with a mixed pair.
    if (!storedAddress || storedAddress->empty() ||
        storedAddress->find_first_of("\r\n") != std::string::npos || !storedPort) {
        return;
    }
    address = *storedAddress;
    port = *storedPort;
}

// Nothing is checked here: an empty address, or one with a line break, is handed to the settings
// but turned down by LoadRememberedModule.
void SaveRememberedModule(const std::string& address, std::uint32_t port) {
    platform::UserSettings settings(kPlace);
    settings.SetText(kAddress, address);
    settings.SetNumber(kPort, port);
}
