#include "assets/json-reader.hpp"

#include "entity-world/uuid.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zvz {
namespace {

// One test of a bit mask instead of four comparisons; -1 (the end) is none.
bool isWhiteSpace(int c) {
    constexpr uint64_t whiteSpace =
        (uint64_t{1} << ' ') | (uint64_t{1} << '\t') | (uint64_t{1} << '\n') | (uint64_t{1} << '\r');
    return static_cast<unsigned>(c) <= ' ' && ((whiteSpace >> c) & 1) != 0;
}

#if !defined(__SSE2__)
// The high bit of each of eight bytes that is not a space. Each byte is
// tested on its own, with no carry or borrow between bytes, so every flag is exact.
uint64_t notSpaces(uint64_t bytes) {
    constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7F;
    constexpr uint64_t highs = 0x8080808080808080;
    const uint64_t differences = bytes ^ 0x2020202020202020;
    return (((differences & lows) + lows) | differences) & highs;
}
#endif

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// The token a value beginning with a byte begins; `end` for a byte that
// begins none. One load instead of a jump through a table on the byte,
// which the processor's predictor misses from token to token.
constexpr std::array<JsonToken, 256> valueStarts = [] {
    std::array<JsonToken, 256> starts{};
    starts.fill(JsonToken::end);
    starts['{'] = JsonToken::objectBegin;
    starts['['] = JsonToken::arrayBegin;
    starts['"'] = JsonToken::string;
    starts['t'] = JsonToken::trueValue;
    starts['f'] = JsonToken::falseValue;
    starts['n'] = JsonToken::null;
    starts['-'] = JsonToken::number;
    for (char digit = '0'; digit <= '9'; ++digit) {
        starts[static_cast<unsigned char>(digit)] = JsonToken::number;
    }
    return starts;
}();

// Whether `token` is one of `tokens`: a test of one bit, which the compiler
// keeps as a branch of its own rather than folding a chain of comparisons
// into a jump table.
constexpr bool isOneOf(JsonToken token, std::initializer_list<JsonToken> tokens) {
    uint32_t mask = 0;
    for (const JsonToken t : tokens) {
        mask |= uint32_t{1} << static_cast<unsigned>(t);
    }
    return ((mask >> static_cast<unsigned>(token)) & 1) != 0;
}

void appendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// What the bytes after a UTF-8 lead byte must look like: how many follow and
// the range of the first of them (which rules out overlong forms, surrogates
// and code points above U+10FFFF). No follower count means an invalid lead.
struct Utf8Lead {
    int followers = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
};

Utf8Lead utf8Lead(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) {
        return {1, 0x80, 0xBF};
    }
    if (c == 0xE0) {
        return {2, 0xA0, 0xBF};
    }
    if (c == 0xED) {
        return {2, 0x80, 0x9F};
    }
    if (c >= 0xE1 && c <= 0xEF) {
        return {2, 0x80, 0xBF};
    }
    if (c == 0xF0) {
        return {3, 0x90, 0xBF};
    }
    if (c >= 0xF1 && c <= 0xF3) {
        return {3, 0x80, 0xBF};
    }
    if (c == 0xF4) {
        return {3, 0x80, 0x8F};
    }
    return {};
}

} // namespace

Result<size_t> JsonTextSource::read(std::span<char> into) {
    const size_t count = std::min(into.size(), text_.size());
    std::memcpy(into.data(), text_.data(), count);
    text_.remove_prefix(count);
    return count;
}

int JsonReader::refill() {
    if (sourceEnded_) {
        return -1;
    }
    // The last string or number may lie in the chunk about to be replaced.
    const auto at = reinterpret_cast<uintptr_t>(view_.data());
    if (at >= reinterpret_cast<uintptr_t>(buffer_) &&
        at < reinterpret_cast<uintptr_t>(buffer_ + jsonChunkSize)) {
        text_.assign(view_);
        view_ = text_;
    }
    // A read of nothing leaves the buffer as it was: at the end of the input
    // the reader keeps its last chunk, with the cursor at its end.
    const Result<size_t> read = source_.read({buffer_, jsonChunkSize});
    if (!read) {
        sourceEnded_ = true;
        sourceFailed_ = true;
        sourceError_ = read.error();
        return -1;
    }
    if (*read == 0) {
        sourceEnded_ = true;
        return -1;
    }
    sourceEnded_ = *read < jsonChunkSize;
    length_ = *read;
    cursor_ = 0;
    return static_cast<unsigned char>(buffer_[0]);
}

