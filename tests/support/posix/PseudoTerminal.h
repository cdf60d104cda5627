// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Both ends of a pseudo-terminal, closed on destruction: the secondary end is a program's
// terminal, the primary end the test's keyboard and screen.
class PseudoTerminal {
  public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool Ready() const { return m_secondary >= 0; }
    int Secondary() const { return m_secondary; }

    bool Type(const std::string& keys) const;
    bool Echoes() const;
    // What the terminal has shown so far (its echo included), without waiting.
    std::string Shown() const;

  private:
    int m_primary = -1;
    int m_secondary = -1;
};
