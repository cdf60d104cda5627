// SPDX-License-Identifier: MIT
#include "ctl/CommandRunner.h"

#include <string>
#include <vector>

#include "ctl/Connection.h"
#include "ctl/ExitCode.h"
#include "ctl/LoginFailure.h"
#include "ctl/PasswordSource.h"
#include "ctl/ReadingFormat.h"
#include "ctl/ResultOutput.h"
#include "ctl/SignalEvents.h"
#include "ctl/VerboseTrace.h"
#include "ctl/WatchLoop.h"
#include "link/ChannelReading.h"
#include "link/ReplyReading.h"
#include "text/TerminalText.h"
#include "text/Timestamp.h"

namespace zr715ctl {
namespace {

using zr715::Operation;

// Carries one action through from password to exit code. The password is obtained before a
// connection is opened; watch then goes to its own loop, while the other actions share one path:
// connect, run one operation, close, write the result, and only then judge the replies. A failure
// prints one line to `err` and returns its exit code, the first one met deciding. A stop signal is
// handed to SignalEvents instead of being reported as a failure.
int Fail(std::ostream& err, int code, std::string_view message) {
    err << "zr715ctl: " << message << '\n';
    return code;
}

Operation OperationFor(const CtlOptions& options) {
    switch (options.action) {
        case Action::SetOutput:
            return Operation::SwitchOutput(options.channel, options.outputOn);
        case Action::ClearCounter:
            return Operation::ClearCounter(options.channel);
        case Action::SendLine:
            return Operation::SendLine(options.line);
        case Action::Poll:
        case Action::Watch:
            break;
    }
    // Poll falls out of the switch to here. Watch would too, but RunCommand sends it to RunWatch
    // first.
    return Operation::FullPoll();
}

// What the finished operation prints.
std::string FormatResults(const CtlOptions& options, std::string_view time,
                          const Operation& operation, bool atStart) {
    if (options.action == Action::SendLine) {
        const zr715::Reply& reply = operation.CommandReply();
        // A reply that did not arrive is passed on as nullopt, which keeps it apart from an empty
        // line the module really sent.
        const std::optional<std::string> text =
            reply.Arrived() ? std::optional(std::string(zr715::WithoutTrailingCr(reply.text)))
                            : std::nullopt;
        return FormatSendReply(options.line, text, options.format, atStart);
    }
    const std::vector<zr715::ChannelReading> readings = zr715::ReadingsOf(operation);
    if (options.format == OutputFormat::Table) {
        return FormatTable(readings);
    }
    return FormatRecords(time, LinkStatus::Online, readings, options.format, atStart);
}

// poll, set, clear and send: one connection, one result.
int RunOnce(const CtlOptions& options, const std::string& password, std::ostream& err) {
    // Declared first, so destroyed last: the output and the connection both hold its stop handle.
    const SignalEvents signals;
    ResultOutput output({}, signals.StopHandle());
    Connection connection(options.replyLimit, signals.StopHandle());
    if (options.verbose) {
        connection.SetTrace(MakeVerboseTrace(err));
    }
    const Connection::Start start = connection.Open(options.address, options.port, password);
    if (start == Connection::Start::Interrupted) {
        signals.EndAsStopped();
    }
    if (start != Connection::Start::LoggedIn) {
        const LoginFailure failure = DescribeFailure(start, options, connection.LoginAnswer());
        return Fail(err, failure.exitCode, failure.message);
    }
    const std::string time = zr715::IsoUtcTimestamp(std::chrono::system_clock::now());
    Operation operation = OperationFor(options);
    connection.Run(operation);
    // The loss and its reason are taken before Close, while the link is still as the operation
    // left it.
    const bool lost = connection.Lost();
    const std::string lossReason = connection.LossReason();
    connection.Close();
    // The stop is looked at before the loss and the output, so a run cut short by a signal neither
    // reports a lost connection nor prints half a result.
    if (signals.StopRequested()) {
        signals.EndAsStopped();
    }
    if (lost) {
        return Fail(err, kExitConnectionLost, lossReason);
    }
    // Written before the replies are judged, so a refused or incomplete run still shows what did
    // come. A failed write decides the exit code ahead of both.
    if (!output.Write(FormatResults(options, time, operation, output.AtStart()))) {
        if (output.Stopped()) {
            signals.EndAsStopped();
        }
        return Fail(err, kExitOutputFailed, output.Problem());
    }
    const zr715::Reply& command = operation.CommandReply();
    // Refusal goes before the count of missing replies: a refused set that also lacks one reply
    // returns 8, not 7. A refusal of a sent line is not judged here.
    if ((options.action == Action::SetOutput || options.action == Action::ClearCounter) &&
        zr715::CommandOutcomeOf(command) == zr715::CommandOutcome::Refused) {
        return Fail(err, kExitCommandRefused,
                    "the module refused the command: " +
                        zr715::TerminalText(zr715::WithoutTrailingCr(command.text)));
    }
    if (const int missing = operation.MissingReplies(); missing > 0) {
        return Fail(err, kExitReplyMissing,
                    std::to_string(missing) + (missing == 1 ? " reply" : " replies") +
                        " did not come within " + std::to_string(options.replyLimit.count()) +
                        " ms, or did not fit the line it answered");
    }
    return kExitOk;
}

}  // namespace

int RunCommand(const CtlOptions& options, std::ostream& err) {
    const PasswordOutcome password = ObtainPassword(options.passwordFile);
    if (!password.password) {
        return Fail(err, kExitNoPassword, password.problem);
    }
    if (options.action == Action::Watch) {
        return RunWatch(options, *password.password, err);
    }
    return RunOnce(options, *password.password, err);
}

}  // namespace zr715ctl
