#include "scene/common-tile.hpp"

#include "assets/json-values.hpp"

#include <cstdint>
#include <cstring>

namespace zvz {
namespace {

// A forward scan over the bytes; each step either matches and moves on or
// fails and leaves the scan where it stopped.
class TileScan {
  public:
    explicit TileScan(std::string_view bytes) : begin_(bytes.data()), at_(begin_), end_(at_ + bytes.size()) {}

    size_t taken() const { return static_cast<size_t>(at_ - begin_); }

    // `token` after any white space. Its length is known where it is
    // written, so the comparison is made in line.
    template <size_t size> bool token(const char (&token)[size]) {
        constexpr size_t length = size - 1;
        skipWhiteSpace();
        if (static_cast<size_t>(end_ - at_) < length || std::memcmp(at_, token, length) != 0) {
            return false;
        }
        at_ += length;
        return true;
    }

    // A string of exactly the length of an identifier's text. Its bytes
    // are not checked here: an identifier's text is hexadecimal digits and
    // dashes, so when it parses, no byte of it needed decoding.
    bool idText(std::string_view& text) {
        if (!token("\"") || static_cast<size_t>(end_ - at_) <= Uuid::textLength ||
            at_[Uuid::textLength] != '"') {
            return false;
        }
        text = std::string_view(at_, Uuid::textLength);
        at_ += Uuid::textLength + 1;
        return true;
    }

    // -?(0|[1-9][0-9]*) of at most seven digits, followed by a byte that
    // ends the number: every float holds its value exactly.
    bool smallWholeNumber(float& value) {
        skipWhiteSpace();
        const bool negative = at_ < end_ && *at_ == '-';
        const char* const first = at_ + (negative ? 1 : 0);
        const char* digit = first;
        int32_t magnitude = 0;
        while (digit < end_ && digit - first < 8 && *digit >= '0' && *digit <= '9') {
            magnitude = magnitude * 10 + (*digit - '0');
            ++digit;
        }
        const auto count = digit - first;
        if (count == 0 || count > 7 || (*first == '0' && count > 1) || digit == end_ || *digit == '.' ||
            *digit == 'e' || *digit == 'E') {
            return false;
        }
        const auto whole = static_cast<float>(magnitude);
        value = negative ? -whole : whole;
        at_ = digit;
        return true;
    }

  private:
    // Most tokens follow the one before directly or after a single space.
    void skipWhiteSpace() {
        while (at_ < end_ && static_cast<unsigned char>(*at_) <= ' ' &&
               (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
            ++at_;
        }
    }

    const char* begin_;
    const char* at_;
    const char* end_;
};

bool readSource(TileScan& scan, TileSource& source) {
    std::string_view idText;
    if (!scan.token("{") || !scan.token("\"tileset\"") || !scan.token(":") || !scan.idText(idText)) {
        return false;
    }
    const Result<Uuid> tileset = parseJsonUuid(idText);
    if (!tileset) {
        return false;
    }
    source.tileset = *tileset;
    return scan.token(",") && scan.token("\"gridPosition\"") && scan.token(":") && scan.token("[") &&
           scan.smallWholeNumber(source.gridPosition.x) && scan.token(",") &&
           scan.smallWholeNumber(source.gridPosition.y) && scan.token("]") && scan.token("}");
}

} // namespace

size_t readCommonTile(std::string_view bytes, Tile& tile) {
    TileScan scan(bytes);
    if (!scan.token("{") || !scan.token("\"source\"") || !scan.token(":")) {
        return 0;
    }
    Tile read;
    if (!scan.token("null")) {
        TileSource source;
        if (!readSource(scan, source)) {
            return 0;
        }
        read.source = source;
    }
    if (!scan.token(",") || !scan.token("\"isSolid\"") || !scan.token(":")) {
        return 0;
    }
    if (scan.token("true")) {
        read.isSolid = true;
    } else if (!scan.token("false")) {
        return 0;
    }
    if (!scan.token("}")) {
        return 0;
    }
    tile = read;
    return scan.taken();
}

} // namespace zvz
