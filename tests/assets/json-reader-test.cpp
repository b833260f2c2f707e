/*
 * Tests JsonReader, a pull reader that hands out one token at a time from a JsonSource read in
 * chunks of jsonChunkSize bytes. next takes a token and peek looks at the next one without taking
 * it. text gives a decoded string or a number as written. skipValue takes a whole value, and
 * finish requires that only white space is left. Many cases place strings, white space and
 * literals at each offset around a chunk's end, since a token must survive the refill. An error
 * leaves the cursor, counted within the current chunk, at the byte where the text went wrong.
 */
#include "assets/json-reader.hpp"

#include <gtest/gtest.h>
#include <tuple>

namespace zvz {
namespace {

// One token with its text, compared as a whole so that a test can list the expected stream.
struct Taken {
    JsonToken token;
    std::string text;
    friend bool operator==(const Taken&, const Taken&) = default;
};

// Takes tokens until end, keeping text only for strings and numbers. On an error the failed
// expectation is recorded and the tokens read so far are returned.
std::vector<Taken> takeAll(JsonReader& reader) {
    std::vector<Taken> taken;
    while (true) {
        const Result<JsonToken> token = reader.next();
        EXPECT_TRUE(token.has_value()) << errorName(token.error());
        if (!token || *token == JsonToken::end) {
            return taken;
        }
        const bool hasText = *token == JsonToken::string || *token == JsonToken::number;
        taken.push_back({*token, hasText ? std::string(reader.text()) : std::string()});
    }
}

TEST(JsonReader, HandsOutTokensWithStringsDecodedAndNumbersAsWritten) {
    JsonTextSource source(R"( {"a": [1, -0.5e+3, true, false, null],
        "b\u00e9\n": {"c": "x\"\\\/\b\f\r\t\ud83d\ude00"}, "": []} )");
    JsonReader reader(source);
    using enum JsonToken;
    // Member names come out as string tokens just like values. Numbers keep their written form,
    // such as -0.5e+3.
    const std::vector<Taken> expected{
        {objectBegin, ""},
        {string, "a"},
        {arrayBegin, ""},
        {number, "1"},
        {number, "-0.5e+3"},
        {trueValue, ""},
        {falseValue, ""},
        {null, ""},
        {arrayEnd, ""},
        {string, "b\xc3\xa9\n"},
        {objectBegin, ""},
        {string, "c"},
        {string, "x\"\\/\b\f\r\t\xf0\x9f\x98\x80"},
        {objectEnd, ""},
        {string, ""},
        {arrayBegin, ""},
        {arrayEnd, ""},
        {objectEnd, ""},
    };
    EXPECT_EQ(takeAll(reader), expected);
}

TEST(JsonReader, PeekDoesNotTakeAndSkipTakesAWholeValue) {
    JsonTextSource source(R"([{"deep": [[{}], {"x": [1, "s"]}]}, 2])");
    JsonReader reader(source);
    ASSERT_EQ(reader.next(), JsonToken::arrayBegin);
    // A second peek returns the same token, so peeking takes nothing.
    EXPECT_EQ(reader.peek(), JsonToken::objectBegin);
    EXPECT_EQ(reader.peek(), JsonToken::objectBegin);
    // skipValue takes the whole peeked object with its nested arrays, which leaves the reader at
    // 2.
    ASSERT_TRUE(reader.skipValue().has_value());
    EXPECT_EQ(reader.nextNumber(), "2");
    EXPECT_EQ(reader.next(), JsonToken::arrayEnd);
    EXPECT_TRUE(reader.finish().has_value());
}

TEST(JsonReader, TokensAndValuesCrossChunkBoundaries) {
    // Strings, escapes, multi-byte characters and numbers all straddle the
    // 4096-byte boundary somewhere in this document. Beside them, plain
    // strings and numbers of every length up to 40 bytes, each followed by
    // white space, so that one of them ends right at a chunk's end: its text
    // must stay readable after the peek that reads the next chunk.
    std::string text = "[";
    std::vector<std::string> expected;
    // Building stops once the text reaches three chunks, so values cross at least two chunk ends.
    // Each round adds a string with a raw two-byte character and its escape, a number, a string of
    // i % 40 w's followed by i, and a negative number that carries an exponent every third round.
    for (int i = 0; text.size() < 3 * jsonChunkSize; ++i) {
        const std::string value = "v\xc3\xa9" + std::to_string(i) + "\\u00e9";
        text += "\"" + value + "\", " + std::to_string(i * 7919) + ", ";
        expected.push_back("v\xc3\xa9" + std::to_string(i) + "\xc3\xa9");
        expected.push_back(std::to_string(i * 7919));
        const std::string word = std::string(static_cast<size_t>(i % 40), 'w') + std::to_string(i);
        const std::string number = "-" + std::to_string(i) + (i % 3 == 0 ? ".25e-2" : "");
        text += "\"" + word + "\" , " + number + "  ,";
        expected.push_back(word);
        expected.push_back(number);
    }
    text += "0]";
    expected.push_back("0");
    JsonTextSource source(text);
    JsonReader reader(source);
    ASSERT_EQ(reader.next(), JsonToken::arrayBegin);
    for (const std::string& value : expected) {
        // peek after next may read the next chunk. The text of the value just taken must still
        // compare equal after that.
        ASSERT_TRUE(reader.next().has_value());
        ASSERT_TRUE(reader.peek().has_value());
        ASSERT_EQ(reader.text(), value);
    }
    EXPECT_EQ(reader.next(), JsonToken::arrayEnd);
    EXPECT_TRUE(reader.finish().has_value());
    // After finish only the last chunk remains, so input and cursor are measured within it.
    EXPECT_EQ(reader.input().size(), text.size() % jsonChunkSize);
    EXPECT_EQ(reader.cursor(), reader.input().size());
}

TEST(JsonReader, AStringEndsAtItsFirstSpecialByteWhereverItLies) {
    // Strings are scanned eight bytes at a time: every kind of byte that
    // ends a plain run, and plain neighbours of theirs, at each place of the
    // first words, with a second string close behind.
    const std::vector<std::pair<std::string, std::string>> middles{
        {"\\n", "\n"},    {"\\\"", "\""}, {"\\\\", "\\"}, {"\xc3\xa9", "\xc3\xa9"},
        {"\x7f", "\x7f"}, {" ", " "},     {"!", "!"},     {"#", "#"},
        {"[", "["},       {"]", "]"},
    };
    // before runs from 0 to 17, so the special byte falls at each offset within the first 18 bytes
    // of the string's content.
    for (size_t before = 0; before < 18; ++before) {
        const std::string head(before, 'a');
        for (const auto& [written, decoded] : middles) {
            // The second string, head alone, starts a new scan right behind the first string's
            // closing quote.
            const std::string text = "[\"" + head + written + "bcdefghij\", \"" + head + "\"]";
            JsonTextSource source(text);
            JsonReader reader(source);
            ASSERT_EQ(reader.next(), JsonToken::arrayBegin);
            EXPECT_EQ(reader.nextString(), head + decoded + "bcdefghij") << text;
            EXPECT_EQ(reader.nextString(), head) << text;
            EXPECT_EQ(reader.next(), JsonToken::arrayEnd) << text;
        }
        // A control byte is refused where it stands.
        const std::string text = "\"" + head + "\x1f" + "bcdefghij\"";
        JsonTextSource source(text);
        JsonReader reader(source);
        const Result<std::string_view> read = reader.nextString();
        ASSERT_FALSE(read.has_value()) << before;
        EXPECT_EQ(read.error(), Error::SyntaxError);
        // The opening quote is byte 0, so the 0x1f that follows before a's is at 1 + before.
        EXPECT_EQ(reader.cursor(), 1 + before);
    }
}

TEST(JsonReader, WhiteSpaceEndsAtItsFirstOtherByteWhereverItLies) {
    // White space is skipped eight bytes at a time: runs of each kind and
    // length up to 19, ending in a value or in a byte that is no white space
    // (some of them close to it), starting at each place near the text's
    // start and around the first chunk's end.
    const std::vector<std::string_view> units{" ", "\n", "\t", "\r", "\r\n  ", "\n\t "};
    // NUL is built with std::string(1, '\0'), because a literal "\0" would convert to an empty
    // string. Vertical tab, form feed, 0xa0 and 0x1f are not JSON white space either, so each of
    // these endings must stop the skip and be refused.
    const std::vector<std::string> endings{"7", "!", "\x0b", "\x0c", "\xa0", std::string(1, '\0'), "\x1f"};
    std::vector<size_t> starts;
    for (size_t start = 4; start < 20; ++start) {
        starts.push_back(start);
    }
    // Starts from jsonChunkSize - 22 to jsonChunkSize + 1 put the run before, across and just
    // after the first chunk's end.
    for (size_t start = jsonChunkSize - 22; start <= jsonChunkSize + 1; ++start) {
        starts.push_back(start);
    }
    for (const std::string_view unit : units) {
        for (size_t length = 0; length < 20; ++length) {
            std::string run;
            for (size_t i = 0; i < length; ++i) {
                run += unit[i % unit.size()];
            }
            for (const std::string& ending : endings) {
                for (const size_t start : starts) {
                    // ["filler",<run><ending>]: the run begins at `start`.
                    const std::string text = "[\"" + std::string(start - 4, 'f') + "\"," + run + ending + "]";
                    JsonTextSource source(text);
                    JsonReader reader(source);
                    ASSERT_EQ(reader.next(), JsonToken::arrayBegin);
                    ASSERT_TRUE(reader.nextString().has_value());
                    const Result<JsonToken> token = reader.peek();
                    if (ending == "7") {
                        EXPECT_EQ(token, JsonToken::number) << start << " " << length;
                        EXPECT_EQ(reader.nextNumber(), "7") << start << " " << length;
                        continue;
                    }
                    ASSERT_FALSE(token.has_value()) << start << " " << length;
                    EXPECT_EQ(token.error(), Error::SyntaxError);
                    // The cursor is counted per chunk. A run starting at jsonChunkSize - 3 with
                    // length 5 leaves the bad byte at jsonChunkSize + 2, which is reported as 2.
                    EXPECT_EQ(reader.cursor(), (start + length) % jsonChunkSize) << start << " " << length;
                }
            }
        }
    }
}

TEST(JsonReader, LiteralsAreTakenWholeOrRefusedWhereTheyGoWrongAcrossAChunkEnd) {
    // Each literal, whole or broken, starting at each of the last bytes of the first chunk.
    const std::vector<std::tuple<std::string, JsonToken, size_t>> literals{
        // written, token, where a broken one is refused within it (0: whole)
        {"true", JsonToken::trueValue, 0}, {"false", JsonToken::falseValue, 0}, {"null", JsonToken::null, 0},
        {"trux", JsonToken::trueValue, 3}, {"fase", JsonToken::falseValue, 2},  {"nul]", JsonToken::null, 3},
        {"tRue", JsonToken::trueValue, 1},
    };
    for (size_t start = jsonChunkSize - 6; start <= jsonChunkSize; ++start) {
        for (const auto& [written, token, wrongAt] : literals) {
            // The literal starts at byte start, from jsonChunkSize - 6 to jsonChunkSize, so the
            // chunk's end splits it at each place or falls just before it.
            const std::string text = "[" + std::string(start - 1, ' ') + written + "]";
            JsonTextSource source(text);
            JsonReader reader(source);
            ASSERT_EQ(reader.next(), JsonToken::arrayBegin);
            // peek reports the literal's token even for a broken literal that lies whole in the
            // first chunk. The rest is checked only by next.
            ASSERT_EQ(reader.peek(), token) << written << " at " << start;
            const Result<JsonToken> taken = reader.next();
            if (wrongAt == 0) {
                EXPECT_EQ(taken, token) << written << " at " << start;
                EXPECT_EQ(reader.next(), JsonToken::arrayEnd) << written << " at " << start;
                continue;
            }
            ASSERT_FALSE(taken.has_value()) << written << " at " << start;
            EXPECT_EQ(taken.error(), Error::SyntaxError);
            // wrongAt counts from the literal's start. For "fase" at jsonChunkSize - 1, the bad
            // 's' is at jsonChunkSize + 1 and is reported as 1.
            EXPECT_EQ((start + wrongAt) % jsonChunkSize, reader.cursor()) << written << " at " << start;
        }
    }
}

TEST(JsonReader, MalformedTextIsASyntaxErrorAndAnEarlyEndIsUnexpected) {
    // Text that stops inside a value ("nul", "1.", an open string or array) gives
    // UnexpectedEndOfInput. The same text followed by another byte, as in "tru " or "[1.]", is a
    // SyntaxError. Lone or unpaired surrogate escapes, a raw tab in a string, and invalid UTF-8 (a
    // stray byte, an overlong form, an encoded surrogate, a cut sequence) are also SyntaxError.
    const std::vector<std::pair<std::string_view, Error>> cases{
        {"", Error::UnexpectedEndOfInput},
        {"  \n ", Error::UnexpectedEndOfInput},
        {"[1, 2", Error::UnexpectedEndOfInput},
        {"\"open", Error::UnexpectedEndOfInput},
        {"nul", Error::UnexpectedEndOfInput},
        {"{\"a\" 1}", Error::SyntaxError},
        {"{'a': 1}", Error::SyntaxError},
        {"{1: 2}", Error::SyntaxError},
        {"{\"a\": 1,}", Error::SyntaxError},
        {"[1,]", Error::SyntaxError},
        {"[1 2]", Error::SyntaxError},
        {"[1}", Error::SyntaxError},
        {"{]", Error::SyntaxError},
        {"01", Error::SyntaxError},
        {"1.", Error::UnexpectedEndOfInput},
        {"[1.]", Error::SyntaxError},
        {"[-]", Error::SyntaxError},
        {"[1e]", Error::SyntaxError},
        {".5", Error::SyntaxError},
        {"+1", Error::SyntaxError},
        {"tru ", Error::SyntaxError},
        {"True", Error::SyntaxError},
        {"[] []", Error::SyntaxError},
        {"\"a\\q\"", Error::SyntaxError},
        {"\"\\u12g4\"", Error::SyntaxError},
        {"\"\\ud800\"", Error::SyntaxError},
        {"\"\\ud800\\u0041\"", Error::SyntaxError},
        {"\"\\udc00\"", Error::SyntaxError},
        {"\"tab\there\"", Error::SyntaxError},
        {"\"\xff\"", Error::SyntaxError},
        {"\"\xc0\xaf\"", Error::SyntaxError},
        {"\"\xed\xa0\x80\"", Error::SyntaxError},
        {"\"\xe2\x82\"", Error::SyntaxError},
    };
    for (const auto& [text, error] : cases) {
        JsonTextSource source(text);
        JsonReader reader(source);
        // finish runs only after a whole value, so text behind it, as in "[] []", is caught there.
        Result<void> read = reader.skipValue();
        if (read) {
            read = reader.finish();
        }
        ASSERT_FALSE(read.has_value()) << text;
        // Comparing errorName strings makes a failure print the names.
        EXPECT_EQ(errorName(read.error()), errorName(error)) << text;
    }
}

TEST(JsonReader, StringsAndNumbersMayBeFourMebibytesLong) {
    const std::string longest(jsonMaxValueLength, '7');
    // The limit counts the bytes of the value's text after decoding. The minus sign and the ".5"
    // count. An escaped \n counts as its one decoded byte, so that string fits at exactly the
    // limit. A raw two-byte character adds two bytes and goes over.
    const std::vector<std::pair<std::string, std::optional<Error>>> cases{
        {"\"" + longest + "\"", std::nullopt},
        {longest, std::nullopt},
        {"\"" + longest + "7\"", Error::ValueTooLong},
        {longest + "7", Error::ValueTooLong},
        {"-" + longest, Error::ValueTooLong},
        {longest.substr(1) + ".5", Error::ValueTooLong},
        {"\"" + longest.substr(1) + "\\n\"", std::nullopt},
        {"\"" + longest.substr(1) + "\xc3\xa9\"", Error::ValueTooLong},
    };
    for (const auto& [text, error] : cases) {
        JsonTextSource source(text);
        JsonReader reader(source);
        const Result<void> read = reader.skipValue();
        EXPECT_EQ(read.has_value(), !error.has_value()) << text.size();
        if (error && !read) {
            EXPECT_EQ(read.error(), *error) << text.size();
        }
    }
}

TEST(JsonReader, APeekedValueCanBeTakenByItsBytes) {
    // Only a value found by `peek` is handed out by its bytes; once taken,
    // the reader goes on after it as if it had read it token by token.
    {
        JsonTextSource source(R"({"a": [1, 2], "b": 3})");
        JsonReader reader(source);
        // peekedValueBytes gives bytes only right after peek found the start of a value. Before
        // any token, after next, for a member name and for a closing bracket it gives an empty
        // view.
        EXPECT_EQ(reader.peekedValueBytes(0), "");
        ASSERT_EQ(reader.next(), JsonToken::objectBegin);
        EXPECT_EQ(reader.peekedValueBytes(0), "");
        ASSERT_EQ(reader.peek(), JsonToken::string);
        EXPECT_EQ(reader.peekedValueBytes(0), ""); // a member name
        ASSERT_EQ(reader.nextString(), "a");
        ASSERT_EQ(reader.peek(), JsonToken::arrayBegin);
        // The bytes run past the value to the end of the input here, not to the value's end.
        // takeCheckedValue is then told the value's length, 6 for "[1, 2]".
        EXPECT_EQ(reader.peekedValueBytes(1), R"([1, 2], "b": 3})");
        reader.takeCheckedValue(6);
        EXPECT_EQ(reader.nextString(), "b");
        ASSERT_EQ(reader.peek(), JsonToken::number);
        reader.takeCheckedValue(1);
        EXPECT_EQ(reader.next(), JsonToken::objectEnd);
        EXPECT_TRUE(reader.finish().has_value());
    }
    {
        JsonTextSource source("[]");
        JsonReader reader(source);
        ASSERT_EQ(reader.next(), JsonToken::arrayBegin);
        ASSERT_EQ(reader.peek(), JsonToken::arrayEnd);
        EXPECT_EQ(reader.peekedValueBytes(0), "");
    }
    // At a depth of 63 one more level may open, not two.
    const std::string open(jsonMaxNesting - 1, '[');
    const std::string close(jsonMaxNesting - 1, ']');
    const std::string text = open + "[]" + close;
    JsonTextSource source(text);
    JsonReader reader(source);
    for (size_t i = 0; i < open.size(); ++i) {
        ASSERT_EQ(reader.next(), JsonToken::arrayBegin);
    }
    ASSERT_EQ(reader.peek(), JsonToken::arrayBegin);
    // The argument counts the levels the value opens. From depth jsonMaxNesting - 1, opening 2
    // would pass jsonMaxNesting, so nothing is handed out, while 1 fits.
    EXPECT_EQ(reader.peekedValueBytes(2), "");
    EXPECT_EQ(reader.peekedValueBytes(1), "[]" + close);
    // Taking the two bytes of "[]" leaves the reader at the closing brackets, as if it had read
    // "[" and "]" itself.
    reader.takeCheckedValue(2);
    for (size_t i = 0; i < close.size(); ++i) {
        ASSERT_EQ(reader.next(), JsonToken::arrayEnd);
    }
    EXPECT_TRUE(reader.finish().has_value());
}

TEST(JsonReader, AFailingSourceGivesItsOwnError) {
    // One whole chunk of an unfinished array, then a read error.
    class FailingSource final : public JsonSource {
      public:
        // The first call fills the whole buffer with an open array and spaces, and each later call
        // fails. skipValue therefore needs a second chunk and ends with the source's InputOutput
        // error.
        Result<size_t> read(std::span<char> into) override {
            if (calls++ > 0) {
                return std::unexpected(Error::InputOutput);
            }
            std::fill(into.begin(), into.end(), ' ');
            into[0] = '[';
            return into.size();
        }
        int calls = 0;
    };
    FailingSource source;
    JsonReader reader(source);
    const Result<void> read = reader.skipValue();
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), Error::InputOutput);
}

} // namespace
} // namespace zvz
