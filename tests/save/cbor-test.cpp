/*
 * Checks the CBOR writer and reader against exact bytes. Writing goes through a CborWriter that
 * buffers into a ByteSink: written runs a lambda against a MemorySink and flushes it, and
 * RefusingSink makes a hand-over fail to show that the writer keeps its first error. Reading uses
 * a CborCursor over a byte span; each read function returns an Error on short or malformed input.
 * Several also return an empty optional when the next item is of another kind, and cborReadString
 * leaves such an item unread.
 */
#include "save/cbor-reader.hpp"
#include "save/cbor-writer.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace zvz {
namespace {

using Bytes = std::vector<uint8_t>;

// Flushes before copying the data, since the writer holds bytes in its buffer until a hand-over; a
// failed flush fails the test but still returns what arrived.
template <class Write> Bytes written(Write&& write) {
    MemorySink sink;
    CborWriter writer(sink);
    write(writer);
    EXPECT_TRUE(writer.flush().has_value());
    return sink.data;
}

// A head is one byte with the major type in its top three bits; arguments 0 to 23 fit in its low
// five bits, larger ones follow in 1, 2, 4 or 8 big-endian bytes, the fewest that hold the value.
TEST(CborWriteTest, WritesEachHeadInItsShortestForm) {
    struct Case {
        uint8_t majorType;
        uint64_t argument;
        Bytes expected;
    };
    // The cases sit on both sides of each width change: 23 stays in the head, 24 needs one more
    // byte, 256 two, 65536 four and 2^32 eight.
    const Case cases[] = {
        {0, 0, {0x00}},
        {0, 23, {0x17}},
        {0, 24, {0x18, 0x18}},
        {0, 255, {0x18, 0xFF}},
        {0, 256, {0x19, 0x01, 0x00}},
        {0, 1023, {0x19, 0x03, 0xFF}},
        {0, 65535, {0x19, 0xFF, 0xFF}},
        {0, 65536, {0x1A, 0x00, 0x01, 0x00, 0x00}},
        {0, 0xFFFFFFFF, {0x1A, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0, 0x100000000, {0x1B, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {3, 36, {0x78, 0x24}},
        {4, 2, {0x82}},
        {5, 4, {0xA4}},
    };
    for (const Case& c : cases) {
        // The argument is streamed into the failure message to tell the cases apart.
        EXPECT_EQ(written([&](CborWriter& w) { cborWriteHead(w, c.majorType, c.argument); }), c.expected)
            << c.argument;
    }
}

TEST(CborWriteTest, WritesSimpleValuesTextsUuidsAndDoubles) {
    EXPECT_EQ(written([](CborWriter& w) {
                  cborWriteBool(w, false);
                  cborWriteBool(w, true);
                  cborWriteSimple(w, cborNull);
              }),
              (Bytes{0xF4, 0xF5, 0xF6}));
    EXPECT_EQ(written([](CborWriter& w) { cborWriteText(w, "max"); }), (Bytes{0x63, 'm', 'a', 'x'}));
    // 12.5 is written in the full 8-byte form, though the reader test below also decodes it from
    // the 4-byte form.
    EXPECT_EQ(written([](CborWriter& w) { cborWriteDouble(w, 12.5); }),
              (Bytes{0xFB, 0x40, 0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

    const Uuid id = Uuid::parse("0BADC0DE-0000-4000-8000-00000000000A").value();
    const Bytes uuid = written([&](CborWriter& w) { cborWriteUuid(w, id); });
    // The uuid is written as 36 characters of text; a length over 23 needs a two-byte head, so 38
    // bytes in all, and the uppercase input comes out lowercase.
    ASSERT_EQ(uuid.size(), 38u);
    EXPECT_EQ(uuid[0], 0x78);
    EXPECT_EQ(uuid[1], 0x24);
    EXPECT_EQ(std::string(uuid.begin() + 2, uuid.end()), "0badc0de-0000-4000-8000-00000000000a");
}

// A sink that refuses every hand-over after the first `accepted` ones.
class RefusingSink final : public ByteSink {
  public:
    explicit RefusingSink(int accepted) : accepted_(accepted) {}
    Result<void> write(std::span<const uint8_t> bytes) override {
        // Post-decrement: with accepted 1 the first call sees 1 and passes, the second sees 0 and
        // fails, and so does every call after it.
        if (accepted_-- <= 0) {
            return std::unexpected(Error::WriteFailed);
        }
        // Counts only bytes from accepted hand-overs.
        received += bytes.size();
        return {};
    }
    size_t received = 0;

  private:
    int accepted_;
};

TEST(CborWriteTest, HandsOverFullBuffersAndKeepsTheFirstFailure) {
    RefusingSink sink(1);
    CborWriter writer(sink);
    const Bytes block(CborWriter::bufferSize, 0x00);
    // Exactly filling the buffer does not hand it over; the next byte that needs room does.
    EXPECT_TRUE(writer.put(block).has_value()); // fills the buffer, hands over nothing yet
    EXPECT_TRUE(writer.put(uint8_t{1}).has_value());
    // The one extra byte stays in the buffer; only the full first buffer reached the sink.
    EXPECT_EQ(sink.received, CborWriter::bufferSize);
    // Filling the buffer again needs the second hand-over, which fails.
    EXPECT_EQ(writer.put(block).error(), Error::WriteFailed);
    // After the failure every later write and the flush report the same error, and the sink
    // receives nothing more.
    EXPECT_EQ(cborWriteText(writer, "more").error(), Error::WriteFailed);
    EXPECT_EQ(writer.flush().error(), Error::WriteFailed);
    EXPECT_EQ(sink.received, CborWriter::bufferSize);
}

// The span borrows the vector, so the bytes must outlive the cursor.
CborCursor cursorOver(const Bytes& bytes) {
    return CborCursor(std::span(bytes));
}

TEST(CborReadTest, ReadsArgumentsOfEveryWidthAndRefusesReservedOnes) {
    struct Case {
        Bytes input;
        Result<uint64_t> expected;
    };
    // Low values 28 to 31 name no argument width and are refused; a width longer than the bytes
    // left gives TooShort.
    const Case cases[] = {
        {{0x17}, 23},
        {{0x18, 0x18}, 24},
        {{0x19, 0x03, 0xFF}, 1023},
        {{0x1A, 0x00, 0x01, 0x00, 0x00}, 65536},
        {{0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, std::numeric_limits<uint64_t>::max()},
        {{0x19, 0x03}, std::unexpected(Error::TooShort)},
        {{0x1B, 0x00}, std::unexpected(Error::TooShort)},
        {{0x1C}, std::unexpected(Error::InvalidPIntType)},
        {{0x1D}, std::unexpected(Error::InvalidPIntType)},
        {{0x1E}, std::unexpected(Error::InvalidPIntType)},
        {{0x1F}, std::unexpected(Error::InvalidPIntType)},
    };
    for (const Case& c : cases) {
        CborCursor cursor = cursorOver(c.input);
        // take consumes the initial byte, and only its low five bits are passed on.
        const uint8_t initial = cursor.take();
        EXPECT_EQ(cborReadArgument(cursor, initial & 31), c.expected) << int(initial);
    }
}

TEST(CborReadTest, ReadsByteAndTextStringsAlikeAndLeavesOtherItems) {
    {
        const Bytes input{0x43, 'm', 'a', 'x', 0x63, 'm', 'a', 'x'};
        CborCursor cursor = cursorOver(input);
        // A byte string and a text string with the same content read back as the same string.
        EXPECT_EQ(cborReadString(cursor).value(), "max");
        EXPECT_EQ(cborReadString(cursor).value(), "max");
        EXPECT_TRUE(cursor.empty());
    }
    {
        const Bytes input{0x05};
        CborCursor cursor = cursorOver(input);
        EXPECT_EQ(cborReadString(cursor).value(), std::nullopt);
        // An integer is not a string: the result is empty and the cursor has not moved past it.
        EXPECT_EQ(cursor.remaining, 1u);
    }
    // Indefinite-length byte and text strings are refused.
    const Bytes failures[][1] = {{{0x7F}}, {{0x5F}}};
    for (const auto& input : failures) {
        CborCursor cursor = cursorOver(input[0]);
        EXPECT_EQ(cborReadString(cursor).error(), Error::InvalidPIntType);
    }
    const Bytes shortInputs[] = {
        {}, {0x63, 'm', 'a'}, {0x7B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}};
    for (const Bytes& input : shortInputs) {
        CborCursor cursor = cursorOver(input);
        EXPECT_EQ(cborReadString(cursor).error(), Error::TooShort);
    }
}

TEST(CborReadTest, ReadsTenBitValuesAndRefusesWhatDoesNotFit) {
    struct Case {
        Bytes input;
        Match<uint16_t> expected;
    };
    // Ten bits allow 0 to 1023, so 1024 is too large, a negative integer is too small, and items
    // of other kinds give an empty result.
    const Case cases[] = {
        {{0x00}, uint16_t{0}},
        {{0x19, 0x03, 0xFF}, uint16_t{1023}},
        {{0x19, 0x04, 0x00}, std::unexpected(Error::IntegerTooLarge)},
        {{0x20}, std::unexpected(Error::IntegerTooSmall)},
        {{0x3C}, std::unexpected(Error::InvalidPIntType)},
        {{0x39, 0x01}, std::unexpected(Error::TooShort)},
        {{}, std::unexpected(Error::TooShort)},
        {{0xF5}, std::nullopt},
        {{0x61, 'a'}, std::nullopt},
    };
    for (const Case& c : cases) {
        CborCursor cursor = cursorOver(c.input);
        EXPECT_EQ(cborReadU10(cursor), c.expected);
    }
    const Bytes just32{0x1A, 0xFF, 0xFF, 0xFF, 0xFF};
    CborCursor fits = cursorOver(just32);
    // cborReadUnsigned takes the bit width allowed, so 2^32 - 1 fits in 32 bits and 2^32 does not.
    EXPECT_EQ(cborReadUnsigned(fits, 32).value(), 0xFFFFFFFFu);
    const Bytes above32{0x1B, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    CborCursor tooLarge = cursorOver(above32);
    EXPECT_EQ(cborReadUnsigned(tooLarge, 32).error(), Error::IntegerTooLarge);
}

TEST(CborReadTest, ReadsBooleans) {
    const Bytes input{0xF4, 0xF5, 0x01};
    CborCursor cursor = cursorOver(input);
    EXPECT_EQ(cborReadBool(cursor).value(), false);
    EXPECT_EQ(cborReadBool(cursor).value(), true);
    // An integer is not a boolean, so the third read gives an empty result.
    EXPECT_EQ(cborReadBool(cursor).value(), std::nullopt);
    const Bytes empty;
    CborCursor none = cursorOver(empty);
    EXPECT_EQ(cborReadBool(none).error(), Error::TooShort);
}

TEST(CborReadTest, WidensEveryFloatWidthToDouble) {
    struct Case {
        Bytes input;
        double expected;
    };
    // Half-precision values cover the largest finite one, the smallest subnormal and infinities,
    // all widened exactly to double.
    const Case cases[] = {
        {{0xF9, 0x3C, 0x00}, 1.0},
        {{0xF9, 0xC0, 0x00}, -2.0},
        {{0xF9, 0x7B, 0xFF}, 65504.0},
        {{0xF9, 0x00, 0x01}, std::ldexp(1.0, -24)},
        {{0xF9, 0x03, 0xFF}, std::ldexp(1023.0, -24)},
        {{0xF9, 0x7C, 0x00}, std::numeric_limits<double>::infinity()},
        {{0xF9, 0xFC, 0x00}, -std::numeric_limits<double>::infinity()},
        {{0xFA, 0x41, 0x48, 0x00, 0x00}, 12.5},
        {{0xFB, 0x40, 0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 12.5},
    };
    for (const Case& c : cases) {
        CborCursor cursor = cursorOver(c.input);
        EXPECT_EQ(cborReadFloat(cursor).value(), c.expected);
        EXPECT_TRUE(cursor.empty());
    }
    const Bytes nan{0xF9, 0x7E, 0x00};
    CborCursor nanCursor = cursorOver(nan);
    // NaN never compares equal to itself, so it is checked with isnan.
    EXPECT_TRUE(std::isnan(cborReadFloat(nanCursor).value()));

    // Integers and null are not floats; a float head without all its bytes, or no byte at all, is
    // too short.
    const Bytes failures[] = {{0x01}, {0xF6}, {0xF9, 0x3C}, {0xFB, 0x40}, {}};
    const Error expected[] = {Error::InvalidFloatType, Error::InvalidFloatType, Error::TooShort,
                              Error::TooShort, Error::TooShort};
    for (size_t i = 0; i < std::size(failures); ++i) {
        CborCursor cursor = cursorOver(failures[i]);
        EXPECT_EQ(cborReadFloat(cursor).error(), expected[i]) << i;
    }
}

TEST(CborReadTest, ReadsMapAndArrayHeads) {
    const Bytes map{0xA4};
    CborCursor mapCursor = cursorOver(map);
    // The argument is whether null is accepted in place of a map.
    EXPECT_EQ(cborReadMapHead(mapCursor, false).value(), 4u);

    const Bytes null{0xF6};
    CborCursor nullAllowed = cursorOver(null);
    EXPECT_EQ(cborReadMapHead(nullAllowed, true).value(), std::nullopt);
    CborCursor nullRefused = cursorOver(null);
    EXPECT_EQ(cborReadMapHead(nullRefused, false).error(), Error::InvalidMapType);

    const Bytes indefinite{0xBF};
    CborCursor indefiniteCursor = cursorOver(indefinite);
    // An indefinite-length map is refused even when null is allowed.
    EXPECT_EQ(cborReadMapHead(indefiniteCursor, true).error(), Error::InvalidPIntType);

    const Bytes array{0x82};
    CborCursor two = cursorOver(array);
    // cborReadArrayHead reports whether the array has exactly the given count; a wrong count or
    // null gives false, and a map is an error.
    EXPECT_EQ(cborReadArrayHead(two, 2).value(), true);
    CborCursor wrongCount = cursorOver(array);
    EXPECT_EQ(cborReadArrayHead(wrongCount, 1).value(), false);
    CborCursor nullArray = cursorOver(null);
    EXPECT_EQ(cborReadArrayHead(nullArray, 1).value(), false);
    CborCursor notArray = cursorOver(map);
    EXPECT_EQ(cborReadArrayHead(notArray, 1).error(), Error::InvalidArrayType);
}

} // namespace
} // namespace zvz
