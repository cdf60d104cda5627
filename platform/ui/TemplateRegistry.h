// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/DialogTemplate.h"

// The program's dialog templates, looked up by number as a window system looks up its resources.
namespace platform {

// The template's controls are not copied: they must outlive the registration.
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
const DialogTemplate* FindDialogTemplate(int id);  // nullptr when missing
void UnregisterDialogTemplate(int id);

}  // namespace platform
