// SPDX-License-Identifier: MIT
#include "res/Resources.h"

#include "platform/ui/Help.h"
#include "platform/ui/Resources.h"
#include "res/HelpPage.h"
#include "res/PanelTemplate.h"

namespace res {

void RegisterResources() {
    platform::RegisterDialogTemplate(kPanelTemplate);
    platform::RegisterHelpPage(QString::fromUtf8(kHelpPageFromExecutable));
}

}  // namespace res
