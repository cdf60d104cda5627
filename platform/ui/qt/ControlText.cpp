// SPDX-License-Identifier: MIT
#include "platform/ui/qt/ControlText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace platform::qt {

QString ControlText(const QWidget* control) {
    // qobject_cast gives null for a null pointer as well, so a null control falls through to the
    // empty text.
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->title();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // A QLabel holds either a text or a pixmap, so a picture reads as empty here.
        return label->text();
    }
    return {};
}

void SetControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Setting a text with an '&' makes Qt install a shortcut for it, so the shortcut has to be
        // cleared after this call, each time the text changes.
        button->setText(text);
        // The dialog keyboard presses buttons by their mnemonic; Qt's own shortcut would
        // press them a second time.
        button->setShortcut(QKeySequence());
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(control); label && label->pixmap().isNull()) {
        // Giving a QLabel a text drops its pixmap, hence the test for a null pixmap before
        // writing.
        label->setText(text);
    }
}

}  // namespace platform::qt
