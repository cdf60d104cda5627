// SPDX-License-Identifier: MIT
#include "platform/ui/qt/ImageResources.h"

#include <QImageReader>

namespace platform::qt {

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

}  // namespace platform::qt
