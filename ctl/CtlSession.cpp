#include "ctl/CtlSession.h"

#include "link/ChannelWords.h"
#include "link/ProtocolConstants.h"

namespace zr715ctl {
bool CtlSession::LogIn(const std::string& password) {
    if (m_link.LogIn(password)) {
        return true;
    }
    m_link.DropLink();
    return false;
}

ChannelReading CtlSession::PollChannel(int channel) {
    ChannelReading reading{channel, false, {}};
    m_link.SendCommand(zr715::Command::GetInput, channel);
    reading.inputOn = zr715::InputIsOn(m_link.ReadReply());
    m_link.SendCommand(zr715::Command::GetCounter, channel);
    reading.counter = m_link.ReadReply();
    return reading;
}

std::vector<ChannelReading> CtlSession::PollAll() {
    std::vector<ChannelReading> readings;
    readings.reserve(zr715::kChannelCount);
    for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
        readings.push_back(PollChannel(channel));
    }
    return readings;
}

ChannelReading CtlSession::SwitchOutput(int channel, bool on) {
    m_link.SendCommand(on ? zr715::Command::OutputOn : zr715::Command::OutputOff, channel);
    m_link.ReadReply();
    return PollChannel(channel);
}

ChannelReading CtlSession::ClearCounter(int channel) {
    m_link.SendCommand(zr715::Command::ClearCounter, channel);
    m_link.ReadReply();
    return ChannelReading{channel, std::nullopt, zr715::kClearedCounterText};
}

std::string CtlSession::Exchange(std::string_view line) {
    m_link.SendLine(line);
    return m_link.ReadReply();
}

void CtlSession::Close() {
    if (Lost()) {
        m_link.DropLink();
    } else {
        m_link.CloseLink();
    }
}

}  // namespace zr715ctl
