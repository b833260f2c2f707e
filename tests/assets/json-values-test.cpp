/*
 * Tests the JSON value readers: UUID strings, unsigned 64-bit integers read by the whole-number
 * rules, and single and double precision floats, each checked against a table of texts and
 * expected Result values. UUIDs go through readJsonText with a reader callback, so each case is
 * one full document, while the number parsers are called on bare number text. Errors are compared
 * as exact Error codes, so a case that fails for a different reason still fails the test.
 */
#include "assets/json-text.hpp"
#include "assets/json-values.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace zvz {
namespace {

TEST(JsonValues, UuidsAreThirtySixByteStringsInEitherCase) {
    // The reference comes from Uuid::parse on the plain lowercase text, so every JSON spelling
    // below must yield those same bytes.
    const Uuid expected = *Uuid::parse("00112233-4455-6677-8899-aabbccddeeff");
    const std::vector<std::pair<std::string_view, Result<Uuid>>> cases{
        {R"("00112233-4455-6677-8899-aabbccddeeff")", expected},
        {R"("00112233-4455-6677-8899-AABBCCDDEEFF")", expected},
        {R"("\u00300112233-4455-6677-8899-aabbccddeeff")", expected},
        {R"("abc")", std::unexpected(Error::LengthMismatch)},
        {R"("00112233-4455-6677-8899-aabbccddeef")", std::unexpected(Error::LengthMismatch)},
        {R"("00112233-4455-6677-8899-aabbccddeeff0")", std::unexpected(Error::LengthMismatch)},
        {R"("00112233-4455-6677-8899-aabbccddeefg")", std::unexpected(Error::InvalidCharacter)},
        {R"("00112233-4455-6677-8899-aabbcc-deeff")", std::unexpected(Error::InvalidCharacter)},
        {R"("00112233 4455-6677-8899-aabbccddeeff")", std::unexpected(Error::InvalidCharacter)},
        {"5", std::unexpected(Error::UnexpectedToken)},
        {"null", std::unexpected(Error::UnexpectedToken)},
        {"[48, 48]", std::unexpected(Error::UnexpectedToken)},
    };
    for (const auto& [text, result] : cases) {
        EXPECT_EQ(readJsonText(text, readJsonUuid), result) << text;
    }
}

// The same reader is fed texts that repeat, with other texts and failures between them. Each read
// must give exactly what a fresh parse would, so no earlier read may change a later result.
TEST(JsonValues, TheSameUuidTextAgainReadsTheSameAndOthersReadAfresh) {
    // A run of identifiers as a level names them: repeats, others between,
    // a faulty one, and one that would match a blank remembered text.
    const std::string nulls = [] {
        // One escaped NUL per character of a UUID text, so the string has the right length but
        // must be refused for its characters.
        std::string text;
        for (size_t i = 0; i < Uuid::textLength; ++i) {
            text += "\\u0000";
        }
        return text;
    }();
    const std::string a = "00112233-4455-6677-8899-aabbccddeeff";
    const std::string b = "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b";
    const std::string bad = "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4g";
    // Expected values come from Uuid::parse itself. bad differs from b only in its last character,
    // and nulls is read both first and again after valid reads.
    const std::vector<std::pair<std::string, Result<Uuid>>> reads{
        {nulls, std::unexpected(Error::InvalidCharacter)},
        {a, Uuid::parse(a)},
        {a, Uuid::parse(a)},
        {b, Uuid::parse(b)},
        {bad, std::unexpected(Error::InvalidCharacter)},
        {b, Uuid::parse(b)},
        {nulls, std::unexpected(Error::InvalidCharacter)},
        {a, Uuid::parse(a)},
    };
    for (const auto& [text, result] : reads) {
        EXPECT_EQ(readJsonText("\"" + text + "\"", readJsonUuid), result) << text;
    }
}

// A number is accepted if its value is whole and within 0 to 2^64-1, however it is spelled, so
// 70E-1 reads as 7. A value that is not whole gives InvalidNumber and a whole value out of range
// gives Overflow, so -1 and -1.0 overflow while -1.5 is InvalidNumber. The two 1.844...e19 texts
// differ by one in the last digit, which a double cannot tell apart, so the value must be judged
// from its digits. 1e-400 is a nonzero fraction rather than zero.
TEST(JsonValues, WholeNumbersByTheIntegerRules) {
    const std::vector<std::pair<std::string_view, Result<uint64_t>>> cases{
        {"7", 7u},
        {"0", 0u},
        {"-0", 0u},
        {"7.0", 7u},
        {"7e0", 7u},
        {"70E-1", 7u},
        {"18446744073709551615", std::numeric_limits<uint64_t>::max()},
        {"1.8446744073709551615e19", std::numeric_limits<uint64_t>::max()},
        {"7.5", std::unexpected(Error::InvalidNumber)},
        {"-1.5", std::unexpected(Error::InvalidNumber)},
        {"1e-400", std::unexpected(Error::InvalidNumber)},
        {"-1", std::unexpected(Error::Overflow)},
        {"-1.0", std::unexpected(Error::Overflow)},
        {"18446744073709551616", std::unexpected(Error::Overflow)},
        {"1.8446744073709551616e19", std::unexpected(Error::Overflow)},
        {"1e400", std::unexpected(Error::Overflow)},
        {"1e99999", std::unexpected(Error::Overflow)},
    };
    for (const auto& [number, result] : cases) {
        EXPECT_EQ(parseJsonU64(number), result) << number;
    }
}

// Each text must round to the nearest float. 1e-45 lies nearest the smallest subnormal. 1e-50 and
// the long zero-padded fraction round to zero instead of being refused.
TEST(JsonValues, FloatsAreTheNearestSinglePrecisionValue) {
    const std::vector<std::pair<std::string_view, float>> cases{
        {"1.5", 1.5f},
        {"0.1", 0.1f},
        {"-20", -20.0f},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"1e-45", std::numeric_limits<float>::denorm_min()},
        {"0.00000000000000000000000000000000000000000000000001", 0.0f},
    };
    for (const auto& [number, value] : cases) {
        EXPECT_EQ(parseJsonF32(number), value) << number;
    }
}

