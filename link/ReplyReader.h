#pragma once

#include <chrono>
#include <cstddef>

namespace zr715 {

// Reads reply lines from a socket into g_szReply / g_nReplyLen, one line per call. It waits for
// data with poll, never spinning, and never takes a byte past the line's LF, so bytes behind it
// stay in the stream for the next read.
class ReplyReader {
  public:
    enum class Outcome {
        LineEnded,        // the LF arrived
        TimeLimit,        // the limit ran out first; the bytes so far are the reply
        ConnectionEnded,  // end of stream or a socket error; the bytes so far are the reply
    };

    // Reads one line within `limit`. The text is NUL-terminated in g_szReply in every outcome;
    // of a line longer than the buffer holds, the first 255 bytes are kept and the rest up to
    // its LF is dropped, even if that takes the next call, so replies stay matched to commands.
    Outcome ReadLine(int socket, std::chrono::milliseconds limit);

    // Forgets an over-long line still being dropped; for a new connection.
    void Reset() { m_droppingLineTail = false; }

  private:
    // Takes `bytes` (ending at the first LF in them, if any); true once the reply line is done.
    bool Consume(const char* bytes, std::size_t count);

    bool m_droppingLineTail = false;
};

}  // namespace zr715
