// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <sstream>
#include <string>

// A page in Prometheus's text format: every sample's value by series and labels, and every
// series' declared type.
struct MetricsPage {
    std::map<std::string, std::string> samples;
    std::map<std::string, std::string> types;
};

inline MetricsPage ReadMetricsPage(const std::string& text) {
    MetricsPage page;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with("# TYPE ")) {
            std::istringstream fields(line.substr(7));
            std::string name;
            std::string type;
            fields >> name >> type;
            page.types[name] = type;
        } else if (!line.empty() && !line.starts_with("#")) {
            const std::size_t space = line.rfind(' ');
            page.samples[line.substr(0, space)] = line.substr(space + 1);
        }
    }
    return page;
}
