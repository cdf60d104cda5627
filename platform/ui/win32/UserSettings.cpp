// SPDX-License-Identifier: MIT
// Settings on Win32: values of a key under HKEY_CURRENT_USER, a text as REG_SZ and a number as
// REG_DWORD.
#include "platform/ui/UserSettings.h"

#include <windows.h>

namespace platform {
namespace {

// The key, made when missing; nullptr when it cannot be opened for writing.
HKEY CreatedKey(const SettingsPlace& place) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, place.registryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

void SetValue(const SettingsPlace& place, std::string_view name, DWORD type, const void* data,
              DWORD size) {
    if (const HKEY key = CreatedKey(place)) {
        RegSetValueExA(key, std::string(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                       size);
        RegCloseKey(key);
    }
}

}  // namespace

std::optional<std::string> UserSettings::Text(std::string_view name) const {
    const std::string value(name);
    DWORD size = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, m_place.registryKey, value.c_str(), RRF_RT_REG_SZ, nullptr,
                     nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::string text(size, '\0');
    if (RegGetValueA(HKEY_CURRENT_USER, m_place.registryKey, value.c_str(), RRF_RT_REG_SZ, nullptr,
                     text.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The size counts the terminating NUL.
    text.resize(size > 0 ? size - 1 : 0);
    return text;
}

std::optional<std::uint32_t> UserSettings::Number(std::string_view name) const {
    DWORD number = 0;
    DWORD size = sizeof number;
    if (RegGetValueA(HKEY_CURRENT_USER, m_place.registryKey, std::string(name).c_str(),
                     RRF_RT_REG_DWORD, nullptr, &number, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return number;
}

void UserSettings::SetText(std::string_view name, std::string_view value) {
    const std::string text(value);
    SetValue(m_place, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

void UserSettings::SetNumber(std::string_view name, std::uint32_t value) {
    const DWORD number = value;
    SetValue(m_place, name, REG_DWORD, &number, sizeof number);
}

}  // namespace platform
