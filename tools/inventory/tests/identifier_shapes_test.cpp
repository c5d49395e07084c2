// Identifiers found by their shape: each case a text and the identifier
// that starts at its first byte, or none.
#include <gtest/gtest.h>

#include "identifier_shapes.h"

namespace kelvoran::inventory {
namespace {

TEST(IdentifierAt, FindsEachShapeWholeAndNothingElse) {
    const struct {
        const char* text;
        const char* identifier;  // "" for none
    } cases[] = {
        {"198.51.100.23, next", "198.51.100.23"},
        {"10.0.0.1.", "10.0.0.1"},  // a sentence may end after it
        {"0.0.0.0", ""},            // stands for no address
        {"256.1.1.1", ""},
        {"1.2.3.4.5", ""},  // a longer version number
        {"1.2.3", ""},
        {"1.2.3.4a", ""},
        {"fe80::21a:2bff:fe3c:4d5e%eth0", "fe80::21a:2bff:fe3c:4d5e"},
        {"2001:DB8:0:0:8:800:200C:417A", "2001:DB8:0:0:8:800:200C:417A"},
        {"::ffff:192.0.2.1)", "::ffff:192.0.2.1"},
        {"2001:db8::1: up", "2001:db8::1"},
        {"2001:db8::1::2", ""},  // two gaps
        {"1:2:3:4:5:6:7", ""},   // seven groups and no gap
        {"12:30:45", ""},        // a time
        {"00:1A:2B:3C:4D:5E", "00:1A:2B:3C:4D:5E"},
        {"00-1a-2b-3c-4d-5e.", "00-1a-2b-3c-4d-5e"},
        {"02-1a-2b-ff-fe-3c-4d-5e", "02-1a-2b-ff-fe-3c-4d-5e"},  // EUI-64
        {"001a.2b3c.4d5e", "001a.2b3c.4d5e"},
        {"00:1a:2b:3c:4d:5e:6f", ""},  // seven bytes: no address
        {"00:1a-2b:3c:4d:5e", ""},
        {"{4D36E972-E325-11CE-BFC1-08002BE10318}", ""},  // starts at the brace...
        {"4d36e972-e325-11ce-bfc1-08002be10318}", "4d36e972-e325-11ce-bfc1-08002be10318"},
        {"4D36E972E32511CEBFC108002BE10318", "4D36E972E32511CEBFC108002BE10318"},
        {"4D36E972E32511CEBFC108002BE103189", ""},
        {"2024", ""},
        {"deadbeef", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string_view(c.text).substr(0, IdentifierAt(c.text, 0)), c.identifier) << c.text;
    }
}

TEST(IdentifierAt, StartsOnlyWhereAWordStarts) {
    const struct {
        const char* text;
        std::size_t at;
        std::size_t length;
    } cases[] = {
        {"{4D36E972-E325-11CE-BFC1-08002BE10318}", 1, 36},
        {"NPF_4D36E972E32511CEBFC108002BE10318", 4, 32},
        {"peer 192.0.2.15", 5, 10},
        {"v10.0.0.1", 1, 0},            // inside a word
        {"std::vector", 3, 0},          // C++, not an address
        {"a-00-1a-2b-3c-4d-5e", 2, 0},  // part of a longer token
        {"x192.0.2.1", 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdentifierAt(c.text, c.at), c.length) << c.text << " at " << c.at;
    }
}

}  // namespace
}  // namespace kelvoran::inventory
