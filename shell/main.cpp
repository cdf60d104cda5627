// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "platform/ui/MessageBox.h"
#include "res/Resources.h"
#include "shell/CIoPanelApp.h"
#include "shell/PanelCommandLine.h"

namespace {

// Answers a request for help or the version on standard output, and otherwise runs the panel under
// a QApplication. Text is converted from the local 8-bit encoding to QString on the way in and
// back on the way out.
QStringList ArgumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

// --help and --version print and end before any window exists, so they need no display.
int PrintAndExit(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    PanelCommandLine commandLine;
    switch (commandLine.Read(ArgumentList(argc, argv))) {
        case PanelCommandLine::Request::ShowHelp: {
            const QCoreApplication application(argc, argv);  // names the program in the usage
            return PrintAndExit(commandLine.HelpText());
        }
        case PanelCommandLine::Request::ShowVersion:
            return PrintAndExit(PanelCommandLine::VersionText());
        case PanelCommandLine::Request::RunPanel:
            break;
    }
    QApplication application(argc, argv);
    // Comes after the application object, which applicationFilePath() needs, and before StartUp,
    // whose error box asks for ApplicationName().
    platform::SetApplicationNameFromPath(QCoreApplication::applicationFilePath());
    res::RegisterResources();
    g_app.StartUp();
    // The exit code is 0 even when the sockets failed to start, as StartUp returns false either
    // way.
    return 0;
}
