/*
 * Tests readJsonObject, which reads a JSON object into a set of fields given by jsonField and
 * jsonOptionalField and skips members with other keys. Sample stands for a typical record, and
 * readSample binds its members. SampleText writes a valid sample whose members can be swapped one
 * by one, so each malformed case differs from valid input in a single place. readJsonText runs the
 * read and then allows only white space after it, so trailing text fails too.
 */
#include "assets/json-object.hpp"
#include "assets/json-text.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

constexpr std::string_view sampleIdText = "00112233-4455-6677-8899-aabbccddeeff";

// A record of the usual shape: an id, a string, a pair, a list of records and an optional id.
struct Part {
    uint64_t count = 0;
};

// Reads each element of Sample::parts. An element without count fails with MissingField.
Result<void> readJsonValue(JsonReader& reader, Part& part) {
    return readJsonObject(reader, {jsonField("count", part.count)});
}

struct Sample {
    Uuid id;
    std::string name;
    std::array<float, 2> size{};
    std::vector<Part> parts;
    std::optional<Uuid> next;
};

// The five fields are bound by reference into sample, which is returned only when readJsonObject
// succeeded.
Result<Sample> readSample(JsonReader& reader) {
    Sample sample;
    const Result<void> read = readJsonObject(
        reader, {jsonField("id", sample.id), jsonField("name", sample.name), jsonField("size", sample.size),
                 jsonField("parts", sample.parts), jsonOptionalField("next", sample.next)});
    if (!read) {
        return std::unexpected(read.error());
    }
    return sample;
}

// The text of a valid sample, with any of its values written otherwise.
struct SampleText {
    std::string id = fmt::format("\"{}\"", sampleIdText);
    std::string name = "\"n\"";
    std::string size = "[1, 2]";
    std::string parts = "[]";
    // more is pasted right after parts inside the braces, so it must begin with a comma to form a
    // member.
    std::string more = ""; // members after the four required ones

    // fmt needs doubled braces for the literal braces of the object.
    std::string text() const {
        return fmt::format(R"({{"id": {}, "name": {}, "size": {}, "parts": {}{}}})", id, name, size, parts,
                           more);
    }
};

TEST(JsonObject, ReadsKnownKeysInAnyOrderAndSkipsTheRest) {
    const auto sample =
        readJsonText(fmt::format(R"({{"parts": [{{"count": 3, "note": {{"x": [1, {{}}]}}}}, {{"count": 4}}],
                        "skipped": [[], {{"id": 5}}, "s", null], "size": [1.5, -2e1], "name": "\u0041b",
                        "id": "{}", "next": null, "also": {{"name": 3}}}})",
                                 sampleIdText),
                     readSample);
    ASSERT_TRUE(sample.has_value()) << errorName(sample.error());
    EXPECT_EQ(sample->id, *Uuid::parse(sampleIdText));
    EXPECT_EQ(sample->name, "Ab");
    EXPECT_EQ(sample->size, (std::array<float, 2>{1.5f, -20.0f}));
    ASSERT_EQ(sample->parts.size(), 2u);
    EXPECT_EQ(sample->parts[0].count, 3u);
    EXPECT_EQ(sample->parts[1].count, 4u);
    EXPECT_FALSE(sample->next.has_value());

    const auto withNext =
        readJsonText(SampleText{.more = fmt::format(R"(, "next": "{}")", sampleIdText)}.text(), readSample);
    ASSERT_TRUE(withNext.has_value());
    EXPECT_EQ(withNext->next, *Uuid::parse(sampleIdText));
}

