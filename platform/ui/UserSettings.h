// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where a program keeps what it remembers for the user between runs, in each window system's
// own place for it.
struct SettingsPlace {
    // Qt: an INI file, $XDG_CONFIG_HOME/<folder>/<file>.conf, the values in its [<group>].
    const char* folder;
    const char* file;
    const char* group;
    // Win32: the values of the registry key HKEY_CURRENT_USER\<registryKey>.
    const char* registryKey;
};

// Named values at one SettingsPlace, for the user who runs the program. Texts are in the
// system's narrow encoding. Nothing is read or written before it is asked for.
class UserSettings {
  public:
    explicit UserSettings(const SettingsPlace& place) : m_place(place) {}

    // None when the value is missing, or is no text (no whole number).
    std::optional<std::string> Text(std::string_view name) const;
    std::optional<std::uint32_t> Number(std::string_view name) const;
    void SetText(std::string_view name, std::string_view value);
    void SetNumber(std::string_view name, std::uint32_t value);

  private:
    SettingsPlace m_place;
};

}  // namespace platform
