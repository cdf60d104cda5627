#include "res/Resources.h"

#include "platform/ui/Resources.h"
#include "res/PanelTemplate.h"

namespace res {

void RegisterResources() {
    platform::RegisterDialogTemplate(kPanelTemplate);
}

}  // namespace res
