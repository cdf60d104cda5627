#include "ctl/CommandRunner.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ctl/CtlSession.h"
#include "ctl/ExitCode.h"
#include "ctl/PasswordSource.h"
#include "ctl/ReadingFormat.h"
#include "ctl/StopSignal.h"
#include "ctl/Timestamp.h"
#include "ctl/VerboseTrace.h"

namespace zr715ctl {
namespace {

int Fail(std::ostream& err, int code, std::string_view message) {
    err << "zr715ctl: " << message << '\n';
    return code;
}

int ConnectionLost(std::ostream& err) {
    return Fail(err, kExitConnectionLost, "connection lost");
}

// Polls every channel at the interval, counted from the start of one poll to the start of the
// next, until SIGINT or SIGTERM; a poll that overruns is followed by the next at once.
int Watch(CtlSession& session, const CtlOptions& options, std::ostream& out, std::ostream& err) {
    using std::chrono::steady_clock;
    const StopSignal stop;
    out << FormatWatchHeader(options.format) << std::flush;
    steady_clock::time_point next = steady_clock::now();
    do {
        const std::string stamp = IsoUtcTimestamp(std::chrono::system_clock::now());
        const std::vector<ChannelReading> readings = session.PollAll();
        if (session.Lost()) {
            return ConnectionLost(err);
        }
        out << FormatWatchLine(stamp, readings, options.format) << std::flush;
        next = std::max(next + options.interval, steady_clock::now());
    } while (
        !stop.WaitFor(std::chrono::ceil<std::chrono::milliseconds>(next - steady_clock::now())));
    return kExitOk;
}

int RunAction(CtlSession& session, const CtlOptions& options, std::ostream& out,
              std::ostream& err) {
    std::string text;
    switch (options.action) {
        case Action::Watch:
            return Watch(session, options, out, err);
        case Action::Poll:
            text = FormatReadings(session.PollAll(), options.format);
            break;
        case Action::SetOutput: {
            const std::array reading = {session.SwitchOutput(options.channel, options.outputOn)};
            text = FormatReadings(reading, options.format);
            break;
        }
        case Action::ClearCounter: {
            const std::array reading = {session.ClearCounter(options.channel)};
            text = FormatReadings(reading, options.format);
            break;
        }
        case Action::SendLine:
            text = FormatSendReply(options.line, session.Exchange(options.line), options.format);
            break;
    }
    if (session.Lost()) {
        return ConnectionLost(err);
    }
    out << text << std::flush;
    return kExitOk;
}

}  // namespace

int RunCommand(const CtlOptions& options, std::ostream& out, std::ostream& err) {
    const PasswordOutcome password = ObtainPassword();
    if (!password.password) {
        return Fail(err, kExitNoPassword, password.problem);
    }
    CtlSession session;
    if (options.verbose) {
        session.SetTrace(MakeVerboseTrace(err));
    }
    if (!session.Open(options.address, options.port)) {
        return Fail(err, kExitCannotConnect,
                    "cannot connect to " + options.address + ":" + std::to_string(options.port));
    }
    if (!session.LogIn(*password.password)) {
        return Fail(err, kExitLoginRefused, "login refused");
    }
    const int code = RunAction(session, options, out, err);
    session.Close();
    return code;
}

}  // namespace zr715ctl
