// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// The text a control shows, whatever its kind: an edit's contents, a button's, label's or
// group box's caption. Controls without text (pictures) read as empty and ignore writes.
namespace platform::qt {

QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

}  // namespace platform::qt
