/*
 * Tests PropertyRecord<Value>::parse. It reads a record object holding an id and a property object
 * keyed by kind name, takes only the kind that matches Value, and skips other fields and kinds.
 * Array and object kinds hold further records, each with its own id, so the same parsing repeats
 * at each level. A record whose property lacks the matching kind counts as a missing field, not a
 * type error.
 */
#include "assets/json-text.hpp"
#include "assets/numbered-ids.hpp"
#include "assets/property-record.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::id;
using test::idText;

// A record of kind `kind` with property id `n` and the given payload.
std::string record(int n, std::string_view kind, std::string_view payload) {
    // Doubled braces are literal braces in fmt. The payload is inserted unquoted, so it must
    // already be JSON.
    return fmt::format(R"({{"id": "{}", "property": {{"{}": {}}}}})", idText(n), kind, payload);
}

// Reads a whole document with the record parser for Value as the reader callback.
template <class Value> Result<PropertyRecord<Value>> parse(std::string_view text) {
    return readJsonText(text, PropertyRecord<Value>::parse);
}

TEST(PropertyRecord, ReadsEveryKind) {
    EXPECT_EQ(parse<float>(record(1, "float", R"({"value": 1.5})"))->value, 1.5f);
    // Fields may come in any order, and an unknown kind placed before the wanted one, as well as
    // unknown fields at each level, are skipped.
    const auto reordered = parse<float>(fmt::format(
        R"({{"property": {{"other": {{"x": [1]}}, "float": {{"note": {{}}, "value": 1.5}}}}, "extra": [{{}}], "id": "{}"}})",
        idText(4)));
    ASSERT_TRUE(reordered.has_value());
    EXPECT_EQ(reordered->id, id(4));
    EXPECT_EQ(reordered->value, 1.5f);

    // Integer records follow parseJsonU64's whole-number rules, so 7.0 and 7e0 read as 7.
    for (const std::string_view seven : {"7", "7.0", "7e0"}) {
        EXPECT_EQ(parse<uint64_t>(record(1, "integer", fmt::format(R"({{"value": {}}})", seven)))->value, 7u);
    }
    EXPECT_EQ(parse<bool>(record(1, "boolean", R"({"value": true})"))->value, true);
    EXPECT_EQ(parse<bool>(record(1, "boolean", R"({"value": false})"))->value, false);
    EXPECT_EQ(parse<std::string>(record(1, "string", R"({"value": "a\n\u00e9"})"))->value, "a\n\xc3\xa9");

    const auto reference = parse<EntityReference>(record(
        1, "entityReference", fmt::format(R"({{"entityId": "{}", "sceneId": "{}"}})", idText(3), idText(2))));
    ASSERT_TRUE(reference.has_value());
    // The initializer lists the scene id first, so id(2) is the scene and id(3) the entity, the
    // opposite of their order in the text.
    EXPECT_EQ(reference->value, (EntityReference{id(2), id(3)}));

    // Each array item is a full string record with its own id.
    const auto strings = parse<StringArray>(
        record(1, "array",
               fmt::format(R"({{"items": [{}, {}]}})", record(2, "string", R"({"value": "a"})"),
                           record(3, "string", R"({"value": "b"})"))));
    ASSERT_TRUE(strings.has_value());
    ASSERT_EQ(strings->value.items.size(), 2u);
    EXPECT_EQ(strings->value.items[0].id, id(2));
    EXPECT_EQ(strings->value.items[0].value, "a");
    EXPECT_EQ(strings->value.items[1].value, "b");

    const auto references = parse<EntityReferenceArray>(record(1, "array", R"({"items": []})"));
    ASSERT_TRUE(references.has_value());
    EXPECT_TRUE(references->value.items.empty());

    // The object kind takes four named side records, each a boolean record with its own id.
    const auto sides = parse<PropertyObject>(record(
        1, "object",
        fmt::format(R"({{"top": {}, "left": {}, "bottom": {}, "right": {}}})",
                    record(2, "boolean", R"({"value": true})"), record(3, "boolean", R"({"value": false})"),
                    record(4, "boolean", R"({"value": false})"),
                    record(5, "boolean", R"({"value": true})"))));
    ASSERT_TRUE(sides.has_value());
    EXPECT_EQ(sides->value.top.id, id(2));
    EXPECT_TRUE(sides->value.top.value);
    EXPECT_FALSE(sides->value.left.value);
    EXPECT_FALSE(sides->value.bottom.value);
    EXPECT_EQ(sides->value.right.id, id(5));
    EXPECT_TRUE(sides->value.right.value);
}

