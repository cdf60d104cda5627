// SPDX-License-Identifier: MIT
// Quorvel.exe, a Windows program without a console: the same start and end as on Linux.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "res/Resources.h"
#include "shell/CIoPanelApp.h"
#include "shell/PanelCommandLine.h"
#include "shell/win32/ShowText.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The run-time has split the command line already, in the ANSI code page.
    const std::vector<std::string> arguments(__argv, __argv + __argc);
    switch (PanelCommandLine::Read(arguments)) {
        case PanelCommandLine::Request::ShowHelp:
            ShowText(PanelCommandLine::HelpText(arguments.front()));
            return 0;
        case PanelCommandLine::Request::ShowVersion:
            ShowText(PanelCommandLine::VersionText());
            return 0;
        case PanelCommandLine::Request::RunPanel:
            break;
    }
    // The manifest asks for common controls 6, whose window classes exist once they are loaded.
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    res::RegisterResources();
    g_app.StartUp();
    return 0;
}
