// SPDX-License-Identifier: MIT
#include "shell/CIoPanelApp.h"

#include <cstdint>

#include "panel/CIoPanelDlg.h"
#include "platform/net/SocketLibrary.h"
#include "platform/ui/MessageBox.h"
#include "res/StringTable.h"

// Runs the program's one panel: StartUp gets the socket library ready, or shows an error box and
// gives up, then blocks in DoModal until the panel closes. g_socketLibraryInitialised remembers a
// successful start for the rest of the process.
CIoPanelApp g_app;

namespace {
bool g_socketLibraryInitialised = false;
}

bool InitSocketLibrary() {
    if (g_socketLibraryInitialised) {
        return true;
    }
    std::uint16_t grantedVersion = 0;
    if (!platform::SocketLibraryStartup(platform::kSocketLibraryVersion11, &grantedVersion)) {
        return false;
    }
    if (grantedVersion != platform::kSocketLibraryVersion11) {
        // The start itself succeeded here, so a cleanup has to balance it before the version is
        // refused.
        platform::SocketLibraryCleanup();
        return false;
    }
    g_socketLibraryInitialised = true;
    return true;
}

void ResetSocketLibraryInitForTests() {
    // Clears only the flag; the library itself is not shut down.
    g_socketLibraryInitialised = false;
}

bool CIoPanelApp::StartUp() {
    if (!InitSocketLibrary()) {
        platform::ShowMessageBox({res::LoadStringResource(res::IDS_SOCKETS_INIT_FAILED),
                                  platform::ApplicationName(), platform::MessageIcon::Exclamation,
                                  nullptr});
        return false;
    }
    // Today's systems draw dialogs in three dimensions by themselves: nothing to switch on.
    CIoPanelDlg panel;
    panel.DoModal();
    return false;
}
