// SPDX-License-Identifier: MIT
// Settings on Qt: QSettings' native format for the user, an INI file under the XDG config folder.
#include "platform/ui/UserSettings.h"

#include <QSettings>

namespace platform {
namespace {

// The slash makes the group a section of the INI file: group "View" and name "Width" are stored as
// Width under [View].
QString Key(const SettingsPlace& place, std::string_view name) {
    return QString::fromLatin1(place.group) + QLatin1Char('/') +
           QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Each call opens the settings anew, and the temporary writes its changes out when it is destroyed
// at the end of the caller's statement.
QSettings Settings(const SettingsPlace& place) {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(place.folder), QString::fromLatin1(place.file));
}

}  // namespace

std::optional<std::string> UserSettings::Text(std::string_view name) const {
    const QVariant value = Settings(m_place).value(Key(m_place, name));
    // Only a missing entry gives nullopt; one stored as empty text comes back as an empty string.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString().toLocal8Bit().toStdString();
}

// Goes through text because an INI file hands numbers back as strings. A missing entry, "abc",
// "-1" or 4294967296, one past the largest value, gives nullopt.
std::optional<std::uint32_t> UserSettings::Number(std::string_view name) const {
    bool isNumber = false;
    const std::uint32_t number =
        Settings(m_place).value(Key(m_place, name)).toString().toUInt(&isNumber);
    return isNumber ? std::optional<std::uint32_t>(number) : std::nullopt;
}

void UserSettings::SetText(std::string_view name, std::string_view value) {
    Settings(m_place).setValue(
        Key(m_place, name),
        QString::fromLocal8Bit(value.data(), static_cast<qsizetype>(value.size())));
}

void UserSettings::SetNumber(std::string_view name, std::uint32_t value) {
    Settings(m_place).setValue(Key(m_place, name), value);
}

}  // namespace platform
