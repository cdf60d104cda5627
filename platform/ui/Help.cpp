#include "platform/ui/Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/ui/MessageBox.h"

namespace platform {
namespace {

std::function<bool(const QString&)>& Hook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

}  // namespace

QString HelpFilePath() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + ApplicationName() +
           QStringLiteral(".HLP");
}

bool LaunchHelp(const QString& path) {
    if (Hook()) {
        return Hook()(path);
    }
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetHelpLauncherHook(std::function<bool(const QString& path)> hook) {
    Hook() = std::move(hook);
}

}  // namespace platform
