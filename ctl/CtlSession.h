#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ctl/ChannelReading.h"
#include "link/DeviceLink.h"

namespace zr715ctl {

// One conversation with a module over the device link, in the panel's exchanges. Every
// operation blocks while it waits for replies (at most 1000 ms each).
class CtlSession {
  public:
    void SetTrace(CDeviceLink::TraceFunction trace) { m_link.SetTrace(std::move(trace)); }

    bool Open(const std::string& address, unsigned port) { return m_link.OpenLink(address, port); }
    // The greeting, the password and its answer. A refused login drops the connection, without
    // the quit line.
    bool LogIn(const std::string& password);

    // get_input then get_icnt for one channel, or for channels 1 to 8 in order.
    ChannelReading PollChannel(int channel);
    std::vector<ChannelReading> PollAll();
    // set_output and its reply, then a poll of the channel.
    ChannelReading SwitchOutput(int channel, bool on);
    // set_icnt and its reply; the counter then reads "0" without asking the module again.
    ChannelReading ClearCounter(int channel);
    // One raw line and its reply.
    std::string Exchange(std::string_view line);

    // The module ended the connection, or a send failed, since Open.
    bool Lost() const { return m_link.ConnectionLost(); }
    // The quit line and close; only a close once the connection is lost.
    void Close();

  private:
    CDeviceLink m_link;
};

}  // namespace zr715ctl
