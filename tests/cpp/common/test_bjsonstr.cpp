/*
 * Checks a JSON writer by its exact output: the tests build values, arrays and objects, serialize
 * them and compare the text, with nlohmann::json as an independent reference for escaping and
 * parsing. Two forms of output run through the tests: _raw_value_serialize gives a value as it
 * stands inside a container, serialize gives a whole document. The repair of ill-formed UTF-8 is
 * tested as a separate function, because the writer does not apply it by itself.
 */
#include "bjsonstr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <string>

using bjsonstr::JsonArray;
using bjsonstr::JsonSeqObject;
using bjsonstr::JsonValue;

namespace {

// Inserting needs a named object, so this makes a one-entry object usable inside a table row or an
// expression.
JsonSeqObject object_of(const std::string& key, const JsonValue& value) {
    JsonSeqObject object;
    object.insert(key, value);
    return object;
}

}  // namespace

// Kind gives the type of the value, while intKind is nonzero for integers only: 1 for signed and 2
// for unsigned, whatever the width of the argument.
TEST(JsonValue, KindsAndStoredScalars) {
    struct Case {
        JsonValue value;
        uint32_t kind, intKind;
    } cases[] = {
        {JsonValue(), 0, 0},
        {JsonValue(true), 1, 0},
        {JsonValue(-5), 2, 1},
        {JsonValue(-5L), 2, 1},
        {JsonValue(-5LL), 2, 1},
        {JsonValue(5u), 2, 2},
        {JsonValue(5UL), 2, 2},
        {JsonValue(5ULL), 2, 2},
        {JsonValue(0.5), 3, 0},
        {JsonValue("x"), 4, 0},
        {JsonValue(std::string("x")), 4, 0},
        {JsonValue(JsonArray()), 5, 0},
        {JsonValue(JsonSeqObject()), 6, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.kind, c.kind) << c.value.serialize();
        EXPECT_EQ(c.value.intKind, c.intKind) << c.value.serialize();
    }
    EXPECT_EQ(JsonValue(-1).scalar.integer, UINT64_MAX);  // sign-extended
    EXPECT_EQ(JsonValue(UINT_MAX).scalar.integer, 0xffffffffull);  // zero-extended
}

