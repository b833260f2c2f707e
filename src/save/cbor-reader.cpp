/*
 * Decodes single CBOR items from a cursor over the save bytes. Each read first peeks the initial
 * byte. On another kind of item it returns no match and consumes nothing. Otherwise it takes the
 * head through takeHead and cborReadArgument, which turn the low five bits into the item's value,
 * length or count. Every multi-byte argument or float is read most significant byte first, after a
 * check that it fits in the bytes left.
 */
#include "save/cbor-reader.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace zvz {
namespace {

// Reads `width` bytes, most significant first.
uint64_t takeBigEndian(CborCursor& cursor, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        // Bytes 0x01 0x2C give 0x12C, that is 300.
        value = (value << 8) | cursor.take();
    }
    return value;
}

// Consumes an initial byte the caller has looked at, and its argument.
Result<uint64_t> takeHead(CborCursor& cursor) {
    const uint8_t initial = cursor.take();
    return cborReadArgument(cursor, initial & 31);
}

} // namespace

Result<uint64_t> cborReadArgument(CborCursor& cursor, uint8_t additionalInformation) {
    // Values 0 to 23 are the argument itself, with no following bytes.
    if (additionalInformation < 24) {
        return additionalInformation;
    }
    if (additionalInformation > 27) {
        return std::unexpected(Error::InvalidPIntType);
    }
    // Values 24, 25, 26 and 27 select 1, 2, 4 and 8 following bytes; 26 gives 1 << 2 = 4.
    const size_t width = size_t{1} << (additionalInformation - 24);
    // takeBigEndian does no length check, so the width is checked here first.
    if (cursor.remaining < width) {
        return std::unexpected(Error::TooShort);
    }
    return takeBigEndian(cursor, width);
}

Result<std::optional<std::string_view>> cborReadString(CborCursor& cursor) {
    if (cursor.empty()) {
        return std::unexpected(Error::TooShort);
    }
    // The top three bits of the initial byte are the major type: 2 is a byte string and 3 a text
    // string.
    const uint8_t majorType = cursor.peek() >> 5;
    if (majorType != 2 && majorType != 3) {
        return std::nullopt;
    }
    const auto length = takeHead(cursor);
    if (!length) {
        return std::unexpected(length.error());
    }
    if (*length > cursor.remaining) {
        return std::unexpected(Error::TooShort);
    }
    // The view points into the input bytes and is valid only while they live.
    const std::string_view text(reinterpret_cast<const char*>(cursor.data), size_t(*length));
    cursor.skip(size_t(*length));
    return text;
}

Match<uint64_t> cborReadUnsigned(CborCursor& cursor, unsigned bits) {
    if (cursor.empty()) {
        return std::unexpected(Error::TooShort);
    }
    const uint8_t majorType = cursor.peek() >> 5;
    if (majorType != 0 && majorType != 1) {
        return std::nullopt;
    }
    const auto argument = takeHead(cursor);
    if (!argument) {
        return std::unexpected(argument.error());
    }
    // Major type 1 is a negative integer; it is refused only after its head is consumed.
    if (majorType == 1) {
        return std::unexpected(Error::IntegerTooSmall);
    }
    // Bits of 64 or more are special-cased because shifting a 64-bit one by 64 is undefined; for
    // 10 bits the largest value is 1023.
    const uint64_t largest = bits >= 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1;
    if (*argument > largest) {
        return std::unexpected(Error::IntegerTooLarge);
    }
    return *argument;
}

Match<uint16_t> cborReadU10(CborCursor& cursor) {
    const auto value = cborReadUnsigned(cursor, 10);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!*value) {
        return std::nullopt;
    }
    return uint16_t(**value);
}

Match<bool> cborReadBool(CborCursor& cursor) {
    if (cursor.empty()) {
        return std::unexpected(Error::TooShort);
    }
    const uint8_t byte = cursor.peek();
    // 0xF4 and 0xF5 are the CBOR simple values false and true.
    if (byte != 0xF4 && byte != 0xF5) {
        return std::nullopt;
    }
    cursor.skip(1);
    return byte == 0xF5;
}

double halfToDouble(uint16_t half) {
    const bool negative = (half & 0x8000) != 0;
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    double magnitude = 0;
    if (exponent == 0) {
        // Subnormals scale the mantissa alone by 2^-24, so 0x0001 is the smallest positive half.
        magnitude = std::ldexp(mantissa, -24);
    } else if (exponent == 31) {
        magnitude = mantissa == 0 ? std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::quiet_NaN();
    } else {
        // The implicit leading bit adds 1024 to the mantissa, and the bias of 15 plus 10 mantissa
        // bits gives 25: 0x3C00 has exponent 15 and mantissa 0, so 1024 × 2^-10 = 1.0.
        magnitude = std::ldexp(mantissa + 1024, exponent - 25);
    }
    return negative ? -magnitude : magnitude;
}

Result<double> cborReadFloat(CborCursor& cursor) {
    if (cursor.empty()) {
        return std::unexpected(Error::TooShort);
    }
    size_t width = 0;
    // 0xF9, 0xFA and 0xFB are the initial bytes of half, single and double floats.
    switch (cursor.peek()) {
    case 0xF9:
        width = 2;
        break;
    case 0xFA:
        width = 4;
        break;
    case 0xFB:
        width = 8;
        break;
    default:
        return std::unexpected(Error::InvalidFloatType);
    }
    cursor.skip(1);
    if (cursor.remaining < width) {
        return std::unexpected(Error::TooShort);
    }
    const uint64_t bits = takeBigEndian(cursor, width);
    switch (width) {
    case 2:
        return halfToDouble(uint16_t(bits));
    case 4:
        return double(std::bit_cast<float>(uint32_t(bits)));
    default:
        return std::bit_cast<double>(bits);
    }
}

Result<std::optional<uint64_t>> cborReadMapHead(CborCursor& cursor, bool allowNull) {
    if (cursor.empty()) {
        return std::unexpected(Error::TooShort);
    }
    // 0xF6 is CBOR null.
    if (allowNull && cursor.peek() == 0xF6) {
        cursor.skip(1);
        return std::nullopt;
    }
    if ((cursor.peek() >> 5) != 5) {
        return std::unexpected(Error::InvalidMapType);
    }
    return takeHead(cursor);
}

Result<bool> cborReadArrayHead(CborCursor& cursor, uint64_t count) {
    const auto announced = cborReadArrayLength(cursor);
    if (!announced) {
        return std::unexpected(announced.error());
    }
    // An empty optional compares unequal to any count, so null and a different count both give
    // false.
    return *announced == count;
}

Result<std::optional<uint64_t>> cborReadArrayLength(CborCursor& cursor) {
    if (cursor.empty()) {
        return std::unexpected(Error::TooShort);
    }
    if (cursor.peek() == 0xF6) {
        cursor.skip(1);
        return std::nullopt;
    }
    if ((cursor.peek() >> 5) != 4) {
        return std::unexpected(Error::InvalidArrayType);
    }
    return takeHead(cursor);
}

} // namespace zvz
