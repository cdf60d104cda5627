// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "link/ProtocolConstants.h"

namespace zr715ctl {

enum class Action { Poll, Watch, SetOutput, ClearCounter, SendLine };
enum class OutputFormat { Table, Json, Csv };

// Everything the command line asked for, checked: a dotted decimal IPv4 address or a host name,
// a channel in 1..8 where the action names one, a line without line breaks.
struct CtlOptions {
    std::string address;
    unsigned port = zr715::kDefaultPort;
    bool verbose = false;
    OutputFormat format = OutputFormat::Table;
    Action action = Action::Poll;
    std::chrono::milliseconds replyLimit = zr715::kReplyTimeLimit;
    std::string passwordFile;  // empty: the environment, a prompt or standard input
    int channel = 0;
    bool outputOn = false;
    std::string line;
    // watch only
    std::chrono::milliseconds interval{1000};
    std::string outputPath;  // empty: standard output
    int maxFailures = 0;     // consecutive failed connections that end watch; 0: never
};

}  // namespace zr715ctl