int JsonReader::skipWhiteSpace() {
    while (true) {
#if defined(__SSE2__)
        // Sixteen bytes at a time, every kind of white space at once: a line
        // break and the next line's indentation mostly end within two blocks.
        while (length_ - cursor_ >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer_ + cursor_));
            const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                                                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
                                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
            const auto others = ~static_cast<unsigned>(_mm_movemask_epi8(spaces)) & 0xFFFFu;
            if (others != 0) {
                cursor_ += static_cast<size_t>(std::countr_zero(others));
                return static_cast<unsigned char>(buffer_[cursor_]);
            }
            cursor_ += 16;
        }
#else
        // An editor's indentation is runs of spaces: eight bytes at a time,
        // up to the first byte that is not a space, which ends the run
        // unless it is another kind of white space.
        if constexpr (std::endian::native == std::endian::little) {
            while (length_ - cursor_ >= 8) {
                uint64_t bytes = 0;
                std::memcpy(&bytes, buffer_ + cursor_, sizeof bytes);
                const uint64_t ends = notSpaces(bytes);
                if (ends == 0) {
                    cursor_ += 8;
                    continue;
                }
                cursor_ += static_cast<size_t>(std::countr_zero(ends) / 8);
                if (const int c = static_cast<unsigned char>(buffer_[cursor_]); !isWhiteSpace(c)) {
                    return c;
                }
                ++cursor_;
            }
        }
#endif
        while (cursor_ < length_ && isWhiteSpace(static_cast<unsigned char>(buffer_[cursor_]))) {
            ++cursor_;
        }
        if (cursor_ < length_) {
            return static_cast<unsigned char>(buffer_[cursor_]);
        }
        if (const int c = refill(); !isWhiteSpace(c)) {
            return c;
        }
    }
}

Error JsonReader::endError() const {
    return sourceFailed_ ? sourceError_ : Error::UnexpectedEndOfInput;
}

void JsonReader::afterValue() {
    expect_ = depth_ == 0 ? Expect::documentEnd : Expect::separatorOrEnd;
}

[[gnu::always_inline]] inline int JsonReader::significantByte() {
    // Most tokens follow their separator directly or after one space.
    int c = cursor_ < length_ ? static_cast<unsigned char>(buffer_[cursor_]) : -1;
    if (c == ' ' && cursor_ + 1 < length_) {
        ++cursor_;
        c = static_cast<unsigned char>(buffer_[cursor_]);
    }
    if (c < 0 || isWhiteSpace(c)) {
        c = skipWhiteSpace();
    }
    return c;
}

