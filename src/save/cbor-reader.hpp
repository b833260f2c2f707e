// The reading half of the save file's CBOR subset. A typed read gives an
// error, no match (the input holds a well-formed item of another kind) or
// the value: `Match<T>` is an error or an optional value, empty for no match.
// Any failure or no match ends the decoding of the whole file, so where the
// cursor stands afterwards does not matter.
//
// Lengths and counts are compared with the bytes left, never added to a
// pointer, so no announced length can reach past the input.
#pragma once

#include "platform/error.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zvz {

template <class T> using Match = Result<std::optional<T>>;

// The unread rest of the input.
struct CborCursor {
    const uint8_t* data = nullptr;
    size_t remaining = 0;

    explicit CborCursor(std::span<const uint8_t> bytes) : data(bytes.data()), remaining(bytes.size()) {}

    bool empty() const { return remaining == 0; }
    uint8_t peek() const { return *data; }
    void skip(size_t count) {
        data += count;
        remaining -= count;
    }
    uint8_t take() {
        const uint8_t byte = *data;
        skip(1);
        return byte;
    }
};

// The argument of a head whose initial byte the caller has consumed;
// `additionalInformation` is that byte's low five bits. 28 to 31 are refused
// with InvalidPIntType, indefinite lengths among them.
Result<uint64_t> cborReadArgument(CborCursor& cursor, uint8_t additionalInformation);

// A byte string or text string, taken alike and without a UTF-8 test: its
// bytes where they lie in the input. Not a string: empty, nothing consumed.
Result<std::optional<std::string_view>> cborReadString(CborCursor& cursor);

// An unsigned integer of at most `bits` bits (10, 32 or 64): IntegerTooLarge
// above that, IntegerTooSmall for a negative integer.
Match<uint64_t> cborReadUnsigned(CborCursor& cursor, unsigned bits);
Match<uint16_t> cborReadU10(CborCursor& cursor);

Match<bool> cborReadBool(CborCursor& cursor);

// A double, single or half-precision float, widened to double; any other
// item is InvalidFloatType.
Result<double> cborReadFloat(CborCursor& cursor);

// A map head's entry count. With `allowNull`, null reads as an empty
// optional; any other item is InvalidMapType.
Result<std::optional<uint64_t>> cborReadMapHead(CborCursor& cursor, bool allowNull);

// The head of an array of exactly `count` elements: null and another count
// are no match, any other item InvalidArrayType. True when it matched.
Result<bool> cborReadArrayHead(CborCursor& cursor, uint64_t count);

// An array head's element count. Null reads as an empty optional; any other
// item is InvalidArrayType.
Result<std::optional<uint64_t>> cborReadArrayLength(CborCursor& cursor);

// A half-precision float widened to double: subnormals, infinities and NaN included.
double halfToDouble(uint16_t half);

} // namespace zvz
