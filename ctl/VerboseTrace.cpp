// SPDX-License-Identifier: MIT
#include "ctl/VerboseTrace.h"

#include <string_view>

#include "text/TerminalText.h"

namespace zr715ctl {
namespace {

using Kind = zr715::Session::TraceKind;

constexpr std::string_view kPasswordMask = "********";

}  // namespace

// The returned function keeps a reference, so `stream` must outlive it and every copy of it.
zr715::Session::TraceFunction MakeVerboseTrace(std::ostream& stream) {
    return [&stream](Kind kind, std::string_view line) {
        switch (kind) {
            case Kind::Sent:
                stream << "> " << zr715::TerminalText(line) << '\n';
                break;
            // `line` is left unused here, so the secret does not reach the stream.
            case Kind::SentSecret:
                stream << "> " << kPasswordMask << '\n';
                break;
            case Kind::Received:
                stream << "< " << zr715::TerminalText(line) << '\n';
                break;
            case Kind::Missing:
                // The text may be empty; the blank is added only when something follows.
                stream << "< (no reply in time)" << (line.empty() ? "" : " ")
                       << zr715::TerminalText(line) << '\n';
                break;
            case Kind::Unfit:
                stream << "< (not an answer to that line) " << zr715::TerminalText(line) << '\n';
                break;
        }
        // Flushed per line, so the trace is visible while the next reply is still awaited.
        stream.flush();
    };
}

}  // namespace zr715ctl
