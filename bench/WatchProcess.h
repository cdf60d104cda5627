#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace bench {

// zr715ctl watch --interval 0 against 127.0.0.1:`port`, run as its own process, its lines read
// through a pipe. Ended with SIGTERM when this ends.
class WatchProcess {
  public:
    WatchProcess(std::uint16_t port, const std::string& password);
    ~WatchProcess();
    WatchProcess(const WatchProcess&) = delete;
    WatchProcess& operator=(const WatchProcess&) = delete;

    // Waits for the next line, one poll of every channel; false once the output has ended.
    bool NextLine();

  private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pending;
};

}  // namespace bench
