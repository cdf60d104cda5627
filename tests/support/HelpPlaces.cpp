// SPDX-License-Identifier: MIT
#include "tests/support/HelpPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ui/ApplicationName.h"

// Sets the application's path to a program in a temporary bin folder and writes help files around
// it; the program itself is never created. That path is program-wide, so lifetimes must not
// overlap.
HelpPlaces::HelpPlaces(const std::string& program) {
    QDir(m_root.path()).mkpath(QStringLiteral("bin"));
    platform::SetApplicationNameFromPath(ExecutableFolder() + "/" + program);
}

HelpPlaces::~HelpPlaces() {
    platform::SetApplicationNameFromPath({});
}

std::string HelpPlaces::ExecutableFolder() const {
    return (m_root.path() + QStringLiteral("/bin")).toStdString();
}

std::string HelpPlaces::Write(const std::string& pathFromExecutableFolder) const {
    // Cleaning resolves "..": "../doc/a.html" becomes <folder>/doc/a.html, whose parent folder is
    // then created.
    const QString path =
        QDir::cleanPath(QString::fromStdString(ExecutableFolder()) + QLatin1Char('/') +
                        QString::fromStdString(pathFromExecutableFolder));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("<p>help</p>\n");
    }
    return path.toStdString();
}
