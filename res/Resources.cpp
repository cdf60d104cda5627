// SPDX-License-Identifier: MIT
#include "res/Resources.h"

#include "platform/ui/Help.h"
#include "platform/ui/TemplateRegistry.h"
#include "res/ChannelNamesTemplate.h"
#include "res/HelpPage.h"
#include "res/PanelTemplate.h"

namespace res {

// Hands the window layer the panel template, the channel names template and the help page; the
// program's entry points call it just before g_app.StartUp().
void RegisterResources() {
    platform::RegisterDialogTemplate(kPanelTemplate);
    platform::RegisterDialogTemplate(kChannelNamesTemplate);
    platform::RegisterHelpPage(kHelpPageFromExecutable);
}

}  // namespace res
