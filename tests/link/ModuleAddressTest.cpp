// SPDX-License-Identifier: MIT
// The address rule every program of the module applies to what it is given.
#include <gtest/gtest.h>

#include "link/ModuleAddress.h"

namespace {

// Pins down which texts AddressProblem passes, giving nullopt, and which it turns down, then
// checks that ResolveAddress keeps dotted decimal as it is and turns localhost into 127.0.0.1.
TEST(ModuleAddressTest, AddressIsDottedDecimalOrAHostName) {
    for (const char* good : {"127.0.0.1", "0.0.0.0", "255.255.255.255", "192.168.1.20", "localhost",
                             "zr715-3.plant.example", "m1", "a1.2b"}) {
        EXPECT_EQ(zr715::AddressProblem(good), std::nullopt) << good;
    }
    for (const char* bad :
         {"127.0.0.010", "0177.0.0.1", "127.0.0.01", "0x7f.0.0.1",   "0X7F000001",
          "0x7f",        "127.1",      "2130706433", "127.0.0.256",  "1.2.3.4.5",
          "1..2.3",      "",           "127.0.0.1 ", " 127.0.0.1",   "host_name",
          "-host",       "host-",      "a..b",       "example.com.", "1.2.3.999"}) {
        EXPECT_NE(zr715::AddressProblem(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(zr715::ResolveAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(zr715::ResolveAddress("localhost"), "127.0.0.1");
}

}  // namespace
