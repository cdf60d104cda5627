// SPDX-License-Identifier: MIT
#include "platform/ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

// Each object pushes one cursor onto Qt's override stack and its destructor pops one, so objects
// may nest.
BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
