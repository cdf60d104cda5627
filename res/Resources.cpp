// SPDX-License-Identifier: MIT
#include "res/Resources.h"

#include "platform/ui/Help.h"
#include "platform/ui/TemplateRegistry.h"
#include "res/HelpPage.h"
#include "res/PanelTemplate.h"

namespace res {

void RegisterResources() {
    platform::RegisterDialogTemplate(kPanelTemplate);
    platform::RegisterHelpPage(kHelpPageFromExecutable);
}

}  // namespace res
