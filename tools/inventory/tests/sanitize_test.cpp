// A sanitized inventory must not hold what identifies the machine, in its
// own field or inside any other text, and must still show what kind of
// value stood there.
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

Adapter AdapterNamed(const char* name, const char* hardwareAddress) {
    Adapter adapter;
    adapter.name = name;
    adapter.hardwareAddress = hardwareAddress;
    adapter.ipAddress = "0.0.0.0";
    adapter.subnetMask = "255.255.255.0";
    adapter.gateway = "0.0.0.0";
    return adapter;
}

Inventory MachineWithIdentifiers() {
    Inventory inventory;
    inventory.computerName = "ws-12.Branch.example";
    inventory.userName = "alice";
    inventory.ipAddress = "127.0.1.1";
    inventory.disks = {Disk{0, true, "MODEL-1", "WD-WX21A"}};
    Adapter wired = AdapterNamed("eth0", "00-1A-2B-3C-4D-5E");
    wired.ipAddress = "192.0.2.10";
    wired.gateway = "192.0.2.1";
    // enx001a2b3c4d5f spells its adapter's own address. wlx0242ac110003 ends in 03 while its
    // adapter's address ends in 04, so comparing with the known address is not enough to mask it.
    // The last adapter has no hardware address, only a GUID for a name.
    inventory.adapters = {wired, AdapterNamed("enx001a2b3c4d5f", "00-1A-2B-3C-4D-5F"),
                          AdapterNamed("wlx0242ac110003", "02-42-AC-11-00-04"),
                          AdapterNamed("{4D36E972-E325-11CE-BFC1-08002BE10318}", "")};
    return inventory;
}

TEST(Sanitized, MasksTheIdentifyingFieldsAndKeepsTheRest) {
    const Inventory sanitized = Sanitized(MachineWithIdentifiers());
    EXPECT_EQ(sanitized.computerName, kMaskedHostName);  // whole: no dots, no length
    EXPECT_EQ(sanitized.userName, "xxxxx");
    EXPECT_EQ(sanitized.ipAddress, "xxx.x.x.x");
    EXPECT_EQ(sanitized.disks[0].model, "MODEL-1");
    EXPECT_EQ(sanitized.disks[0].serial, "xx-xxxxx");
    const Adapter& wired = sanitized.adapters[0];
    EXPECT_EQ(wired.name, "eth0");
    EXPECT_EQ(wired.hardwareAddress, "xx-xx-xx-xx-xx-xx");
    EXPECT_EQ(wired.ipAddress, "xxx.x.x.xx");
    EXPECT_EQ(wired.subnetMask, "255.255.255.0");
    EXPECT_EQ(wired.gateway, "xxx.x.x.x");
    EXPECT_EQ(sanitized.adapters[1].gateway, "0.0.0.0");  // stands for no gateway
    // The x right after en belongs to the name; the twelve that follow replace the hex digits.
    EXPECT_EQ(sanitized.adapters[1].name, "enxxxxxxxxxxxxx");
    EXPECT_EQ(sanitized.adapters[2].name, "wlxxxxxxxxxxxxx");  // not the adapter's own address
    EXPECT_EQ(sanitized.adapters[3].name, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}");
}

TEST(Sanitized, MasksEachValueInsideOtherTexts) {
    const struct {
        const char* text;
        const char* scrubbed;
    } cases[] = {
        {"on WS-12.BRANCH.EXAMPLE now", "on xxxxxxxx now"},  // whole, in any case
        {"the branch office of ws-12", "the xxxxxxxx office of xxxxxxxx"},
        {"mac 001a2b3c4d5e, 00:1A:2B:3C:4D:5E, 00-1a-2b-3c-4d-5e",
         "mac xxxxxxxxxxxx, xx:xx:xx:xx:xx:xx, xx-xx-xx-xx-xx-xx"},
        // Every address, whoever's; the gateway's is not masked inside the peer's.
        {"via 192.0.2.10, gw 192.0.2.1, peer 192.0.2.15", "via xxx.x.x.xx, gw xxx.x.x.x, peer xxx.x.x.xx"},
        {"peer 2001:db8::7 and aa:bb:cc:dd:ee:ff", "peer xxxx:xxx::x and xx:xx:xx:xx:xx:xx"},
        // The adapter's own address in every spelling, and the link-local
        // address and EUI-64 identifier built from it.
        {"cisco 001a.2b3c.4d5e, 001A.2B3C.4D5E", "cisco xxxx.xxxx.xxxx, xxxx.xxxx.xxxx"},
        {"ll fe80::21a:2bff:fe3c:4d5e%eth0", "ll xxxx::xxx:xxxx:xxxx:xxxx%eth0"},
        {"id 021a:2bff:fe3c:4d5e, 21A:2BFF:FE3C:4D5E, 021a2bfffe3c4d5e",
         "id xxxx:xxxx:xxxx:xxxx, xxx:xxxx:xxxx:xxxx, xxxxxxxxxxxxxxxx"},
        {"eui 02-1a-2b-ff-fe-3c-4d-5e", "eui xx-xx-xx-xx-xx-xx-xx-xx"},
        {"ALICE's disk wd-wx21a", "xxxxx's disk xx-xxxxx"},
        {"radio 02:42:ac:11:00:03 at 0242AC110004", "radio xx:xx:xx:xx:xx:xx at xxxxxxxxxxxx"},
        {"\\Device\\NPF_{4d36e972-e325-11ce-bfc1-08002be10318}",
         "\\Device\\NPF_{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"},
        {"guid 4D36E972E32511CEBFC108002BE10318, other {00112233-4455-6677-8899-aabbccddeeff}",
         "guid xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx, other {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"},
        // Names and numbers that only look alike stay.
        {"std::vector 12:30:45 v1.2.3.4 2024", "std::vector 12:30:45 v1.2.3.4 2024"},
        {"Intel(R) PRO/1000 at 0.0.0.0", "Intel(R) PRO/1000 at 0.0.0.0"},
    };
    for (const auto& c : cases) {
        // Each text gets a fresh machine: the values to look for come from its other fields, and
        // the description only carries the text.
        Inventory inventory = MachineWithIdentifiers();
        inventory.adapters[0].description = c.text;
        EXPECT_EQ(Sanitized(inventory).adapters[0].description, c.scrubbed) << c.text;
    }
}

TEST(Sanitized, WritesAMaskedLabelsBytesAnew) {
    Inventory inventory = MachineWithIdentifiers();
    // The label is held twice, as UTF-8 and as GBK bytes, and masking one alone would leave the
    // user name alice in the other. The Chinese part has to come back as the same four bytes.
    inventory.processor.summary = "alice 单核";
    inventory.processor.summaryGbk = "alice \xB5\xA5\xBA\xCB";
    const Inventory sanitized = Sanitized(inventory);
    EXPECT_EQ(sanitized.processor.summary, "xxxxx 单核");
    EXPECT_EQ(sanitized.processor.summaryGbk, "xxxxx \xB5\xA5\xBA\xCB");
}

}  // namespace
}  // namespace kelvoran::inventory
