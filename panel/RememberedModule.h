// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The module of the last successful Connect, kept in the user's settings
// ($XDG_CONFIG_HOME/quorvel/panel.conf on Linux, HKEY_CURRENT_USER\Software\Quorvel on Windows)
// so that the next start shows it. Only its address and port: the password is never written
// anywhere. Texts are the record's byte strings in the system's narrow encoding.

// Puts the remembered address and port into `address` and `port`. Leaves both as they are
// on a first start, or when what is stored cannot be used (an empty address or one holding
// a line break, a port that is no whole number).
void LoadRememberedModule(std::string& address, std::uint32_t& port);

// Remembers `address` and `port` for the next start.
void SaveRememberedModule(const std::string& address, std::uint32_t port);