Result<JsonToken> JsonReader::peekAhead() {
    const auto found = [this](JsonToken token) -> Result<JsonToken> {
        peeked_ = true;
        peekedToken_ = token;
        return token;
    };
    const auto failAt = [this](int c) -> Result<JsonToken> {
        return std::unexpected(c < 0 ? endError() : Error::SyntaxError);
    };
    // Straight through, at most one separator and then the token, tested in
    // the order of how often they come: a jump through a table on the state
    // is missed by the predictor from token to token.
    int c = significantByte();
    if (expect_ == Expect::separatorOrEnd) {
        const bool inObject = containers_[depth_ - 1] == '{';
        if (c != ',') {
            if (c == (inObject ? '}' : ']')) {
                return found(inObject ? JsonToken::objectEnd : JsonToken::arrayEnd);
            }
            return failAt(c);
        }
        ++cursor_;
        expect_ = inObject ? Expect::key : Expect::value;
        c = significantByte();
    } else if (expect_ == Expect::colon) {
        if (c != ':') {
            return failAt(c);
        }
        ++cursor_;
        expect_ = Expect::value;
        c = significantByte();
    }
    if (expect_ == Expect::key || expect_ == Expect::keyOrObjectEnd) {
        if (c == '"') {
            return found(JsonToken::string);
        }
        if (c == '}' && expect_ == Expect::keyOrObjectEnd) {
            return found(JsonToken::objectEnd);
        }
        return failAt(c);
    }
    if (expect_ != Expect::documentEnd) {
        if (c >= 0) {
            if (const JsonToken token = valueStarts[static_cast<size_t>(c)]; token != JsonToken::end) {
                return found(token);
            }
            if (c == ']' && expect_ == Expect::valueOrArrayEnd) {
                return found(JsonToken::arrayEnd);
            }
        }
        return failAt(c);
    }
    if (c >= 0) {
        return std::unexpected(Error::SyntaxError);
    }
    if (sourceFailed_) {
        return std::unexpected(sourceError_);
    }
    return found(JsonToken::end);
}

Result<JsonToken> JsonReader::next() {
    const Result<JsonToken> token = peek();
    if (!token) {
        return token;
    }
    return take(*token);
}

Result<JsonToken> JsonReader::take(JsonToken token) {
    if (token == JsonToken::end) {
        return token;
    }
    peeked_ = false;
    // A literal that lies whole in the chunk is compared in one go; anything
    // else is taken byte by byte, which stops where it goes wrong.
    const auto literal = [this](std::string_view word) -> Result<void> {
        if (length_ - cursor_ >= word.size() &&
            std::memcmp(buffer_ + cursor_, word.data(), word.size()) == 0) {
            cursor_ += word.size();
            return {};
        }
        return takeLiteral(word);
    };
    // Tested in the order of how often they come, one branch each: a jump
    // through a table on the token is missed by the predictor from token to token.
    Result<void> taken;
    if (token == JsonToken::string) {
        const bool isKey = expect_ == Expect::key || expect_ == Expect::keyOrObjectEnd;
        taken = takeString(jsonMaxValueLength);
        if (taken && isKey) {
            expect_ = Expect::colon;
            return token;
        }
    } else if (isOneOf(token, {JsonToken::objectBegin, JsonToken::arrayBegin})) {
        if (depth_ == jsonMaxNesting) {
            peeked_ = true;
            return std::unexpected(Error::NestingTooDeep);
        }
        containers_[depth_++] = buffer_[cursor_];
        ++cursor_;
        expect_ = token == JsonToken::objectBegin ? Expect::keyOrObjectEnd : Expect::valueOrArrayEnd;
        return token;
    } else if (isOneOf(token, {JsonToken::objectEnd, JsonToken::arrayEnd})) {
        ++cursor_;
        --depth_;
        afterValue();
        return token;
    } else if (token == JsonToken::number) {
        taken = takeNumber();
    } else {
        taken = literal(token == JsonToken::trueValue    ? "true"
                        : token == JsonToken::falseValue ? "false"
                                                         : "null");
    }
    if (!taken) {
        return std::unexpected(taken.error());
    }
    afterValue();
    return token;
}

Result<std::string_view> JsonReader::nextString(size_t maxLength) {
    const Result<JsonToken> token = peek();
    if (!token) {
        return std::unexpected(token.error());
    }
    if (*token != JsonToken::string) {
        return std::unexpected(Error::UnexpectedToken);
    }
    const bool isKey = expect_ == Expect::key || expect_ == Expect::keyOrObjectEnd;
    peeked_ = false;
    if (Result<void> taken = takeString(maxLength); !taken) {
        return std::unexpected(taken.error());
    }
    if (isKey) {
        expect_ = Expect::colon;
    } else {
        afterValue();
    }
    return view_;
}

