// SPDX-License-Identifier: MIT
#include "link/Operation.h"

#include "link/CommandFormat.h"
#include "link/ProtocolConstants.h"

namespace zr715 {
namespace {

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

Exchange CommandExchange(Command command, int channel) {
    return {FormatCommand(command, channel)};
}

const Reply kNoReply{};

}  // namespace

Operation::Operation(OperationKind kind, int channel, std::vector<Exchange> exchanges)
    : m_kind(kind), m_channel(channel), m_exchanges(std::move(exchanges)) {}

Operation Operation::LogIn(const std::string& password) {
    return Operation(OperationKind::LogIn, 0,
                     {Exchange{{}, false, false}, Exchange{password + kLineEnd, true, true}});
}

Operation Operation::ReadChannel(int channel) {
    return Operation(OperationKind::ReadChannel, channel,
                     {CommandExchange(Command::GetInput, channel),
                      CommandExchange(Command::GetCounter, channel)});
}

Operation Operation::SwitchOutput(int channel, bool on) {
    return Operation(OperationKind::SwitchOutput, channel,
                     {CommandExchange(on ? Command::OutputOn : Command::OutputOff, channel),
                      CommandExchange(Command::GetInput, channel),
                      CommandExchange(Command::GetCounter, channel)});
}

Operation Operation::ClearCounter(int channel) {
    return Operation(OperationKind::ClearCounter, channel,
                     {CommandExchange(Command::ClearCounter, channel)});
}

Operation Operation::SendLine(const std::string& line) {
    return Operation(OperationKind::SendLine, 0, {Exchange{line + kLineEnd}});
}

bool IsAcceptance(std::string_view reply) {
    return reply.size() >= kLoginAccepted.size() && AsciiUpper(reply[0]) == kLoginAccepted[0] &&
           AsciiUpper(reply[1]) == kLoginAccepted[1];
}

bool Operation::LoginAccepted() const {
    return IsAcceptance(ReplyAt(1).text);
}

const Reply& Operation::InputReply() const {
    return ReplyAt(m_kind == OperationKind::SwitchOutput ? 1 : 0);
}

const Reply& Operation::CounterReply() const {
    return ReplyAt(m_kind == OperationKind::SwitchOutput ? 2 : 1);
}

const Reply& Operation::CommandReply() const {
    return ReplyAt(0);
}

int Operation::MissingOwedReplies() const {
    int missing = 0;
    for (std::size_t i = 0; i < m_exchanges.size(); ++i) {
        if (m_exchanges[i].owed && !ReplyAt(i).arrived) {
            ++missing;
        }
    }
    return missing;
}

const Reply& Operation::ReplyAt(std::size_t index) const {
    return index < m_replies.size() ? m_replies[index] : kNoReply;
}

}  // namespace zr715
