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

// Empty until first asked for or set; then fixed for the run, as the executable's name is.
std::optional<QString>& StoredApplicationName() {
    static std::optional<QString> name;
    return name;
}

QString BaseNameWithoutExtension(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const QString fileName = path.mid(slash + 1);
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
    std::optional<QString>& name = StoredApplicationName();
    if (!name) {
        name = BaseNameWithoutExtension(QCoreApplication::applicationFilePath());
    }
    return *name;
}

void SetApplicationNameFromPath(const QString& executablePath) {
    StoredApplicationName() = BaseNameWithoutExtension(executablePath);
}

}  // namespace platform