TEST(JsonObject, MalformedInputsGiveTheirErrorNames) {
    const std::string tooLong(jsonMaxValueLength + 1, 'x');
    const std::string valid = SampleText{}.text();
    // Each case changes one thing in a valid sample. A non-object top level gives UnexpectedToken,
    // and text after the object gives SyntaxError. A repeated key, even an optional one, gives
    // DuplicateField. A UUID of the wrong length gives LengthMismatch, and one with a non-hex
    // character gives InvalidCharacter. A size array of other than two numbers gives
    // UnexpectedToken. For the unsigned count, a fraction gives InvalidNumber and -1 gives
    // Overflow. An unknown member is still held to jsonMaxValueLength and to correct syntax while
    // it is skipped.
    const std::vector<std::pair<std::string, Error>> cases{
        {"[]", Error::UnexpectedToken},
        {"\"text\"", Error::UnexpectedToken},
        {"", Error::UnexpectedEndOfInput},
        {valid + " x", Error::SyntaxError},
        {valid + " {}", Error::SyntaxError},
        {SampleText{.more = ","}.text(), Error::SyntaxError},
        {valid.substr(0, valid.size() - 1), Error::UnexpectedEndOfInput},
        {SampleText{.more = R"(, "name": "again")"}.text(), Error::DuplicateField},
        {SampleText{.more = R"(, "next": null, "next": null)"}.text(), Error::DuplicateField},
        {R"({"name": "n", "size": [1, 2], "parts": []})", Error::MissingField},
        {SampleText{.parts = R"([{"count": 1}, {"other": 2}])"}.text(), Error::MissingField},
        {SampleText{.id = R"("abc")"}.text(), Error::LengthMismatch},
        {SampleText{.id = fmt::format(R"("{}0")", sampleIdText)}.text(), Error::LengthMismatch},
        {SampleText{.id = R"("g0112233-4455-6677-8899-aabbccddeeff")"}.text(), Error::InvalidCharacter},
        {SampleText{.id = "5"}.text(), Error::UnexpectedToken},
        {SampleText{.id = "null"}.text(), Error::UnexpectedToken},
        {SampleText{.more = R"(, "next": 5)"}.text(), Error::UnexpectedToken},
        {SampleText{.name = "1"}.text(), Error::UnexpectedToken},
        {SampleText{.size = "[1]"}.text(), Error::UnexpectedToken},
        {SampleText{.size = "[1, 2, 3]"}.text(), Error::UnexpectedToken},
        {SampleText{.size = R"(["1", 2])"}.text(), Error::UnexpectedToken},
        {SampleText{.size = "{}"}.text(), Error::UnexpectedToken},
        {SampleText{.parts = "{}"}.text(), Error::UnexpectedToken},
        {SampleText{.parts = "[5]"}.text(), Error::UnexpectedToken},
        {SampleText{.parts = R"([{"count": 1.5}])"}.text(), Error::InvalidNumber},
        {SampleText{.parts = R"([{"count": -1}])"}.text(), Error::Overflow},
        {SampleText{.more = R"(, "unknown": ")" + tooLong + "\""}.text(), Error::ValueTooLong},
        {SampleText{.more = R"(, "unknown": [tru])"}.text(), Error::SyntaxError},
    };
    for (const auto& [text, error] : cases) {
        const auto sample = readJsonText(text, readSample);
        // Only the first 200 bytes are printed, since one case holds a value over the length
        // limit.
        ASSERT_FALSE(sample.has_value()) << text.substr(0, 200);
        EXPECT_EQ(sample.error(), error) << text.substr(0, 200);
    }
}

TEST(JsonObject, ACallableReadsAFieldItsOwnWay) {
    std::vector<std::string> seen;
    const auto read = readJsonText(R"({"tags": ["a", "b"], "other": 1})", [&](JsonReader& reader) {
        // A callable given in place of a variable reads the value itself, here an array whose
        // strings are collected. The "other" member is skipped.
        return readJsonObject(reader, {jsonField("tags", [&](JsonReader& tags) {
                                  return readJsonArray(tags, [&](JsonReader& tag) -> Result<void> {
                                      const Result<std::string_view> text = tag.nextString();
                                      if (!text) {
                                          return std::unexpected(text.error());
                                      }
                                      seen.emplace_back(*text);
                                      return {};
                                  });
                              })});
    });
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace zvz
