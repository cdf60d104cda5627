// SPDX-License-Identifier: MIT
#include "platform/ui/Resources.h"

#include <QImageReader>
#include <map>

namespace platform {
namespace {

std::map<int, DialogTemplate>& Templates() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}

}  // namespace

QIcon LoadIconResource(int id) {
    // An icon file holds one image per size; QIcon picks the right one for each use.
    QImageReader reader(QStringLiteral(":/res/icon%1.ico").arg(id));
    QIcon icon;
    QImage image;
    while (reader.read(&image)) {
        icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage()) {
            break;
        }
    }
    return icon;
}

QPixmap LoadBitmapResource(int id) {
    return QPixmap(QStringLiteral(":/res/bitmap%1.bmp").arg(id));
}

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
    Templates().insert_or_assign(dialogTemplate.id, dialogTemplate);
}

const DialogTemplate* FindDialogTemplate(int id) {
    const auto found = Templates().find(id);
    return found == Templates().end() ? nullptr : &found->second;
}

void UnregisterDialogTemplate(int id) {
    Templates().erase(id);
}

}  // namespace platform