Result<std::string_view> JsonReader::nextNumber() {
    const Result<JsonToken> token = peek();
    if (!token) {
        return std::unexpected(token.error());
    }
    if (*token != JsonToken::number) {
        return std::unexpected(Error::UnexpectedToken);
    }
    if (Result<JsonToken> taken = take(*token); !taken) {
        return std::unexpected(taken.error());
    }
    return view_;
}

Result<void> JsonReader::expect(JsonToken expected) {
    const Result<JsonToken> token = peek();
    if (!token) {
        return std::unexpected(token.error());
    }
    if (*token != expected) {
        return std::unexpected(Error::UnexpectedToken);
    }
    if (Result<JsonToken> taken = take(*token); !taken) {
        return std::unexpected(taken.error());
    }
    return {};
}

Result<void> JsonReader::skipValue() {
    size_t depth = 0;
    do {
        const Result<JsonToken> token = next();
        if (!token) {
            return std::unexpected(token.error());
        }
        switch (*token) {
        case JsonToken::objectBegin:
        case JsonToken::arrayBegin:
            ++depth;
            break;
        case JsonToken::objectEnd:
        case JsonToken::arrayEnd:
        case JsonToken::end:
            // Only reached when the caller asked to skip where no value begins.
            if (depth == 0) {
                return std::unexpected(Error::UnexpectedToken);
            }
            --depth;
            break;
        default:
            break;
        }
    } while (depth > 0);
    return {};
}

Result<void> JsonReader::finish() {
    const Result<JsonToken> token = peek();
    if (!token) {
        return std::unexpected(token.error());
    }
    if (*token != JsonToken::end) {
        return std::unexpected(Error::SyntaxError);
    }
    return {};
}

std::string_view JsonReader::peekedValueBytes(size_t nesting) const {
    const bool valuePending = peeked_ && (expect_ == Expect::value || expect_ == Expect::valueOrArrayEnd) &&
                              peekedToken_ != JsonToken::arrayEnd && peekedToken_ != JsonToken::end;
    if (!valuePending || nesting > jsonMaxNesting - depth_) {
        return {};
    }
    return {buffer_ + cursor_, length_ - cursor_};
}

void JsonReader::takeCheckedValue(size_t length) {
    cursor_ += length;
    peeked_ = false;
    view_ = {};
    afterValue();
}

namespace {

bool isPlainStringByte(unsigned char c) {
    return c != '"' && c != '\\' && c >= 0x20 && c < 0x80;
}

#if !defined(__SSE2__)
// Eight bytes at a time: the high bit of each byte that ends a run of plain
// string bytes (a quote, a backslash, a control character or a non-ASCII
// byte). A borrow can flag a byte above one that truly ends the run, never
// one below it, so the lowest flag is exact.
uint64_t plainRunEnds(uint64_t bytes) {
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    const auto zeroBytes = [](uint64_t v) { return (v - ones) & ~v & highs; };
    return (bytes & highs) | zeroBytes(bytes ^ (ones * '"')) | zeroBytes(bytes ^ (ones * '\\')) |
           ((bytes - ones * 0x20) & ~bytes & highs);
}
#endif

// The first byte from `run` on that ends a run of plain string bytes (a
// quote, a backslash, a control character or a non-ASCII byte), or `end`.
[[gnu::always_inline]] inline const char* plainRunEnd(const char* run, const char* end) {
#if defined(__SSE2__)
    // A signed comparison below 0x20 flags the control characters and every
    // byte from 0x80 up in one go.
    while (end - run >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
        const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
        if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(ends)); found != 0) {
            return run + std::countr_zero(found);
        }
        run += 16;
    }
#else
    if constexpr (std::endian::native == std::endian::little) {
        while (end - run >= 8) {
            uint64_t bytes = 0;
            std::memcpy(&bytes, run, sizeof bytes);
            if (const uint64_t ends = plainRunEnds(bytes); ends != 0) {
                return run + std::countr_zero(ends) / 8;
            }
            run += 8;
        }
    }
#endif
    while (run < end && isPlainStringByte(static_cast<unsigned char>(*run))) {
        ++run;
    }
    return run;
}

} // namespace

