// A sanitized inventory must not hold what identifies the machine, and must
// still show what kind of value stood there.
#include <gtest/gtest.h>

#include "sanitize.h"

namespace kelvoran::inventory {
namespace {

TEST(Masked, KeepsTheShape) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"00-1A-2B-3C-4D-5E", "xx-xx-xx-xx-xx-xx"},
        {"192.0.2.10", "xxx.x.x.xx"},
        {"CORP\\alice", "xxxx\\xxxxx"},
        {"WD-WX21A", "xx-xxxxx"},
        {"主机-1", "xx-x"},  // one mask per character, not per byte
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Masked(c.text), c.masked) << c.text;
    }
}

TEST(Sanitized, MasksWhatIdentifiesAndKeepsTheRest) {
    Inventory inventory;
    inventory.computerName = "HOST";
    inventory.userName = "alice";
    inventory.ipAddress = "127.0.1.1";
    inventory.disks = {Disk{0, true, "MODEL-1", "SERIAL9"}};
    Adapter adapter;
    adapter.name = "eth0";
    adapter.hardwareAddress = "00-1A-2B-3C-4D-5E";
    adapter.ipAddress = "192.0.2.10";
    adapter.subnetMask = "255.255.255.0";
    adapter.gateway = "0.0.0.0";
    inventory.adapters = {adapter};

    const Inventory sanitized = Sanitized(inventory);
    EXPECT_EQ(sanitized.computerName, "xxxx");
    EXPECT_EQ(sanitized.userName, "xxxxx");
    EXPECT_EQ(sanitized.ipAddress, "xxx.x.x.x");
    EXPECT_EQ(sanitized.disks[0].model, "MODEL-1");
    EXPECT_EQ(sanitized.disks[0].serial, "xxxxxxx");
    EXPECT_EQ(sanitized.adapters[0].name, "eth0");
    EXPECT_EQ(sanitized.adapters[0].hardwareAddress, "xx-xx-xx-xx-xx-xx");
    EXPECT_EQ(sanitized.adapters[0].ipAddress, "xxx.x.x.xx");
    EXPECT_EQ(sanitized.adapters[0].subnetMask, "255.255.255.0");
    EXPECT_EQ(sanitized.adapters[0].gateway, "0.0.0.0");  // stands for no gateway
}

}  // namespace
}  // namespace kelvoran::inventory
