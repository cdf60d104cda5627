// SPDX-License-Identifier: MIT
#include "link/Operation.h"

#include "link/CommandFormat.h"
#include "link/ProtocolConstants.h"

namespace zr715 {
namespace {

// Stands in wherever no stored reply matches, so the accessors can return a reference that stays
// valid for the whole run; its status is Missing and its text empty.
const Reply kNoReply{};

Exchange CommandExchange(Command command, int channel) {
    Expect expect = Expect::CommandAnswer;
    if (command == Command::GetInput) {
        expect = Expect::Input;
    } else if (command == Command::GetCounter) {
        expect = Expect::Counter;
    }
    return {FormatCommand(command, channel), expect, channel};
}

// Input goes before counter: the session reports a channel as soon as its counter reply is in, and
// needs the input reply stored by then.
void AppendChannelRead(std::vector<Exchange>& exchanges, int channel) {
    exchanges.push_back(CommandExchange(Command::GetInput, channel));
    exchanges.push_back(CommandExchange(Command::GetCounter, channel));
}

}  // namespace

Operation::Operation(OperationKind kind, int channel, std::vector<Exchange> exchanges)
    : m_kind(kind), m_channel(channel), m_exchanges(std::move(exchanges)) {
    // One reply per exchange, so storing them as they come does not move the earlier ones.
    m_replies.reserve(m_exchanges.size());
}

Operation Operation::LogIn(const std::string& password) {
    return Operation(OperationKind::LogIn, 0,
                     {Exchange{{}, Expect::Greeting},
                      Exchange{password + kLineEnd, Expect::LoginAnswer, 0, true}});
}

Operation Operation::ReadChannel(int channel) {
    std::vector<Exchange> exchanges;
    AppendChannelRead(exchanges, channel);
    return Operation(OperationKind::ReadChannel, channel, std::move(exchanges));
}

Operation Operation::FullPoll() {
    std::vector<Exchange> exchanges;
    // Two exchanges for each of the 8 channels, 16 in all.
    exchanges.reserve(2 * kChannelCount);
    for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
        AppendChannelRead(exchanges, channel);
    }
    return Operation(OperationKind::FullPoll, 0, std::move(exchanges));
}

Operation Operation::SwitchOutput(int channel, bool on) {
    std::vector<Exchange> exchanges{
        CommandExchange(on ? Command::OutputOn : Command::OutputOff, channel)};
    AppendChannelRead(exchanges, channel);
    return Operation(OperationKind::SwitchOutput, channel, std::move(exchanges));
}

Operation Operation::ClearCounter(int channel) {
    return Operation(OperationKind::ClearCounter, channel,
                     {CommandExchange(Command::ClearCounter, channel)});
}

Operation Operation::SendLine(const std::string& line) {
    return Operation(OperationKind::SendLine, 0, {Exchange{line + kLineEnd}});
}

// Built as a SendLine, so CommandReply() gives the line that came; expecting a Greeting keeps
// MissingReplies() from counting it when none does.
Operation Operation::AwaitLine() {
    return Operation(OperationKind::SendLine, 0, {Exchange{{}, Expect::Greeting}});
}

LoginOutcome Operation::Login() const {
    const Reply& answer = LoginAnswer();
    if (!answer.Arrived()) {
        return LoginOutcome::NoAnswer;
    }
    return IsAcceptance(answer.text) ? LoginOutcome::Accepted : LoginOutcome::Refused;
}

const Reply& Operation::LoginAnswer() const {
    return ReplyTo(Expect::LoginAnswer, 0);
}

const Reply& Operation::InputReply(int channel) const {
    return ReplyTo(Expect::Input, channel);
}

const Reply& Operation::CounterReply(int channel) const {
    return ReplyTo(Expect::Counter, channel);
}

// In a login the first reply is the greeting, which answers no command. In a plain channel read or
// a full poll the first reply is that of the first get_input.
const Reply& Operation::CommandReply() const {
    return m_kind == OperationKind::LogIn || m_replies.empty() ? kNoReply : m_replies.front();
}

// An unfit reply counts as missing too. A full poll cut off after 3 good replies gives 16 - 3 =
// 13.
int Operation::MissingReplies() const {
    int missing = 0;
    for (std::size_t i = 0; i < m_exchanges.size(); ++i) {
        if (m_exchanges[i].expect != Expect::Greeting &&
            (i >= m_replies.size() || !m_replies[i].Arrived())) {
            ++missing;
        }
    }
    return missing;
}

// Reply i belongs to exchange i, so the two vectors are walked by one index. Walking only the
// replies makes an exchange not yet answered yield kNoReply. In a full poll the counter of channel
// 3 is found at index 2 * (3 - 1) + 1 = 5.
const Reply& Operation::ReplyTo(Expect expect, int channel) const {
    for (std::size_t i = 0; i < m_replies.size(); ++i) {
        if (m_exchanges[i].expect == expect && m_exchanges[i].channel == channel) {
            return m_replies[i];
        }
    }
    return kNoReply;
}

}  // namespace zr715