Result<void> JsonReader::takeString(size_t maxLength) {
    ++cursor_; // the opening quote, which peek found in the buffer
    // Nearly every string is plain and ends in the chunk it starts in: then
    // it is copied once, whole. Anything else is read byte by byte below.
    {
        const char* const begin = buffer_ + cursor_;
        const char* const end = buffer_ + length_;
        const char* const run = plainRunEnd(begin, end);
        const auto runLength = static_cast<size_t>(run - begin);
        if (run < end && *run == '"' && runLength <= maxLength) {
            view_ = std::string_view(begin, runLength);
            cursor_ += runLength + 1;
            return {};
        }
    }
    view_ = {};
    text_.clear();
    Utf8Lead pending;
    while (true) {
        if (cursor_ == length_ && refill() < 0) {
            return std::unexpected(endError());
        }
        // Plain bytes go over in runs; everything else one byte at a time.
        const char* const begin = buffer_ + cursor_;
        const char* const end = buffer_ + length_;
        const char* const run = pending.followers == 0 ? plainRunEnd(begin, end) : begin;
        const size_t runLength = static_cast<size_t>(run - begin);
        if (runLength > maxLength - text_.size()) {
            cursor_ += maxLength - text_.size();
            return std::unexpected(Error::ValueTooLong);
        }
        text_.append(begin, runLength);
        cursor_ += runLength;
        if (run == end) {
            continue;
        }
        const auto c = static_cast<unsigned char>(*run);
        if (pending.followers > 0) {
            if (c < pending.lowest || c > pending.highest) {
                return std::unexpected(Error::SyntaxError);
            }
            pending = {pending.followers - 1, 0x80, 0xBF};
        } else if (c == '"') {
            ++cursor_;
            view_ = text_;
            return {};
        } else if (c == '\\') {
            ++cursor_;
            if (Result<void> escaped = takeEscape(); !escaped) {
                return escaped;
            }
            if (text_.size() > maxLength) {
                return std::unexpected(Error::ValueTooLong);
            }
            continue;
        } else if (c < 0x80) {
            // A control character, which JSON allows only escaped.
            return std::unexpected(Error::SyntaxError);
        } else {
            pending = utf8Lead(c);
            if (pending.followers == 0) {
                return std::unexpected(Error::SyntaxError);
            }
        }
        if (text_.size() == maxLength) {
            return std::unexpected(Error::ValueTooLong);
        }
        text_.push_back(static_cast<char>(c));
        ++cursor_;
    }
}

Result<void> JsonReader::takeEscape() {
    const int c = current();
    if (c < 0) {
        return std::unexpected(endError());
    }
    ++cursor_;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        text_.push_back(static_cast<char>(c));
        return {};
    case 'b':
        text_.push_back('\b');
        return {};
    case 'f':
        text_.push_back('\f');
        return {};
    case 'n':
        text_.push_back('\n');
        return {};
    case 'r':
        text_.push_back('\r');
        return {};
    case 't':
        text_.push_back('\t');
        return {};
    case 'u':
        break;
    default:
        return std::unexpected(Error::SyntaxError);
    }
    const Result<uint32_t> unit = takeHexQuad();
    if (!unit) {
        return std::unexpected(unit.error());
    }
    if (*unit >= 0xDC00 && *unit <= 0xDFFF) {
        return std::unexpected(Error::SyntaxError);
    }
    if (*unit < 0xD800 || *unit > 0xDBFF) {
        appendUtf8(text_, *unit);
        return {};
    }
    // A high surrogate: its low half must follow as the very next escape.
    for (const char expected : {'\\', 'u'}) {
        const int d = current();
        if (d < 0) {
            return std::unexpected(endError());
        }
        if (d != expected) {
            return std::unexpected(Error::SyntaxError);
        }
        ++cursor_;
    }
    const Result<uint32_t> low = takeHexQuad();
    if (!low) {
        return std::unexpected(low.error());
    }
    if (*low < 0xDC00 || *low > 0xDFFF) {
        return std::unexpected(Error::SyntaxError);
    }
    appendUtf8(text_, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
    return {};
}

