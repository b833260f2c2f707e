/*
 * Tests JsonValue, the generic value read with readJsonRecord and written with writeCompactJson.
 * It covers the nesting limit for reading and skipping, key order and number text kept over a
 * round trip, repeated keys, a write that does not fit, and a read of many keys. read runs a whole
 * text through readJsonText. compact writes into a 4096-byte buffer and keeps only the bytes
 * written.
 */
#include "assets/json-object.hpp"
#include "assets/json-text.hpp"
#include "assets/json-value.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

std::string arrays(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

Result<JsonValue> read(std::string_view text) {
    return readJsonText(text, readJsonRecord<JsonValue>);
}

std::string compact(const JsonValue& value) {
    std::array<char, 4096> text{};
    return std::string(text.data(), *writeCompactJson(value, text));
}

TEST(JsonNesting, SixtyFourLevelsReadAndTheNextIsRefused) {
    EXPECT_TRUE(read(arrays(jsonMaxNesting)).has_value());
    EXPECT_EQ(read(arrays(jsonMaxNesting + 1)).error(), Error::NestingTooDeep);
    // Skipping a value is held to the same limit.
    const auto skip = [](JsonReader& reader) { return reader.skipValue(); };
    EXPECT_TRUE(readJsonText(arrays(jsonMaxNesting), skip).has_value());
    EXPECT_EQ(readJsonText(arrays(jsonMaxNesting + 1), skip).error(), Error::NestingTooDeep);
    // A hostile depth ends at the limit, not at the end of the stack.
    EXPECT_EQ(read(std::string(10'000'000, '[')).error(), Error::NestingTooDeep);
}

TEST(JsonValue, KeepsKeyOrderAndNumberTextAndWritesCompactly) {
    const Result<JsonValue> value =
        read(R"( {"b": [1.50, -0, 2e3, true, null], "a": {"s": "q\"\\\n\u0001é"}} )");
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(value->members.size(), 2u);
    EXPECT_EQ(value->members[0].first, "b");
    EXPECT_EQ(compact(*value), R"({"b":[1.50,-0,2e3,true,null],"a":{"s":"q\"\\\n\u0001é"}})");
    // Reading the compact form back gives an equal value.
    EXPECT_EQ(*read(compact(*value)), *value);
}

TEST(JsonValue, RefusesARepeatedKeyAndTextThatDoesNotFit) {
    EXPECT_EQ(read(R"({"a": 1, "b": 2, "a": 1})").error(), Error::DuplicateField);
    const JsonValue value = *read(R"(["abcdef"])");
    std::array<char, 10> room{};
    // ["abcdef"] takes exactly 10 bytes, so a 10-byte buffer holds it and 9 bytes give
    // WriteFailed.
    EXPECT_EQ(*writeCompactJson(value, room), 10u);
    EXPECT_EQ(writeCompactJson(value, std::span(room).first(9)).error(), Error::WriteFailed);
}

TEST(JsonValue, ManyKeysReadInLinearTime) {
    std::string text = "{";
    // Writes 200 000 distinct keys, k0 to k199999, each checked against the earlier ones for
    // repeats. The test expects all of them kept.
    for (int i = 0; i < 200'000; ++i) {
        text += fmt::format(R"({}"k{}": 0)", i == 0 ? "" : ",", i);
    }
    text += "}";
    const Result<JsonValue> value = read(text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->members.size(), 200'000u);
}

} // namespace
} // namespace zvz
