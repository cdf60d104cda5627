// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "link/Reply.h"
#include "link/ReplyReading.h"

namespace zr715 {

// One exchange of an operation.
struct Exchange {
    std::string line;  // LF included; empty: nothing goes out, a line is awaited (the greeting)
    Expect expect = Expect::AnyLine;
    int channel = 0;      // the channel the line names; 0 for none
    bool secret = false;  // the password line: never traced or shown
};

enum class OperationKind { LogIn, ReadChannel, FullPoll, SwitchOutput, ClearCounter, SendLine };

// What became of a login: the module took the password, refused it, or did not answer.
enum class LoginOutcome { Accepted, Refused, NoAnswer };

// The sequences every client of the module runs, as data: which lines go out in which order,
// and what their replies mean. A session asks for Next(), makes that exchange, hands the reply
// to Answer(), and goes on until Done().
class Operation {
  public:
    // The greeting (awaited, never owed, its text ignored), then the password and its answer.
    static Operation LogIn(const std::string& password);
    // get_input, then get_icnt.
    static Operation ReadChannel(int channel);
    // Every channel read in turn, 1 to 8.
    static Operation FullPoll();
    // set_output, then the channel read again.
    static Operation SwitchOutput(int channel, bool on);
    // set_icnt; the counter is then zero without asking the module.
    static Operation ClearCounter(int channel);
    // One raw line (without its LF) and its reply.
    static Operation SendLine(const std::string& line);
    // The next line the module sends of its own, with nothing sent; none may come.
    static Operation AwaitLine();

    OperationKind Kind() const { return m_kind; }
    // The channel it names; 0 for a login, a full poll or a raw line.
    int Channel() const { return m_channel; }
    bool Done() const { return m_replies.size() == m_exchanges.size(); }
    const Exchange& Next() const { return m_exchanges.at(m_replies.size()); }
    void Answer(Reply reply) { m_replies.push_back(std::move(reply)); }

    LoginOutcome Login() const;
    // The answer to the password, as it came.
    const Reply& LoginAnswer() const;
    // The replies to get_input and get_icnt of `channel`, for every operation that reads it.
    const Reply& InputReply(int channel) const;
    const Reply& CounterReply(int channel) const;
    // SwitchOutput, ClearCounter and SendLine: the reply to the command line itself.
    const Reply& CommandReply() const;
    // Owed replies that did not arrive, those of exchanges never run included.
    int MissingReplies() const;

  private:
    Operation(OperationKind kind, int channel, std::vector<Exchange> exchanges);
    const Reply& ReplyTo(Expect expect, int channel) const;

    OperationKind m_kind;
    int m_channel;
    std::vector<Exchange> m_exchanges;
    std::vector<Reply> m_replies;
};

}  // namespace zr715
