/*
 * Reads any JSON value into a JsonValue tree and writes such a tree back as compact text.
 * `readJsonValue` takes one token and, for "[" or "{", calls itself once per item or member, so
 * the tree's depth follows the reader's nesting limit. `CompactWriter` walks a tree the same way
 * and appends every piece through `raw`, which is the only place bytes reach the caller's buffer.
 * Each step returns the first failure it meets, so a failed read leaves the value filled up to
 * that point, and a failed write leaves the buffer filled up to that point.
 */
#include "assets/json-value.hpp"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace zvz {
namespace {

class CompactWriter {
  public:
    explicit CompactWriter(std::span<char> into) : into_(into) {}

    // Picks the writer for the value's kind; a kind outside the six listed falls through to
    // WriteFailed.
    Result<void> value(const JsonValue& value) {
        switch (value.kind) {
        case JsonValue::Kind::null:
            return raw("null");
        case JsonValue::Kind::boolean:
            return raw(value.boolean ? "true" : "false");
        case JsonValue::Kind::number:
            return raw(value.text);
        case JsonValue::Kind::string:
            return string(value.text);
        case JsonValue::Kind::array:
            return array(value);
        case JsonValue::Kind::object:
            return object(value);
        }
        return std::unexpected(Error::WriteFailed);
    }

    size_t written() const { return written_; }

  private:
    Result<void> array(const JsonValue& value) {
        if (Result<void> begun = raw("["); !begun) {
            return begun;
        }
        for (size_t i = 0; i < value.items.size(); ++i) {
            // An empty piece before the first item, a comma before each later one: [1,2] goes out
            // as "[", "1", ",", "2", "]".
            if (Result<void> separated = raw(i == 0 ? "" : ","); !separated) {
                return separated;
            }
            if (Result<void> item = this->value(value.items[i]); !item) {
                return item;
            }
        }
        return raw("]");
    }

    Result<void> object(const JsonValue& value) {
        if (Result<void> begun = raw("{"); !begun) {
            return begun;
        }
        for (size_t i = 0; i < value.members.size(); ++i) {
            const auto& [key, member] = value.members[i];
            // The steps are chained so the first that fails skips the rest of the member and is
            // returned.
            Result<void> written = raw(i == 0 ? "" : ",");
            if (written) {
                written = string(key);
            }
            if (written) {
                written = raw(":");
            }
            if (written) {
                written = this->value(member);
            }
            if (!written) {
                return written;
            }
        }
        return raw("}");
    }

    Result<void> string(std::string_view text) {
        if (Result<void> opened = raw("\""); !opened) {
            return opened;
        }
        for (const char c : text) {
            Result<void> written;
            switch (c) {
            case '"':
                written = raw("\\\"");
                break;
            case '\\':
                written = raw("\\\\");
                break;
            case '\n':
                written = raw("\\n");
                break;
            case '\r':
                written = raw("\\r");
                break;
            case '\t':
                written = raw("\\t");
                break;
            case '\b':
                written = raw("\\b");
                break;
            case '\f':
                written = raw("\\f");
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    constexpr std::string_view hex = "0123456789abcdef";
                    const char escape[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
                    written = raw(std::string_view(escape, sizeof escape));
                } else {
                    written = raw(std::string_view(&c, 1));
                }
            }
            if (!written) {
                return written;
            }
        }
        return raw("\"");
    }

    Result<void> raw(std::string_view bytes) {
        // `written_` never exceeds the span's size, so the subtraction cannot wrap; a piece that
        // does not fit is not copied at all.
        if (bytes.size() > into_.size() - written_) {
            return std::unexpected(Error::WriteFailed);
        }
        std::memcpy(into_.data() + written_, bytes.data(), bytes.size());
        written_ += bytes.size();
        return {};
    }

    std::span<char> into_;
    size_t written_ = 0;
};

} // namespace

Result<void> readJsonValue(JsonReader& reader, JsonValue& value) {
    const Result<JsonToken> token = reader.next();
    if (!token) {
        return std::unexpected(token.error());
    }
    // Reset only once a token was taken, so a value reused for a second read keeps no items or
    // members from the first; a failed `next` leaves it untouched.
    value = JsonValue{};
    switch (*token) {
    case JsonToken::null:
        return {};
    case JsonToken::trueValue:
    case JsonToken::falseValue:
        value.kind = JsonValue::Kind::boolean;
        value.boolean = *token == JsonToken::trueValue;
        return {};
    case JsonToken::number:
    case JsonToken::string:
        value.kind = *token == JsonToken::number ? JsonValue::Kind::number : JsonValue::Kind::string;
        // Copied because `text()` may point into the reader's chunk and is invalidated by the next
        // token.
        value.text.assign(reader.text());
        return {};
    case JsonToken::arrayBegin:
        value.kind = JsonValue::Kind::array;
        while (true) {
            // Peeking finds "]" without taking it, which is how an empty array ends; a misplaced
            // comma is refused by the reader's grammar checks.
            const Result<JsonToken> peeked = reader.peek();
            if (!peeked) {
                return std::unexpected(peeked.error());
            }
            if (*peeked == JsonToken::arrayEnd) {
                return reader.expect(JsonToken::arrayEnd);
            }
            JsonValue& item = value.items.emplace_back();
            if (Result<void> read = readJsonValue(reader, item); !read) {
                return read;
            }
        }
    case JsonToken::objectBegin: {
        value.kind = JsonValue::Kind::object;
        // A set, not a scan of the members: an object of many keys must not
        // cost their square.
        std::unordered_set<std::string> keys;
        while (true) {
            // After "{" or a comma the reader allows only a member name or "}", so `next` is
            // enough here; the check below rejects anything else.
            const Result<JsonToken> key = reader.next();
            if (!key) {
                return std::unexpected(key.error());
            }
            if (*key == JsonToken::objectEnd) {
                return {};
            }
            if (*key != JsonToken::string) {
                return std::unexpected(Error::UnexpectedToken);
            }
            const std::string_view name = reader.text();
            // The name is copied into the set and again into the member before the recursive read,
            // which would invalidate `name`.
            if (!keys.emplace(name).second) {
                return std::unexpected(Error::DuplicateField);
            }
            auto& member = value.members.emplace_back(std::string(name), JsonValue{});
            if (Result<void> read = readJsonValue(reader, member.second); !read) {
                return read;
            }
        }
    }
    // A closing bracket or the document's end where a value should start is UnexpectedToken.
    case JsonToken::objectEnd:
    case JsonToken::arrayEnd:
    case JsonToken::end:
        break;
    }
    return std::unexpected(Error::UnexpectedToken);
}

// The result counts the bytes of the text; nothing is appended after it, not even a NUL.
Result<size_t> writeCompactJson(const JsonValue& value, std::span<char> into) {
    CompactWriter writer(into);
    if (Result<void> written = writer.value(value); !written) {
        return std::unexpected(written.error());
    }
    return writer.written();
}

} // namespace zvz
