// SPDX-License-Identifier: MIT
#include "ctl/CommandRunner.h"

#include <csignal>
#include <string>
#include <vector>

#include "ctl/CtlSession.h"
#include "ctl/ExitCode.h"
#include "ctl/OperationResult.h"
#include "ctl/PasswordSource.h"
#include "ctl/ReadingFormat.h"
#include "ctl/ReplyText.h"
#include "ctl/ResultOutput.h"
#include "ctl/SignalEvents.h"
#include "ctl/TerminalText.h"
#include "ctl/VerboseTrace.h"
#include "ctl/WatchLoop.h"
#include "link/Timestamp.h"

namespace zr715ctl {
namespace {

using zr715::Operation;

int Fail(std::ostream& err, int code, std::string_view message) {
    err << "zr715ctl: " << message << '\n';
    return code;
}

std::vector<Operation> OperationsFor(const CtlOptions& options) {
    std::vector<Operation> operations;
    switch (options.action) {
        case Action::Poll:
            for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
                operations.push_back(Operation::ReadChannel(channel));
            }
            break;
        case Action::SetOutput:
            operations.push_back(Operation::SwitchOutput(options.channel, options.outputOn));
            break;
        case Action::ClearCounter:
            operations.push_back(Operation::ClearCounter(options.channel));
            break;
        case Action::SendLine:
            operations.push_back(Operation::SendLine(options.line));
            break;
        case Action::Watch:
            break;
    }
    return operations;
}

// What the finished operations print.
std::string FormatResults(const CtlOptions& options, std::string_view time,
                          const std::vector<Operation>& operations, bool atStart) {
    if (options.action == Action::SendLine) {
        const zr715::Reply& reply = operations.front().CommandReply();
        const std::optional<std::string> text =
            reply.arrived ? std::optional(std::string(WithoutTrailingCr(reply.text)))
                          : std::nullopt;
        return FormatSendReply(options.line, text, options.format, atStart);
    }
    std::vector<ChannelReading> readings;
    for (const Operation& operation : operations) {
        readings.push_back(ReadingOf(operation));
    }
    if (options.format == OutputFormat::Table) {
        return FormatTable(readings);
    }
    return FormatRecords(time, LinkStatus::Online, readings, options.format, atStart);
}

// poll, set, clear and send: one connection, one result.
int RunOnce(const CtlOptions& options, const std::string& password, std::ostream& err) {
    ResultOutput output;
    const SignalEvents signals({SIGINT, SIGTERM}, false);
    CtlSession session(options.replyLimit, signals.StopFd());
    if (options.verbose) {
        session.SetTrace(MakeVerboseTrace(err));
    }
    const CtlSession::Start start = session.Begin(options.address, options.port, password);
    if (start == CtlSession::Start::CannotConnect) {
        return Fail(err, kExitCannotConnect,
                    "cannot connect to " + options.address + ":" + std::to_string(options.port));
    }
    if (start == CtlSession::Start::LoginRefused) {
        return Fail(err, kExitLoginRefused, "login refused");
    }
    const std::string time = zr715::IsoUtcTimestamp(std::chrono::system_clock::now());
    std::vector<Operation> operations = OperationsFor(options);
    for (Operation& operation : operations) {
        if (!signals.StopRequested()) {
            session.Run(operation);
        }
    }
    const bool lost = session.Lost();
    session.Leave();
    if (signals.StopRequested()) {
        EndBySignal(signals.StopSignal());
    }
    if (lost) {
        return Fail(err, kExitConnectionLost, "connection lost");
    }
    if (!output.Write(FormatResults(options, time, operations, output.AtStart()))) {
        return Fail(err, kExitOutputFailed, output.Problem());
    }
    int missing = 0;
    for (const Operation& operation : operations) {
        if (const std::optional<std::string> refusal = RefusalOf(operation)) {
            return Fail(err, kExitCommandRefused,
                        "the module refused the command: " + TerminalText(*refusal));
        }
        missing += operation.MissingOwedReplies();
    }
    if (missing > 0) {
        return Fail(err, kExitReplyMissing,
                    std::to_string(missing) + (missing == 1 ? " reply" : " replies") +
                        " did not come within " + std::to_string(options.replyLimit.count()) +
                        " ms");
    }
    return kExitOk;
}

}  // namespace

int RunCommand(const CtlOptions& options, std::ostream& err) {
    const PasswordOutcome password = ObtainPassword();
    if (!password.password) {
        return Fail(err, kExitNoPassword, password.problem);
    }
    if (options.action == Action::Watch) {
        return RunWatch(options, *password.password, err);
    }
    return RunOnce(options, *password.password, err);
}

}  // namespace zr715ctl
