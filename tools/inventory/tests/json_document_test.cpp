// The checker decides whether the program's JSON is valid, so it must
// reject what a sloppy writer produces, and read back what ours writes.
#include <gtest/gtest.h>

#include <string>

#include "json_document.h"
#include "json_writer.h"

namespace kelvoran::inventory {
namespace {

// Writer and parser check each other here: a character the writer escapes wrongly either fails to
// parse or comes back different from the awkward text.
TEST(JsonDocument, ReadsBackWhatTheWriterWrote) {
    const std::string awkward = std::string("quote\" back\\slash\ttab\nline\x01\x1F end ") + "以太网";
    JsonWriter writer;
    writer.BeginObject();
    writer.Key("text");
    writer.String(awkward);
    writer.Key("list");
    writer.BeginArray();
    writer.Integer(-42);
    writer.Boolean(false);
    writer.Null();
    writer.BeginObject();
    writer.EndObject();
    writer.EndArray();
    writer.EndObject();

    const JsonParse parsed = ParseJson(writer.text());
    // This has to be an ASSERT, because the next line dereferences the optional. The document
    // reference then points into parsed, which must outlive it.
    ASSERT_TRUE(parsed.document) << parsed.error << "\n" << writer.text();
    const JsonValue& document = *parsed.document;
    ASSERT_NE(document.Find("text"), nullptr);
    EXPECT_EQ(document.Find("text")->Scalar(), awkward);
    // Find takes a path with dots between its steps, and a list element is named by its index from
    // 0. Numbers and booleans come back as the text they were written in.
    EXPECT_EQ(document.Find("list.0")->Scalar(), "-42");
    EXPECT_EQ(document.Find("list.1")->Scalar(), "false");
    EXPECT_EQ(document.Find("list.2")->kind, JsonValue::Kind::Null);
    EXPECT_EQ(document.Find("list.3")->kind, JsonValue::Kind::Object);
    // The list holds four elements, 0 to 3, so index 4 gives a null pointer, as does a step below
    // a string.
    EXPECT_EQ(document.Find("list.4"), nullptr);
    EXPECT_EQ(document.Find("text.0"), nullptr);
}

TEST(JsonDocument, AcceptsWhatTheGrammarAllows) {
    const struct {
        const char* text;
        const char* scalar;
    } cases[] = {
        {" {} ", "{object}"},
        {"[ ]", "[array]"},
        {"0", "0"},
        {"-0.5e+3", "-0.5e+3"},
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
        {"\"\\u00e9\\/\"", "\xC3\xA9/"},
        {"\"\xE4\xBD\xA0\"", "\xE4\xBD\xA0"},
    };
    // Scalar keeps a number's own spelling, so -0.5e+3 is not evaluated, and names a container by
    // its kind only. The escapes d83d and de00 join into one character: 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600, four bytes in UTF-8.
    for (const auto& c : cases) {
        const JsonParse parsed = ParseJson(c.text);
        ASSERT_TRUE(parsed.document) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.document->Scalar(), c.scalar) << c.text;
    }
}

TEST(JsonDocument, RejectsWhatTheGrammarDoesNot) {
    const char* const cases[] = {
        "",
        "{} {}",
        "{\"a\": 1,}",
        "[1 2]",
        "{\"a\" 1}",
        "{'a': 1}",
        "{\"a\": 1, \"a\": 2}",
        "// note\n{}",
        "[",
        "\"open",
        "\"raw\x01control\"",
        "\"bad \\x escape\"",
        "\"\\ud800 alone\"",
        "\"\\udc00\"",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xD2\xD4\"",
        "01",
        "1.",
        "-",
        "+1",
        "tru",
        "NaN",
    };
    // A repeated key is refused too, though JSON's grammar alone would let it pass. C0 AF is an
    // overlong '/', ED A0 80 an encoded surrogate and D2 D4 a GBK character, so none of them is
    // UTF-8.
    for (const char* text : cases) {
        EXPECT_FALSE(ParseJson(text).document) << text;
    }
}

}  // namespace
}  // namespace kelvoran::inventory
