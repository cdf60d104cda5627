// SPDX-License-Identifier: MIT
#include "shell/PanelCommandLine.h"

#include "QuorvelVersion.h"

namespace {

// The option's name without its one or two dashes; empty for a word that is no option.
std::string_view OptionName(std::string_view argument) {
    // A lone "-" is too short to be an option.
    if (argument.size() < 2 || argument[0] != '-') {
        return {};
    }
    // Both "-help" and "--help" leave "help"; a bare "--" leaves an empty name.
    argument.remove_prefix(argument[1] == '-' ? 2 : 1);
    return argument;
}

std::string_view FileNameWithoutExtension(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    // The folder goes first, so that a dot in its name is not taken for the extension's:
    // "/opt/v1.2/panel" gives "panel".
    if (separator != std::string_view::npos) {
        path.remove_prefix(separator + 1);
    }
    // Without a dot rfind gives npos and substr keeps the whole name; of several dots the last one
    // counts, so "panel.1.exe" gives "panel.1".
    return path.substr(0, path.rfind('.'));
}

}  // namespace

PanelCommandLine::Request PanelCommandLine::Read(const std::vector<std::string>& arguments) {
    bool help = false;
    bool version = false;
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        const std::string_view name = OptionName(arguments[i]);
        help = help || name == "h" || name == "help";
        version = version || name == "v" || name == "version";
    }
    // Both flags are collected before choosing, so "-v --help" and "--help -v" alike show the
    // help.
    return help ? Request::ShowHelp : version ? Request::ShowVersion : Request::RunPanel;
}

std::string PanelCommandLine::HelpText(std::string_view programPath) {
    return "Usage: " + std::string(FileNameWithoutExtension(programPath)) +
           " [options]\n"
           "Quorvel: control panel for the ZR715 networked digital I/O module.\n"
           "Press F1 in the panel for its help page.\n"
           "\n"
           "Options:\n"
           "  -h, --help     Show this help and exit.\n"
           "  -v, --version  Show the version and exit.\n";
}

std::string PanelCommandLine::VersionText() {
    return std::string("Quorvel ") + quorvel::kVersion + "\n";
}
