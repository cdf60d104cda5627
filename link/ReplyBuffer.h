// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "link/ProtocolConstants.h"

// The reply line read last: at most 255 bytes of text and a terminating NUL. One buffer for the
// whole program; every read overwrites it, so a caller that needs a reply later copies it.
extern char g_szReply[zr715::kReplyBufferSize];
// Bytes stored by the read under way; the length of g_szReply's text once the read has ended.
extern std::int32_t g_nReplyLen;
