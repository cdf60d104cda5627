// SPDX-License-Identifier: MIT
#include "SystemCallFilter.h"

#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "tests/support/SpawnedProcess.h"

namespace {

using Groups = std::map<std::string, std::vector<std::string>>;

// Every group systemd knows, with its members: "@name" lines start a group, indented lines are
// its members (calls or groups), "#" lines comment.
Groups KnownGroups() {
    Groups groups;
    // Only standard output is read. With no output the map stays empty, and then an "@" item
    // expands to nothing.
    std::istringstream lines(RunProcess({SYSTEMD_ANALYZE_PATH, "syscall-filter"}).out);
    std::string group;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("@")) {
            group = line;
        } else if (line.starts_with("    ") && line.find('#') == std::string::npos) {
            // The indent is cut so that a member group starts with its "@" again, which is what
            // Expand tests for.
            groups[group].push_back(line.substr(line.find_first_not_of(' ')));
        }
    }
    return groups;
}

// Follows groups within groups until only call names are left. An unknown group adds nothing, and
// the set drops a call reached through two groups.
void Expand(const Groups& groups, const std::string& item, std::set<std::string>& calls) {
    if (!item.starts_with("@")) {
        calls.insert(item);
        return;
    }
    if (const auto found = groups.find(item); found != groups.end()) {
        for (const std::string& member : found->second) {
            Expand(groups, member, calls);
        }
    }
}

}  // namespace

std::set<std::string> AllowedSystemCalls(const std::string& unitText) {
    const Groups groups = KnownGroups();
    std::set<std::string> allowed;
    std::set<std::string> denied;
    std::istringstream lines(unitText);
    const std::string key = "SystemCallFilter=";
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(key)) {
            continue;
        }
        std::string items = line.substr(key.size());
        // The "~" stands once before the whole list, so "~@mount ptrace" denies both items, not
        // just the first.
        const bool deny = items.starts_with("~");
        std::istringstream words(deny ? items.substr(1) : items);
        for (std::string item; words >> item;) {
            Expand(groups, item, deny ? denied : allowed);
        }
    }
    // Taken away only after the last line is read, so a "~" line also removes calls that a later
    // line allows.
    for (const std::string& call : denied) {
        allowed.erase(call);
    }
    return allowed;
}

std::set<std::string> SystemCallsMade(const std::string& straceOutput) {
    std::set<std::string> calls;
    // Takes "openat" from "12 openat(" and "read" from "12 <... read resumed>". Signal and exit
    // lines go on with "---" or "+++" after the process number and do not match.
    const std::regex call(R"(^[0-9]+ +(?:<\.\.\. )?([a-z0-9_]+)[( ])");
    std::istringstream lines(straceOutput);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, call)) {
            calls.insert(match[1]);
        }
    }
    return calls;
}
