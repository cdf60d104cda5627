// SPDX-License-Identifier: MIT
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "res/Resources.h"
#include "shell/CIoPanelApp.h"
#include "shell/PanelCommandLine.h"

namespace {

// --help and --version print and end before any window exists, so they need no display.
int PrintAndExit(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    switch (PanelCommandLine::Read(arguments)) {
        case PanelCommandLine::Request::ShowHelp:
            return PrintAndExit(PanelCommandLine::HelpText(arguments.front()));
        case PanelCommandLine::Request::ShowVersion:
            return PrintAndExit(PanelCommandLine::VersionText());
        case PanelCommandLine::Request::RunPanel:
            break;
    }
    QApplication application(argc, argv);
    res::RegisterResources();
    g_app.StartUp();
    return 0;
}