// As a whole document a scalar is wrapped in an array, so 2.0 becomes [2.000000], while arrays,
// objects and the default value, written as {}, stay as they are. Doubles carry six decimals.
TEST(JsonValue, ItemAndWholeTexts) {
    JsonArray mixed;
    mixed.push(1);
    mixed.push("a");
    mixed.push(JsonSeqObject());
    // Insert appends without looking for an equal key, so both entries are kept and written in the
    // order of insertion.
    JsonSeqObject twice;
    twice.insert("a", 1);
    twice.insert("a", 2);
    JsonSeqObject ids;
    ids.insert("uid", 1234u);
    ids.insert("elapsed", 567);

    struct Case {
        JsonValue value;
        const char* item;
        const char* whole;
    } cases[] = {
        {JsonValue(), "{}", "{}"},
        {JsonValue(true), "true", "[true]"},
        {JsonValue(false), "false", "[false]"},
        {JsonValue(static_cast<int32_t>(0xffffffffu)), "-1", "[-1]"},
        {JsonValue(0xffffffffu), "4294967295", "[4294967295]"},
        {JsonValue(LLONG_MIN), "-9223372036854775808", "[-9223372036854775808]"},
        {JsonValue(ULLONG_MAX), "18446744073709551615", "[18446744073709551615]"},
        {JsonValue(0.1), "0.100000", "[0.100000]"},
        {JsonValue(2.0), "2.000000", "[2.000000]"},
        {JsonValue(-0.5), "-0.500000", "[-0.500000]"},
        {JsonValue(12.0), "12.000000", "[12.000000]"},
        {JsonValue("x"), "\"x\"", "[\"x\"]"},
        {JsonValue(static_cast<const char*>(nullptr)), "\"\"", "[\"\"]"},
        {JsonValue(JsonArray()), "[]", "[]"},
        {JsonValue(JsonSeqObject()), "{}", "{}"},
        {JsonValue(mixed), "[1,\"a\",{}]", "[1,\"a\",{}]"},
        {JsonValue(twice), "{\"a\":1,\"a\":2}", "{\"a\":1,\"a\":2}"},
        {JsonValue(ids), "{\"uid\":1234,\"elapsed\":567}", "{\"uid\":1234,\"elapsed\":567}"},
        {JsonValue(object_of("data", JsonValue())), "{\"data\":{}}", "{\"data\":{}}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value._raw_value_serialize(), c.item);
        EXPECT_EQ(c.value.serialize(), c.whole);
    }
    EXPECT_EQ(mixed.serialize(), "[1,\"a\",{}]");
    EXPECT_EQ(twice.serialize(), "{\"a\":1,\"a\":2}");

    JsonValue unknown;
    // The constructors give kinds 0 to 6. A kind outside that range falls back to the text of the
    // default value, and serialize does not wrap it in an array.
    unknown.kind = 9;
    EXPECT_EQ(unknown.serialize(), "{}");
    EXPECT_EQ(unknown._raw_value_serialize(), "{}");
}

// The largest double has 309 digits before the point, which with the point and six decimals makes
// 309 + 1 + 6 = 316 characters. A fixed buffer of a usual number's size would cut it short.
TEST(JsonValue, LargestDoubleIsWrittenWhole) {
    std::string text = JsonValue(1.7976931348623157e308)._raw_value_serialize();
    EXPECT_EQ(text.size(), 316u);
    EXPECT_EQ(text.substr(0, 6), "179769");
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

// Every byte below 0x80, as a value and as a key: the text is the one a real JSON library
// writes, it parses, and it gives the original bytes back.
TEST(JsonEscaping, EveryAsciiByteRoundTrips) {
    for (int byte = 0; byte < 0x80; ++byte) {
        // Joined as a std::string and a single char, so byte 0 stays in the text and does not end
        // it.
        std::string text = std::string("<") + static_cast<char>(byte) + ">";
        std::string expected = nlohmann::json(text).dump();
        EXPECT_EQ(JsonValue(text)._raw_value_serialize(), expected) << byte;

        // The same text serves as key and as value, because keys have to be escaped as well for
        // the object to parse.
        std::string written = object_of(text, JsonValue(text)).serialize();
        nlohmann::json parsed = nlohmann::json::parse(written);
        ASSERT_TRUE(parsed.is_object()) << byte;
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(parsed.begin().key(), text) << byte;
        EXPECT_EQ(parsed.begin().value().get<std::string>(), text) << byte;
    }
}

TEST(JsonEscaping, EscapedForms) {
    struct Case {
        std::string in;
        const char* out;
    } cases[] = {
        {"\"", R"("\"")"},
        {"\\", R"("\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {"\x01\x0b\x1a\x1f", R"("\u0001\u000b\u001a\u001f")"},
        {"/ \x7f", "\"/ \x7f\""},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // UTF-8 unchanged
        {"a\"b\\c\nd", R"("a\"b\\c\nd")"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonValue(c.in)._raw_value_serialize(), c.out);
}

TEST(JsonSharing, ContainersAreCopiedIntoValuesAndSharedBetweenCopies) {
    JsonArray inner;
    inner.push(1);
    JsonArray outer;
    outer.push(inner);
    JsonValue value(outer);
    outer.push(2);  // later changes to the given container do not reach the value
    inner.push(3);
    // Neither late push shows: the 2 went into outer's own items and the 3 into inner's, while the
    // value holds copies made before.
    EXPECT_EQ(value.serialize(), "[[1]]");

    JsonValue copy(value);  // a copy shares the array
    EXPECT_EQ(copy.array, value.array);
    value.array->push("x");
    EXPECT_EQ(copy.serialize(), "[[1],\"x\"]");

    // A container nested inside the copied items stays shared with the value made from it.
    JsonValue nested(JsonArray{});
    JsonArray holder;
    holder.push(nested);
    JsonValue held(holder);
    // The pushed item goes through nested's array pointer, which the copy inside held shares, so
    // it appears in held's text.
    nested.array->push(true);
    EXPECT_EQ(held.serialize(), "[[true]]");
}

TEST(JsonObject, EventMessageParsesWithKeysInOrder) {
    JsonSeqObject data;
    data.insert("channel", "room \"1\"");
    data.insert("uid", 42u);
    data.insert("muted", false);
    JsonSeqObject message;
    message.insert("fn", "onJoinChannelSuccess");
    message.insert("priority", 1);
    message.insert("data", data);
    message.insert("timestamp", 1700000000);
    std::string text = message.serialize();
    EXPECT_EQ(text,
              R"({"fn":"onJoinChannelSuccess","priority":1,"data":{"channel":"room \"1\"",)"
              R"("uid":42,"muted":false},"timestamp":1700000000})");
    // The ordered variant is needed here: plain nlohmann::json sorts its keys, and its dump would
    // then differ from the text even though the content is the same.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(parsed.dump(), text);
}

// Each maximal ill-formed subpart becomes one U+FFFD (the texts Python's
// bytes.decode("utf-8", "replace") gives); well-formed text comes back unchanged.
TEST(WellFormedUtf8, IllFormedSubpartsBecomeReplacementCharacters) {
    // U+FFFD itself in UTF-8. It also appears in the table as input, to show that a genuine one
    // passes through unchanged.
    const std::string r = "\xef\xbf\xbd";
    // How many replacements come out depends on how far a sequence was still valid. F0 9F 98 is a
    // proper beginning cut short, so it gives one. In E0 80 AF the 80 may not follow E0, so each
    // of the three bytes stands alone and gives its own.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xe2\x82\xac", "\xe2\x82\xac"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last code point
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xff", r},
        {"\xc0\x80", r + r},                     // overlong NUL
        {"\xed\xa0\x80", r + r + r},             // surrogate
        {"ab\xf0\x9f\x98", "ab" + r},            // truncated 4-byte sequence at the end
        {"\xe0\x80\xaf", r + r + r},             // overlong 3-byte form
        {"\xf4\x90\x80\x80", r + r + r + r},     // above U+10FFFF
        {"\xe1\x80" "A", r + "A"},               // truncated before an ASCII byte
        {"\xf1\x80\x80\xe1\x80\xc2", r + r + r}, // truncated sequences in a row
        {"\x80\xbf", r + r},                     // stray continuation bytes
        {std::string("\x08\x96\x01\x12\xff\x00\xc3", 7),
         std::string("\x08", 1) + r + "\x01\x12" + r + std::string("\0", 1) + r},
    };
    for (const Case& c : cases) {
        // PrintToString shows unprintable input bytes in escaped form, so a failing row can be
        // recognised.
        EXPECT_EQ(bjsonstr::well_formed_utf8(c.in), c.out) << testing::PrintToString(c.in);
    }
}

// The builder itself keeps every byte: parameter texts for the engine are written unchanged.
TEST(WellFormedUtf8, BuilderTextsKeepIllFormedBytes) {
    // FF and C0 come out as they went in. Text that must be valid UTF-8 has to pass through
    // well_formed_utf8 in a step of its own.
    EXPECT_EQ(JsonValue("/music/\xff\xc0.mp3")._raw_value_serialize(), "\"/music/\xff\xc0.mp3\"");
}
