// SPDX-License-Identifier: MIT
#include "link/ReplyBuffer.h"

// Zeroed, so it reads as an empty string before any read.
char g_szReply[zr715::kReplyBufferSize] = {};
std::int32_t g_nReplyLen = 0;
