/*
 * Tests Uuid. It formats as 8-4-4-4-12 lower-case hex with the bytes in order, and parses that
 * form back in either case while rejecting anything else. It also turns random bytes into a
 * version 4 id, draws random ids through the registry's Io record, and logs a line when parsing
 * fails.
 */
#include "entity-world/random-source.hpp"
#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"

#include <gtest/gtest.h>
#include <set>

namespace zvz {
namespace {

Uuid countingUp() {
    Uuid uuid;
    for (size_t i = 0; i < 16; ++i) {
        // Byte i is i * 0x11, so each byte repeats its own hex digit: 00, 11, and so on up to ff.
        uuid.bytes[i] = static_cast<uint8_t>(i * 0x11);
    }
    return uuid;
}

TEST(Uuid, FormatsBytesInOrderWithDashes) {
    EXPECT_EQ(countingUp().toString(), "00112233-4455-6677-8899-aabbccddeeff");
    Uuid small;
    small.bytes[15] = 0x05;
    EXPECT_EQ(small.toString(), "00000000-0000-0000-0000-000000000005");
    EXPECT_EQ(fmt::format("{}", countingUp()), "00112233-4455-6677-8899-aabbccddeeff");
}

TEST(Uuid, ParseIsTheInverseOfFormatAndIgnoresCase) {
    EXPECT_EQ(Uuid::parse("00112233-4455-6677-8899-aabbccddeeff"), countingUp());
    EXPECT_EQ(Uuid::parse("00112233-4455-6677-8899-AABBCCDDEEFF"), countingUp());
    EXPECT_EQ(Uuid::parse("00000000-0000-0000-0000-000000000000"), Uuid{});
}

TEST(Uuid, ParseRejectsWrongShapesAndDigits) {
    // Text of the wrong length or with dashes out of place is MalformedUrn even when it also holds
    // a bad digit, as the 0g case shows. Only a text of the right shape reports InvalidHexChar.
    const std::vector<std::pair<std::string_view, Error>> cases{
        {"00112233445566778899aabbccddeeff", Error::MalformedUrn},
        {"{00112233-4455-6677-8899-aabbccddeeff}", Error::MalformedUrn},
        {"urn:uuid:00112233-4455-6677-8899-aabbccddeeff", Error::MalformedUrn},
        {"00112233-4455-6677-8899-aabbcc-deeff", Error::MalformedUrn},
        {"0g112233-4455-6677-8899-aabbcc-deeff", Error::MalformedUrn},
        {"0011223-44555-6677-8899-aabbccddeeff", Error::MalformedUrn},
        {"", Error::MalformedUrn},
        {"00112233-4455-6677-8899-aabbccddeefg", Error::InvalidHexChar},
        {"0011 233-4455-6677-8899-aabbccddeeff", Error::InvalidHexChar},
    };
    for (const auto& [text, error] : cases) {
        const auto parsed = Uuid::parse(text);
        ASSERT_FALSE(parsed.has_value()) << text;
        EXPECT_EQ(parsed.error(), error) << text;
    }
}

TEST(Uuid, RandomBytesBecomeVersion4) {
    std::array<uint8_t, 16> ones;
    ones.fill(0xFF);
    for (const auto& bytes : {std::array<uint8_t, 16>{}, ones}) {
        const std::string text = Uuid::fromRandomBytes(bytes).toString();
        // Whatever the input bytes, character 14 is the version digit 4 and character 19 the
        // variant, one of 8, 9, a or b.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string_view("89ab").find(text[19]), std::string_view::npos);
    }
}

TEST(Uuid, RandomIdsComeFromTheIoRecord) {
    Registry registry;
    registry.setContext(Io{});
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        // Each id must also survive a parse-and-format round trip, and all 64 must differ.
        const std::string text = Uuid::random(registry).toString();
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string_view("89ab").find(text[19]), std::string_view::npos) << text;
        EXPECT_EQ(Uuid::parse(text)->toString(), text);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(Uuid, RandomWithoutTheIoRecordIsFatal) {
    Registry registry;
    // Uuid::random needs the Io context record; without it the call panics with exit status 3.
    EXPECT_EXIT(Uuid::random(registry), testing::ExitedWithCode(3), "panic: reached unreachable code");
}

TEST(Uuid, ParseFailureLine) {
    testing::internal::CaptureStderr();
    logUuidParseFailed("nope", Error::MalformedUrn);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "error: Could not deserialize UUID \"nope\": error.MalformedUrn\n");
}

} // namespace
} // namespace zvz
