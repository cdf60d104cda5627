// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

#include "platform/ui/DialogTemplate.h"

// Resources compiled into the program: images under ":/res" and the dialog templates,
// both looked up by their numeric id.
namespace platform {

QIcon LoadIconResource(int id);      // every image of ":/res/icon<id>.ico"; null when missing
QPixmap LoadBitmapResource(int id);  // ":/res/bitmap<id>.bmp"; null when missing

// The template's controls are not copied: they must outlive the registration.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
const DialogTemplate* FindDialogTemplate(int id);  // nullptr when missing
void UnregisterDialogTemplate(int id);

}  // namespace platform
