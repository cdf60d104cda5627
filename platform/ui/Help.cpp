// SPDX-License-Identifier: MIT
#include "platform/ui/Help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/ui/MessageBox.h"

namespace platform {
namespace {

std::function<bool(const QString&)>& Hook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

QStringList& RegisteredPages() {
    static QStringList pages;
    return pages;
}

bool Open(const QString& path) {
    if (Hook()) {
        return Hook()(path);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

void RegisterHelpPage(const QString& pathFromExecutableFolder) {
    if (!RegisteredPages().contains(pathFromExecutableFolder)) {
        RegisteredPages().append(pathFromExecutableFolder);
    }
}

void ClearHelpPagesForTests() {
    RegisteredPages().clear();
}

QStringList HelpFileCandidates() {
    const QDir folder(ApplicationDirectory());
    QStringList candidates{folder.filePath(ApplicationName() + QStringLiteral(".HLP"))};
    for (const QString& page : RegisteredPages()) {
        candidates.append(QDir::cleanPath(folder.filePath(page)));
    }
    return candidates;
}

bool LaunchHelp() {
    for (const QString& candidate : HelpFileCandidates()) {
        if (QFileInfo(candidate).isFile() && Open(candidate)) {
            return true;
        }
    }
    return false;
}

void SetHelpLauncherHook(std::function<bool(const QString& path)> hook) {
    Hook() = std::move(hook);
}

}  // namespace platform
