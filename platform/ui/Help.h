#pragma once

#include <QString>
#include <functional>

// The help file lies beside the executable and bears its name with the extension ".HLP";
// the desktop opens it with whatever viewer it has for the type.
namespace platform {

QString HelpFilePath();

// True when the help file exists and the desktop took the request to open it.
bool LaunchHelp(const QString& path);

// Tests: the hook takes every request in place of the desktop and says whether it succeeded;
// an empty hook brings back the desktop.
void SetHelpLauncherHook(std::function<bool(const QString& path)> hook);

}  // namespace platform
