// The pull reader every content file is read with: it hands out one token at
// a time from a 4096-byte buffer, so a file of any size is read in one pass
// without ever being held whole, and it knows where it stopped, so a failure
// can be shown with the bytes around it.
//
// The reader checks the JSON grammar (SyntaxError, UnexpectedEndOfInput) and
// the length of every string and number (ValueTooLong) and the nesting of
// containers (NestingTooDeep); what a token means is
// up to the typed readers built on it (json-object.hpp, json-values.hpp).
#pragma once

#include "platform/error.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zvz {

inline constexpr size_t jsonChunkSize = 4096;
// The longest string (decoded) or number a file may hold.
inline constexpr size_t jsonMaxValueLength = 4'194'304;
// The deepest nesting of objects and arrays any file may have. Files are
// written by users, and the typed readers above this one (scene "spawns",
// custom "properties") follow the nesting with calls of their own, so the
// limit is what keeps a hostile file from running the stack out.
inline constexpr size_t jsonMaxNesting = 64;

enum class JsonToken : uint8_t {
    objectBegin,
    objectEnd,
    arrayBegin,
    arrayEnd,
    string, // a member name or a string value
    number,
    trueValue,
    falseValue,
    null,
    end, // the end of the document, after its one top-level value
};

// Where the reader's bytes come from.
class JsonSource {
  public:
    virtual ~JsonSource() = default;
    // Fills `into` as far as the source allows; fewer bytes only at its end, 0 after it.
    virtual Result<size_t> read(std::span<char> into) = 0;
};

// A text held in memory, handed out in the same 4096-byte chunks as a file.
class JsonTextSource final : public JsonSource {
  public:
    explicit JsonTextSource(std::string_view text) : text_(text) {}
    Result<size_t> read(std::span<char> into) override;

  private:
    std::string_view text_;
};

class JsonReader {
  public:
    explicit JsonReader(JsonSource& source) : source_(source) {}
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // The kind of the next token, without taking it. Separators between
    // tokens are taken on the way.
    Result<JsonToken> peek() { return peeked_ ? Result<JsonToken>(peekedToken_) : peekAhead(); }
    // Takes the next token. A string or number is then in `text()`.
    Result<JsonToken> next();
    // The decoded string or the number as written, of the token `next` took
    // last. It may point into the reader's chunk: the view is good until the
    // next call of any reader function (`text()` itself stays good until
    // the next token is taken).
    std::string_view text() const { return view_; }

    // Takes a string token, decoded; UnexpectedToken for any other token,
    // ValueTooLong once it grows past `maxLength`.
    // The view is good until the next call of any reader function.
    Result<std::string_view> nextString(size_t maxLength = jsonMaxValueLength);
    // Takes a number token as written; UnexpectedToken for any other token.
    // The view is good until the next call of any reader function.
    Result<std::string_view> nextNumber();
    // Takes `expected`, or fails with UnexpectedToken.
    Result<void> expect(JsonToken expected);
    // Takes the next value whole, nested objects and arrays included.
    Result<void> skipValue();
    // After the top-level value: only white space may follow (else SyntaxError).
    Result<void> finish();

    // For a typed reader that knows how a value is usually written and can
    // recognise it in one go: the bytes from the start of the value `peek`
    // has just found to the end of the chunk. Empty unless `peek` has found
    // a value (not a member name or a closing bracket) and `nesting` more
    // levels of objects and arrays may still open.
    std::string_view peekedValueBytes(size_t nesting) const;
    // Takes the first `length` bytes of `peekedValueBytes`, which the caller
    // has checked hold exactly one whole value, as that value.
    void takeCheckedValue(size_t length);

    // The chunk the reader holds and its position in it: what a located error
    // report shows. At the end of the input the last chunk stays.
    std::span<const char> input() const { return {buffer_, length_}; }
    size_t cursor() const { return cursor_; }

  private:
    enum class Expect : uint8_t {
        value,
        valueOrArrayEnd, // just after "["
        keyOrObjectEnd,  // just after "{"
        key,             // after a "," in an object
        colon,           // after a member name
        separatorOrEnd,  // after a value inside an object or array
        documentEnd,     // after the top-level value
    };

    Result<JsonToken> peekAhead();
    // The byte at the cursor, or -1 at the end of the input.
    int current() { return cursor_ < length_ ? static_cast<unsigned char>(buffer_[cursor_]) : refill(); }
    int refill();
    int skipWhiteSpace();
    // The first byte that is not white space, or -1 at the end of the input.
    int significantByte();
    // UnexpectedEndOfInput, or the source's own error when reading it failed.
    Error endError() const;
    void afterValue();

    // Takes `token`, which `peek` has just found.
    Result<JsonToken> take(JsonToken token);
    Result<void> takeString(size_t maxLength);
    Result<void> takeEscape();
    Result<uint32_t> takeHexQuad();
    Result<void> takeNumber();
    Result<void> takeDigits(bool atLeastOne);
    Result<void> takeLiteral(std::string_view rest);

    JsonSource& source_;
    char buffer_[jsonChunkSize];
    size_t length_ = 0;
    size_t cursor_ = 0;
    bool sourceEnded_ = false;
    bool sourceFailed_ = false;
    Error sourceError_ = Error::UnexpectedEndOfInput;

    Expect expect_ = Expect::value;
    bool peeked_ = false;
    JsonToken peekedToken_ = JsonToken::end;
    // One byte per open container: '{' or '['. Nesting costs no call depth.
    std::array<char, jsonMaxNesting> containers_{};
    size_t depth_ = 0;
    // The last string or number: a view into the chunk when it lay whole in
    // it and needed no decoding, else into `text_`, where it was decoded.
    std::string text_;
    std::string_view view_;
};

} // namespace zvz
