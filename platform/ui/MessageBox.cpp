// SPDX-License-Identifier: MIT
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <algorithm>
#include <optional>

namespace platform {
namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

// Empty until first asked for or set; then fixed for the run, as the executable's path is.
std::optional<QString>& StoredApplicationPath() {
    static std::optional<QString> path;
    return path;
}

const QString& ApplicationPath() {
    std::optional<QString>& path = StoredApplicationPath();
    if (!path) {
        path = QCoreApplication::applicationFilePath();
    }
    return *path;
}

qsizetype LastSeparator(const QString& path) {
    return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

QString BaseNameWithoutExtension(const QString& path) {
    const QString fileName = path.mid(LastSeparator(path) + 1);
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    Hook() = std::move(hook);
}

void ShowMessageBox(const MessageBoxRequest& request) {
    if (Hook()) {
        Hook()(request);
        return;
    }
    QMessageBox box(BoxIcon(request.icon), request.caption, request.text, QMessageBox::Ok,
                    request.owner);
    box.setWindowModality(request.owner ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

QString ApplicationName() {
    return BaseNameWithoutExtension(ApplicationPath());
}

QString ApplicationDirectory() {
    const QString& path = ApplicationPath();
    const qsizetype separator = LastSeparator(path);
    if (separator < 0) {
        return QStringLiteral(".");
    }
    return path.left(std::max<qsizetype>(separator, 1));  // the root keeps its separator
}

void SetApplicationNameFromPath(const QString& executablePath) {
    StoredApplicationPath() = executablePath;
}

}  // namespace platform
