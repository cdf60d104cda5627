// SPDX-License-Identifier: MIT
// The program's path, files and the desktop's viewers, as Qt knows them.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/ui/Backend.h"

namespace platform::backend {

std::string ExecutablePath() {
    return QCoreApplication::applicationFilePath().toLocal8Bit().toStdString();
}

bool IsFile(const std::string& path) {
    return QFileInfo(QString::fromLocal8Bit(path)).isFile();
}

bool OpenWithViewer(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
}

}  // namespace platform::backend