// std::from_chars is the reference conversion. Comparing bit patterns rather than values also
// checks the sign of zero for the negative-zero spellings and catches a result one unit off in the
// last place. 16777217 is 2^24 + 1, which a float cannot hold exactly, so it tests the rounding of
// whole numbers.
TEST(JsonValues, WholeNumbersGetTheBitsOfTheGeneralConversion) {
    for (const std::string_view number :
         {"0",         "-0",   "7",       "-16",     "1234567", "9999999", "-9999999",  "16777217",
          "123456789", "0.0",  "-0e0",    "24.0",    "-48.000", "-0.0",    "9999999.0", "12345678.0",
          "1.5",       "1.05", "100.010", "0.00001", "7.0e0",   "7.0e1"}) {
        float single = 0;
        double wide = 0;
        std::from_chars(number.data(), number.data() + number.size(), single);
        std::from_chars(number.data(), number.data() + number.size(), wide);
        // Asserting first keeps the dereferences below from reaching an empty Result.
        ASSERT_TRUE(parseJsonF32(number).has_value()) << number;
        EXPECT_EQ(std::bit_cast<uint32_t>(*parseJsonF32(number)), std::bit_cast<uint32_t>(single)) << number;
        EXPECT_EQ(std::bit_cast<uint64_t>(*parseJsonF64(number)), std::bit_cast<uint64_t>(wide)) << number;
    }
}

// No file can bring an infinity (or a NaN made from one) into the world.
TEST(JsonValues, NumbersPastTheTypesRangeAreRefused) {
    // 3.5e38 is just above the float maximum of 3.4028235e38, so it is refused rather than rounded
    // down to the maximum.
    for (const std::string_view number : {"1e39", "-1e39", "3.5e38", "1e999", "-1e99999"}) {
        EXPECT_EQ(parseJsonF32(number), std::unexpected(Error::Overflow)) << number;
    }
    for (const std::string_view number : {"1e309", "-1e999", "1e99999"}) {
        EXPECT_EQ(parseJsonF64(number), std::unexpected(Error::Overflow)) << number;
    }
    // A value past the float range still fits a double, the exact double maximum is accepted, and
    // an underflow far below the smallest double gives zero, not an error.
    EXPECT_EQ(parseJsonF64("1e38"), 1e38);
    EXPECT_EQ(parseJsonF64("1.7976931348623157e308"), std::numeric_limits<double>::max());
    EXPECT_EQ(parseJsonF64("1e-999"), 0.0);
}

// The second argument only selects, by its C++ type, which JSON type readJsonValue expects. Its
// starting value plays no part, so reading true with a false bool succeeds.
TEST(JsonValues, ValuesOfTheWrongTypeAreUnexpectedTokens) {
    const auto read = [](std::string_view text, auto value) {
        return readJsonText(text, [&](JsonReader& reader) { return readJsonValue(reader, value); });
    };
    EXPECT_EQ(read("true", false), Result<void>());
    EXPECT_EQ(read("false", true), Result<void>());
    // A quoted true, a number and null are all refused where a bool is wanted, so no conversion
    // between JSON types takes place.
    for (const std::string_view text : {"\"true\"", "1", "null"}) {
        EXPECT_EQ(read(text, false), std::unexpected(Error::UnexpectedToken)) << text;
    }
    EXPECT_EQ(read("\"1.5\"", 0.0f), std::unexpected(Error::UnexpectedToken));
    EXPECT_EQ(read("\"7\"", uint64_t{0}), std::unexpected(Error::UnexpectedToken));
    EXPECT_EQ(read("7", std::string()), std::unexpected(Error::UnexpectedToken));
}

} // namespace
} // namespace zvz