TEST(PropertyRecord, BrokenRecordsGiveTheirErrors) {
    // Turns a result into its error, or nullopt on success, so a case that parses unexpectedly
    // shows up as a mismatch.
    const auto error = [](const Result<auto>& result) {
        return result ? std::nullopt : std::optional(result.error());
    };
    const std::string item = record(2, "string", R"({"value": "a"})");
    const std::string side = record(2, "boolean", R"({"value": true})");
    // Each row holds a description, the error actually found and the one expected. A property of
    // the wrong kind, an array item of another kind and an entity reference written as a value all
    // give MissingField, because the wanted kind or key is absent. Wrong JSON types give
    // UnexpectedToken, and the integer rows keep parseJsonU64's InvalidNumber and Overflow.
    const std::vector<std::tuple<std::string_view, std::optional<Error>, Error>> cases{
        {"float record holding an integer", error(parse<float>(record(1, "integer", R"({"value": 3})"))),
         Error::MissingField},
        {"no id", error(parse<float>(R"({"property": {"float": {"value": 1}}})")), Error::MissingField},
        {"empty property", error(parse<float>(fmt::format(R"({{"id": "{}", "property": {{}}}})", idText(1)))),
         Error::MissingField},
        {"id twice",
         error(parse<float>(fmt::format(R"({{"id": "{0}", "id": "{0}", "property": {{}}}})", idText(1)))),
         Error::DuplicateField},
        {"float as string", error(parse<float>(record(1, "float", R"({"value": "1.5"})"))),
         Error::UnexpectedToken},
        {"integer with fraction", error(parse<uint64_t>(record(1, "integer", R"({"value": 7.5})"))),
         Error::InvalidNumber},
        {"integer negative", error(parse<uint64_t>(record(1, "integer", R"({"value": -1})"))),
         Error::Overflow},
        {"integer too large",
         error(parse<uint64_t>(record(1, "integer", R"({"value": 18446744073709551616})"))), Error::Overflow},
        {"boolean as string", error(parse<bool>(record(1, "boolean", R"({"value": "true"})"))),
         Error::UnexpectedToken},
        {"boolean as number", error(parse<bool>(record(1, "boolean", R"({"value": 1})"))),
         Error::UnexpectedToken},
        {"boolean null", error(parse<bool>(record(1, "boolean", R"({"value": null})"))),
         Error::UnexpectedToken},
        {"string as number", error(parse<std::string>(record(1, "string", R"({"value": 1})"))),
         Error::UnexpectedToken},
        {"items null", error(parse<StringArray>(record(1, "array", R"({"items": null})"))),
         Error::UnexpectedToken},
        {"item without id",
         error(parse<StringArray>(
             record(1, "array", R"({"items": [{"property": {"string": {"value": "a"}}}]})"))),
         Error::MissingField},
        {"item of another kind",
         error(parse<EntityReferenceArray>(record(1, "array", "{\"items\": [" + item + "]}"))),
         Error::MissingField},
        {"reference by value",
         error(parse<EntityReference>(
             record(1, "entityReference", fmt::format(R"({{"value": "{}"}})", idText(2))))),
         Error::MissingField},
        {"short id", error(parse<float>(R"({"id": "abc", "property": {"float": {"value": 1}}})")),
         Error::LengthMismatch},
        {"object missing a side",
         error(parse<PropertyObject>(
             record(1, "object", fmt::format(R"({{"top": {0}, "left": {0}, "bottom": {0}}})", side)))),
         Error::MissingField},
        {"record not an object", error(parse<float>("[]")), Error::UnexpectedToken},
        {"property not an object",
         error(parse<float>(fmt::format(R"({{"id": "{}", "property": 1}})", idText(1)))),
         Error::UnexpectedToken},
    };
    for (const auto& [what, found, expected] : cases) {
        EXPECT_EQ(found, expected) << what;
    }
}

} // namespace
} // namespace zvz
