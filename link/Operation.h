// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/Reply.h"

namespace zr715 {

// One exchange of an operation.
struct Exchange {
    std::string line;     // LF included; empty: nothing goes out, a line is awaited (the greeting)
    bool owed = true;     // the module answers this line
    bool secret = false;  // the password line: never traced or shown
};

// A reply that begins with "OK" in any case: the module took the password or the command.
bool IsAcceptance(std::string_view reply);

enum class OperationKind { LogIn, ReadChannel, SwitchOutput, ClearCounter, SendLine };

// The sequences every client of the module runs, as data: which lines go out in which order,
// and what their replies mean. A driver asks for Next(), makes that exchange, hands the reply
// to Answer(), and goes on until Done().
class Operation {
  public:
    // The greeting (awaited, never owed, its text ignored), then the password and its answer.
    static Operation LogIn(const std::string& password);
    // get_input, then get_icnt.
    static Operation ReadChannel(int channel);
    // set_output, then the channel read again.
    static Operation SwitchOutput(int channel, bool on);
    // set_icnt; the counter is then zero without asking the module.
    static Operation ClearCounter(int channel);
    // One raw line (without its LF) and its reply.
    static Operation SendLine(const std::string& line);

    OperationKind Kind() const { return m_kind; }
    int Channel() const { return m_channel; }
    bool Done() const { return m_replies.size() == m_exchanges.size(); }
    const Exchange& Next() const { return m_exchanges.at(m_replies.size()); }
    void Answer(Reply reply) { m_replies.push_back(std::move(reply)); }

    // LogIn: the answer to the password begins with "OK" in any case. An answer cut short by
    // the limit counts by what had come of it.
    bool LoginAccepted() const;
    // ReadChannel and SwitchOutput: the replies to get_input and get_icnt.
    const Reply& InputReply() const;
    const Reply& CounterReply() const;
    // SwitchOutput, ClearCounter and SendLine: the reply to the command line itself.
    const Reply& CommandReply() const;
    // The owed lines that did not come within the limit, those of exchanges never run included.
    int MissingOwedReplies() const;
    // Every exchange got its line within the limit (the greeting, never owed, aside).
    bool EveryOwedReplyArrived() const { return MissingOwedReplies() == 0; }

  private:
    Operation(OperationKind kind, int channel, std::vector<Exchange> exchanges);
    const Reply& ReplyAt(std::size_t index) const;

    OperationKind m_kind;
    int m_channel;
    std::vector<Exchange> m_exchanges;
    std::vector<Reply> m_replies;
};

}  // namespace zr715
