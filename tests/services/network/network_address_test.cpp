// Address integers and dotted texts, and the local host's address list.

#include "tests/services/network/network_test_support.h"

namespace orv::test {

using namespace orv::host;
using namespace orv::services;
namespace {

using NetworkAddresses = NetworkCommands;

// Checks the conversions between dotted texts and address integers in both directions, then the
// local address list. An address integer holds the first part of the text in its top byte, and
// malformed texts still give a value, built from whatever parts can be read.
TEST_F(NetworkAddresses, RealIPReadsDottedTextsPartByPart) {
    struct Case {
        const char* text;
        std::uint32_t ip;
    };
    // The low 8 bits explain the odd rows: 300 is 0x12C and leaves 0x2C, 456 is 0x1C8 and leaves
    // 0xC8, and -1 leaves 0xFF.
    for (const Case& c : {
             Case{"192.168.1.2", 0xC0A80102u},
             Case{"127.0.0.1", 0x7F000001u},
             Case{"1.2", 0x01020000u},  // missing parts are 0
             Case{"1.2.3", 0x01020300u},
             Case{"1.2.3.4567", 0x010203C8u},  // the fourth part is read from "456"
             Case{"1.2.3.45x", 0x0102032Du},
             Case{"300.0.0.1", 0x2C000001u},  // only the low 8 bits of a part count
             Case{"-1.0.0.0", 0xFF000000u},
             Case{"10.0.0.1.5", 0x0A000001u},  // no fifth part
             Case{"a.b.c.d", 0u},
             Case{"", 0u},
             Case{"255.255.255.255", 0xFFFFFFFFu},
         }) {
        EXPECT_EQ(static_cast<std::uint32_t>(cmd.RealIP(c.text)), c.ip) << c.text;
    }
    EXPECT_EQ(cmd.RealIP(nullptr), 0);
}

TEST_F(NetworkAddresses, DottedIPWritesTheTopByteFirst) {
    struct Case {
        std::uint32_t ip;
        const char* text;
    };
    for (const Case& c : {Case{0xC0A80102u, "192.168.1.2"}, Case{0u, "0.0.0.0"}, Case{0xFFFFFFFFu, "255.255.255.255"},
                          Case{0x0A00FF01u, "10.0.255.1"}}) {
        EXPECT_EQ(TextOf([&](char** t) { cmd.DottedIP(t, static_cast<std::int32_t>(c.ip)); }), c.text);
        EXPECT_EQ(static_cast<std::uint32_t>(cmd.RealIP(c.text)), c.ip);
    }
}

TEST_F(NetworkAddresses, HostIPIsZeroOutsideTheLocalList) {
    const std::int32_t count = cmd.CountHostIPs();
    ASSERT_GE(count, 0);
    EXPECT_EQ(cmd.HostIP(0), 0);
    EXPECT_EQ(cmd.HostIP(-1), 0);
    EXPECT_EQ(cmd.HostIP(count + 1), 0);
    // The list counts from 1, and a host with no addresses skips this loop.
    for (std::int32_t i = 1; i <= count; ++i) EXPECT_NE(cmd.HostIP(i), 0) << i;
}

}  // namespace
}  // namespace orv::test