Result<uint32_t> JsonReader::takeHexQuad() {
    uint32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = current();
        if (c < 0) {
            return std::unexpected(endError());
        }
        const int digit = hexDigitValue(c);
        if (digit < 0) {
            return std::unexpected(Error::SyntaxError);
        }
        unit = unit * 16 + static_cast<uint32_t>(digit);
        ++cursor_;
    }
    return unit;
}

Result<void> JsonReader::takeNumber() {
    // A number that ends inside the chunk is checked and copied in one go;
    // one that is malformed or runs to the chunk's end goes the slow way,
    // which reports the error where it stops.
    {
        const char* const begin = buffer_ + cursor_;
        const char* const end = buffer_ + length_;
        const char* at = begin;
        const auto digits = [&] {
            const char* const first = at;
            while (at < end && isDigit(*at)) {
                ++at;
            }
            return at > first;
        };
        bool wellFormed = true;
        if (at < end && *at == '-') {
            ++at;
        }
        if (at < end && *at == '0') {
            ++at;
        } else {
            wellFormed = digits();
        }
        if (wellFormed && at < end && *at == '.') {
            ++at;
            wellFormed = digits();
        }
        if (wellFormed && at < end && (*at == 'e' || *at == 'E')) {
            ++at;
            if (at < end && (*at == '+' || *at == '-')) {
                ++at;
            }
            wellFormed = digits();
        }
        if (wellFormed && at < end) {
            view_ = std::string_view(begin, static_cast<size_t>(at - begin));
            cursor_ += static_cast<size_t>(at - begin);
            return {};
        }
    }
    view_ = {};
    text_.clear();
    if (current() == '-') {
        text_.push_back('-');
        ++cursor_;
    }
    const int first = current();
    if (first == '0') {
        text_.push_back('0');
        ++cursor_;
    } else if (Result<void> digits = takeDigits(true); !digits) {
        return digits;
    }
    if (current() == '.') {
        text_.push_back('.');
        ++cursor_;
        if (Result<void> digits = takeDigits(true); !digits) {
            return digits;
        }
    }
    if (const int e = current(); e == 'e' || e == 'E') {
        text_.push_back(static_cast<char>(e));
        ++cursor_;
        if (const int sign = current(); sign == '+' || sign == '-') {
            text_.push_back(static_cast<char>(sign));
            ++cursor_;
        }
        if (Result<void> digits = takeDigits(true); !digits) {
            return digits;
        }
    }
    // The sign, point and exponent letters count towards the length as well.
    if (text_.size() > jsonMaxValueLength) {
        return std::unexpected(Error::ValueTooLong);
    }
    view_ = text_;
    return {};
}

Result<void> JsonReader::takeDigits(bool atLeastOne) {
    bool any = false;
    while (true) {
        const int c = current();
        if (!isDigit(c)) {
            if (atLeastOne && !any) {
                return std::unexpected(c < 0 ? endError() : Error::SyntaxError);
            }
            return {};
        }
        const char* const begin = buffer_ + cursor_;
        const char* const end = buffer_ + length_;
        const char* run = begin;
        while (run < end && isDigit(*run)) {
            ++run;
        }
        const size_t runLength = static_cast<size_t>(run - begin);
        const size_t room = jsonMaxValueLength - std::min(text_.size(), jsonMaxValueLength);
        if (runLength > room) {
            cursor_ += room;
            return std::unexpected(Error::ValueTooLong);
        }
        text_.append(begin, runLength);
        cursor_ += runLength;
        any = true;
    }
}

Result<void> JsonReader::takeLiteral(std::string_view literal) {
    for (const char expected : literal) {
        const int c = current();
        if (c < 0) {
            return std::unexpected(endError());
        }
        if (c != static_cast<unsigned char>(expected)) {
            return std::unexpected(Error::SyntaxError);
        }
        ++cursor_;
    }
    return {};
}

} // namespace zvz
