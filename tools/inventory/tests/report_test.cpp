// What the three formats make of texts a fixture library cannot easily
// produce: bytes that are not UTF-8, escapes, and the terminal's charset.
#include <gtest/gtest.h>

#include "report.h"

namespace kelvoran::inventory {
namespace {

// The cases below read this inventory as it is or extend a copy. The computer name carries a
// quote, a backslash, a line feed and the byte 0xFF, which UTF-8 never contains. The expected
// texts spell all this out, so a change here has to be carried through them.
Inventory Awkward() {
    Inventory inventory;
    inventory.computerName = "a\"b\\c\nd\xFF";
    inventory.userName = "用户";
    inventory.adapterCount = 1;
    Adapter adapter;
    adapter.reported = true;
    adapter.name = "eth0";
    adapter.description = "one\r\ntwo\tthree\x01\x7F";
    adapter.type = "以太网";
    adapter.typeGbk = "\xD2\xD4\xCC\xAB\xCD\xF8";
    adapter.ipAddress = "0.0.0.0";
    inventory.adapters = {adapter};
    return inventory;
}

TEST(FormatPrometheus, EscapesLabelsAndKeepsThemUtf8) {
    const std::string text = FormatPrometheus(Awkward());
    EXPECT_NE(text.find("computer_name=\"a\\\"b\\\\c\\nd\xEF\xBF\xBD\",user_name=\"用户\""), std::string::npos) << text;
    // Awkward sets only the label, no code or English name, so 6 and Ethernet have to be looked up
    // from it.
    EXPECT_NE(text.find("type=\"以太网\",type_code=\"6\",type_name=\"Ethernet\"} 1\n"), std::string::npos) << text;
    // No memory figure was reported, so there is no gauge for one.
    EXPECT_EQ(text.find("kelvoran_memory_total_bytes"), std::string::npos);
}

TEST(FormatPrometheus, MemoryGaugesAreInBytes) {
    Inventory inventory;
    // The figures are KiB as decimal text: 4194304 * 1024 = 4294967296. That is 2^32, one more
    // than 32 unsigned bits hold, so the product needs a wider type. Text that is no number, and
    // empty text, must yield no gauge rather than a zero.
    inventory.memory = {"4194304", "x", ""};
    const std::string text = FormatPrometheus(inventory);
    EXPECT_NE(text.find("\nkelvoran_memory_total_bytes 4294967296\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("kelvoran_memory_available_bytes"), std::string::npos);
    EXPECT_EQ(text.find("kelvoran_memory_used_bytes"), std::string::npos);
}

// The text is written without building nlohmann's document, so that
// document, dumped by nlohmann, is the measure of it.
TEST(FormatJson, WritesWhatNlohmannWritesForTheSameDocument) {
    Inventory full = Awkward();
    full.library = {"libkelvoran.so.1.0.0", "libkelvoran.so.1", "1.0.0"};
    full.ipAddress = "10.0.0.7";
    full.processor = {"CPU \x01\x1F\x7F", "x86 Family 23", "AuthenticAMD", "2600 MHz 多核",
                      "2600 MHz \xB6\xE0\xBA\xCB"};
    full.memory = {"1024", "-5", "12a"};
    full.diskCount = 2;
    full.disks = {{0, true, "QEMU \"HARDDISK\"", "\b\f\r\t"}, {1, false, "", ""}};
    Adapter second;
    second.position = 1;
    full.adapters.push_back(second);
    full.adapterCount = 2;
    const Inventory cases[] = {Inventory(), Awkward(), full};
    for (const Inventory& inventory : cases) {
        const std::string expected =
            InventoryDocument(inventory).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
        EXPECT_EQ(FormatJson(inventory), expected);
    }
    EXPECT_NE(FormatJson(full).find("\"CPU \\u0001\\u001f\x7F\""), std::string::npos);
    EXPECT_NE(FormatJson(Inventory()).find("\"disks\": [],"), std::string::npos);
}

// An empty string and nullopt are different answers: ipAddress exists but holds nothing, while
// adapters.1.name asks for a second adapter where there is one. Names with / or ~ must find
// nothing, though both characters have a meaning in a JSON pointer.
TEST(FormatField, OneFactAsPlainText) {
    const Inventory inventory = Awkward();
    const struct {
        const char* name;
        std::optional<std::string> text;
    } cases[] = {
        {"userName", "用户"},
        // One line whatever the value holds, every escape undoable.
        {"computerName", "a\"b\\\\c\\nd\xFF"},
        {"adapters.0.description", "one\\r\\ntwo\\tthree\\x01\\x7F"},
        {"adapterCount", "1"},
        {"adapters.0.typeCode", "6"},
        {"adapters.0.ipAddress", ""},  // 0.0.0.0: no address
        {"ipAddress", ""},
        {"memory.unit", "KiB"},
        {"adapters.0.reported", "true"},
        {"adapters.1.name", std::nullopt},
        {"adapters.x", std::nullopt},
        {"nothing", std::nullopt},
        {"memory.", std::nullopt},
        {".memory", std::nullopt},
        {"", std::nullopt},
        {"a/b", std::nullopt},
        {"~1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatField(inventory, c.name), c.text) << c.name;
    }
}

TEST(FormatTable, GlossesLabelsAndPrintsInTheCharset) {
    const std::string gbk = FormatTable(Awkward(), Charset::Gbk);
    EXPECT_NE(gbk.find("    Type              \xD2\xD4\xCC\xAB\xCD\xF8 (Ethernet)\n"), std::string::npos) << gbk;
    const std::string ascii = FormatTable(Awkward(), Charset::Ascii);
    // One ? per character, not per byte: the label's three characters take nine bytes in UTF-8 and
    // six in GBK.
    EXPECT_NE(ascii.find("    Type              ??? (Ethernet)\n"), std::string::npos) << ascii;
    EXPECT_NE(ascii.find("User name             ??\n"), std::string::npos) << ascii;
}

}  // namespace
}  // namespace kelvoran::inventory
