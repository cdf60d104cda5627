// SPDX-License-Identifier: MIT
// The program's path, files and the desktop's viewers, as Qt knows them.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/ui/Backend.h"
#include "platform/ui/qt/HelpWindow.h"

namespace platform::backend {

std::string ExecutablePath() {
    return QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
}

bool IsFile(const std::string& path) {
    return QFileInfo(QString::fromLocal8Bit(path)).isFile();
}

bool OpenWithViewer(const std::string& path) {
    const QString file = QString::fromLocal8Bit(path);
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        return qt::ShowHelpPage(file);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

}  // namespace platform::backend
