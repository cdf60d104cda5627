// SPDX-License-Identifier: MIT
#include "ctl/VerboseTrace.h"

#include <string_view>

#include "ctl/TerminalText.h"

namespace zr715ctl {
namespace {

constexpr std::string_view kPasswordMask = "********";

}  // namespace

CDeviceLink::TraceFunction MakeVerboseTrace(std::ostream& stream) {
    return [&stream](CDeviceLink::TraceKind kind, std::string_view line) {
        switch (kind) {
            case CDeviceLink::TraceKind::Sent:
                stream << "> " << TerminalText(line) << '\n';
                break;
            case CDeviceLink::TraceKind::SentSecret:
                stream << "> " << kPasswordMask << '\n';
                break;
            case CDeviceLink::TraceKind::Received:
                stream << "< " << TerminalText(line) << '\n';
                break;
            case CDeviceLink::TraceKind::Missing:
                stream << "< (no reply in time)" << (line.empty() ? "" : " ") << TerminalText(line)
                       << '\n';
                break;
        }
        stream.flush();
    };
}

}  // namespace zr715ctl
