// SPDX-License-Identifier: MIT
#include "panel/ChannelNames.h"

#include <cstdio>

#include "platform/ui/UserSettings.h"

namespace {

// The module's address as it may stand in a settings group or a registry key's name: letters,
// digits, '.', '-' and '_' as they are, every other byte as %XX, so that no address can reach
// another module's names or another key.
std::string SettingsKeyOf(const std::string& address, std::uint32_t port) {
    std::string key;
    for (const unsigned char c : address) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '-' || c == '_') {
            key += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            key += escaped;
        }
    }
    return key + '_' + std::to_string(port);
}

// The settings place holds pointers: this keeps the texts they point at.
struct NamesPlace {
    explicit NamesPlace(const std::string& address, std::uint32_t port)
        : group("channel-names-" + SettingsKeyOf(address, port)),
          registryKey("Software\\Quorvel\\Channel names\\" + SettingsKeyOf(address, port)) {}
    platform::SettingsPlace Place() const {
        // $XDG_CONFIG_HOME/quorvel/panel.conf beside the remembered module under Qt.
        return {"quorvel", "panel", group.c_str(), registryKey.c_str()};
    }
    std::string group;
    std::string registryKey;
};

std::string ValueName(std::size_t index) {
    return std::to_string(index + 1);
}

}  // namespace

std::string CleanChannelName(std::string_view text) {
    const std::size_t lineEnd = text.find_first_of("\r\n");
    text = text.substr(0, lineEnd);
    return std::string(text.substr(0, kChannelNameLength));
}

ChannelNameList LoadChannelNames(const std::string& address, std::uint32_t port) {
    const NamesPlace place(address, port);
    const platform::UserSettings settings(place.Place());
    ChannelNameList names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = CleanChannelName(settings.Text(ValueName(i)).value_or(""));
    }
    return names;
}

void SaveChannelNames(const std::string& address, std::uint32_t port,
                      const ChannelNameList& names) {
    const NamesPlace place(address, port);
    platform::UserSettings settings(place.Place());
    for (std::size_t i = 0; i < names.size(); ++i) {
        settings.SetText(ValueName(i), CleanChannelName(names[i]));
    }
}
