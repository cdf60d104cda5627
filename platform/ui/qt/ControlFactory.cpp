// SPDX-License-Identifier: MIT
#include "platform/ui/qt/ControlFactory.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/qt/ControlText.h"
#include "platform/ui/qt/FirstLineValidator.h"
#include "platform/ui/qt/ImageResources.h"

namespace platform::qt {
namespace {

// A static edge is a thin sunken line: dark at the top and left, light at the bottom and right.
constexpr char kStaticEdgeSheet[] =
    "border-width: 1px; border-style: solid; "
    "border-color: palette(mid) palette(light) palette(light) palette(mid);";
constexpr char kPasswordSheet[] = "lineedit-password-character: 42;";
// The caption interrupts the frame's top line, which runs through the middle of the caption.
constexpr char kGroupBoxSheet[] =
    "QGroupBox { margin-top: %1px; border: 2px groove palette(mid); }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
    " left: %2px; padding: 0px 1px; }";

QWidget* MakeEdit(const ControlTemplate& control, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    const bool readOnly = (control.style & kReadOnly) != 0;
    edit->setReadOnly(readOnly);
    // What the operator types or pastes keeps its first line; a read-only field shows what
    // the program gives it, a module's CR included.
    if (!readOnly) {
        edit->setValidator(new FirstLineValidator(edit));
    } else {
        // A field the operator cannot type into wears the dialog's colour, not the input white.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
    }
    edit->setFrame((control.style & kBorder) != 0);
    // The text sits at the top of the field, not in its middle: captions are placed for that.
    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QString sheet;
    if ((control.style & kStaticEdge) != 0 && (control.style & kBorder) == 0) {
        sheet += QLatin1String(kStaticEdgeSheet);
        // A style sheet takes over the background from the palette.
        if (readOnly) {
            sheet += QLatin1String("background-color: palette(window);");
        }
    }
    if ((control.style & kPassword) != 0) {
        edit->setEchoMode(QLineEdit::Password);
        sheet += QLatin1String(kPasswordSheet);
    }
    if (!sheet.isEmpty()) {
        edit->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(sheet));
    }
    return edit;
}

QWidget* MakePushButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget* MakeGroupBox(BaseUnits base, QWidget* parent) {
    auto* group = new QGroupBox(parent);
    group->setStyleSheet(QString::fromLatin1(kGroupBoxSheet).arg(base.y / 2).arg(base.x));
    return group;
}

QWidget* MakeLabel(const ControlTemplate& control, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const Qt::Alignment horizontal =
        (control.style & kRightAligned) != 0 ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QWidget* MakePicture(const ControlTemplate& control, QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setPixmap(LoadBitmapResource(control.imageId));
    return picture;
}

QWidget* MakeWidget(const ControlTemplate& control, BaseUnits base, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::Edit:
            return MakeEdit(control, parent);
        case ControlKind::PushButton:
            return MakePushButton(parent);
        case ControlKind::Label:
            return MakeLabel(control, parent);
        case ControlKind::GroupBox:
            return MakeGroupBox(base, parent);
        case ControlKind::Picture:
            return MakePicture(control, parent);
    }
    return new QWidget(parent);
}

}  // namespace

QString ControlObjectName(const ControlTemplate& control, int position) {
    return control.id == kNoControlId ? QStringLiteral("ctl#%1").arg(position)
                                      : QStringLiteral("ctl%1").arg(control.id);
}

QWidget* CreateControl(const ControlTemplate& control, int position, BaseUnits base,
                       QWidget* parent) {
    QWidget* widget = MakeWidget(control, base, parent);
    widget->setObjectName(ControlObjectName(control, position));
    if (control.text != nullptr) {
        SetControlText(widget, QString::fromLocal8Bit(control.text));
    }
    if (control.accessibleName != nullptr) {
        widget->setAccessibleName(QString::fromUtf8(control.accessibleName));
    }
    if (control.accessibleDescription != nullptr) {
        widget->setAccessibleDescription(QString::fromUtf8(control.accessibleDescription));
    }
    QRect geometry = DialogRectToPixels(control.x, control.y, control.cx, control.cy, base);
    // A picture shows its bitmap at the bitmap's own size; the template's size is not used.
    if (const auto* picture = qobject_cast<QLabel*>(widget);
        control.kind == ControlKind::Picture && !picture->pixmap().isNull()) {
        geometry.setSize(picture->pixmap().size());
    }
    widget->setGeometry(geometry);
    return widget;
}

}  // namespace platform::qt
