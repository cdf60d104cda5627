// SPDX-License-Identifier: MIT
#include "platform/ui/TemplateRegistry.h"

#include <map>

namespace platform {
namespace {

std::map<int, DialogTemplate>& Templates() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
    // Registering an id again overwrites the entry in place, so pointers from FindDialogTemplate
    // then show the new template.
    Templates().insert_or_assign(dialogTemplate.id, dialogTemplate);
}

const DialogTemplate* FindDialogTemplate(int id) {
    const auto found = Templates().find(id);
    // Map nodes never move: the pointer stays good until its id is unregistered.
    return found == Templates().end() ? nullptr : &found->second;
}

void UnregisterDialogTemplate(int id) {
    Templates().erase(id);
}

}  // namespace platform
