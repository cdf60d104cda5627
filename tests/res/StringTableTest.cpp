// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace {

// Checks the lookup of message texts by number, including numbers that have none.
TEST(StringTable, FindsTheSocketsMessage) {
    const char* text = res::LoadStringResource(res::IDS_SOCKETS_INIT_FAILED);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "Windows sockets initialization failed.");
}

TEST(StringTable, UnknownNumberGivesNoText) {
    EXPECT_EQ(res::LoadStringResource(0), nullptr);
    // A number used for another kind of resource must not find a text, nor must the neighbour of a
    // valid one.
    EXPECT_EQ(res::LoadStringResource(res::IDD_IOPANEL_DIALOG), nullptr);
    EXPECT_EQ(res::LoadStringResource(res::IDS_SOCKETS_INIT_FAILED + 1), nullptr);
}

}  // namespace
