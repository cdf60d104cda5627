// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the panel's command line asks for. Only --help and --version mean something; every other
// argument is left to the window system's toolkit or ignored, and the panel starts.
class PanelCommandLine {
  public:
    enum class Request { RunPanel, ShowHelp, ShowVersion };

    // `arguments` as the program got them, its own path first. --help wins over --version. An
    // option may have one dash or two, as the toolkit's own ("-stylesheet") have one; words after
    // "--" are no options.
    static Request Read(const std::vector<std::string>& arguments);

    // Usage and options; the usage line names the program by the file name of `programPath`
    // (its first argument), without folder and extension.
    static std::string HelpText(std::string_view programPath);
    static std::string VersionText();
};
