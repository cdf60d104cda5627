// SPDX-License-Identifier: MIT
#include "tests/support/HelpPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ui/MessageBox.h"

HelpPlaces::HelpPlaces(const QString& program) {
    QDir(m_root.path()).mkpath(QStringLiteral("bin"));
    platform::SetApplicationNameFromPath(ExecutableFolder() + QLatin1Char('/') + program);
}

HelpPlaces::~HelpPlaces() {
    platform::SetApplicationNameFromPath(QCoreApplication::applicationFilePath());
}

QString HelpPlaces::ExecutableFolder() const {
    return m_root.path() + QStringLiteral("/bin");
}

QString HelpPlaces::Write(const QString& pathFromExecutableFolder) const {
    const QString path =
        QDir::cleanPath(ExecutableFolder() + QLatin1Char('/') + pathFromExecutableFolder);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("<p>help</p>\n");
    }
    return path;
}
