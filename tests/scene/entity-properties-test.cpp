/*
 * Checks the readers for scene-entity property records. Each record type must come out the same
 * from the scene reader run on JSON text as from parseEntityProperties run on a dynamic JSON
 * value. This must hold whatever the key order, and every field is required. The helpers build
 * property records as JSON text, with an id and a property kind wrapping its payload. The test
 * also covers unknown and duplicate keys, a wrong-shaped field, the error log written on the
 * dynamic path, and the 4096-byte limit on the properties text.
 */
#include "assets/json-object.hpp"
#include "assets/json-text.hpp"
#include "scene/entity-properties.hpp"
#include "support/captured-log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// Pads n to twelve digits as the id's last group, so every small n gives a distinct, well-formed
// id.
std::string idText(int n) {
    return fmt::format("00000000-0000-4000-8000-{:012}", n);
}

// Wraps a payload as {"id": ..., "property": {kind: payload}}, the shape of one typed property.
std::string record(int n, std::string_view kind, std::string_view payload) {
    return fmt::format(R"({{"id": "{}", "property": {{"{}": {}}}}})", idText(n), kind, payload);
}

std::string boolean(int n, bool value) {
    return record(n, "boolean", fmt::format(R"({{"value": {}}})", value));
}

// Every reference points into scene idText(90), at entity idText(n + 50), so different n give
// different targets.
std::string reference(int n) {
    return record(n, "entityReference",
                  fmt::format(R"({{"sceneId": "{}", "entityId": "{}"}})", idText(90), idText(n + 50)));
}

// A two-item array of references numbered n + 1 and n + 2.
std::string references(int n) {
    return record(n, "array", fmt::format(R"({{"items": [{}, {}]}})", reference(n + 1), reference(n + 2)));
}

std::string number(int n, std::string_view kind, std::string_view value) {
    return record(n, kind, fmt::format(R"({{"value": {}}})", value));
}

std::string text(int n, std::string_view value) {
    return record(n, "string", fmt::format(R"({{"value": "{}"}})", value));
}

// One record's fields as JSON members, in the order given.
std::string object(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    std::string out = "{";
    for (const auto& [key, value] : fields) {
        // out.size() > 1 holds once a member follows the opening brace, so a comma goes before
        // every member except the first. Repeated keys are written as given.
        out += fmt::format(R"({}"{}": {})", out.size() > 1 ? ", " : "", key, value);
    }
    return out + "}";
}

std::string reversed(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    std::vector<std::pair<std::string_view, std::string>> list(fields);
    std::ranges::reverse(list);
    std::string out = "{";
    for (const auto& [key, value] : list) {
        out += fmt::format(R"({}"{}": {})", out.size() > 1 ? ", " : "", key, value);
    }
    return out + "}";
}

// Parses the text into a dynamic JsonValue and dereferences the result, so the text must be valid
// JSON.
JsonValue dynamicValue(std::string_view text) {
    return *readJsonText(text, readJsonRecord<JsonValue>);
}

// The scene road (the record's reader on the file's text) and the custom road
// (the same text as a dynamic value, written back compactly and read again)
// give the same record, whatever the order of its keys.
template <class R>
void expectBothRoadsAgree(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    SCOPED_TRACE(R::typeName);
    // The scene road reads the text directly with the record's own parse function.
    const Result<R> fromScene = readJsonText(object(fields), R::parse);
    ASSERT_TRUE(fromScene.has_value()) << errorName(fromScene.error());
    const Result<R> fromCustom = parseEntityProperties<R>(dynamicValue(object(fields)));
    ASSERT_TRUE(fromCustom.has_value()) << errorName(fromCustom.error());
    EXPECT_EQ(*fromScene, *fromCustom);
    const Result<R> fromReversed = parseEntityProperties<R>(dynamicValue(reversed(fields)));
    ASSERT_TRUE(fromReversed.has_value());
    EXPECT_EQ(*fromScene, *fromReversed);
    // Every field is required.
    for (const auto& missing : fields) {
        std::string without = "{";
        for (const auto& field : fields) {
            if (field.first != missing.first) {
                without +=
                    fmt::format(R"({}"{}": {})", without.size() > 1 ? ", " : "", field.first, field.second);
            }
        }
        EXPECT_EQ(readJsonText(without + "}", R::parse).error(), Error::MissingField) << missing.first;
    }
}

TEST(EntityProperties, EveryRecordReadsAlikeOnBothRoads) {
    expectBothRoadsAgree<EntitySignal>({{"activates", references(1)}, {"initiallyOn", boolean(2, true)}});
    expectBothRoadsAgree<EntityToggle>({{"activates", reference(1)}, {"initialState", boolean(2, false)}});
    expectBothRoadsAgree<EntityTimedToggle>(
        {{"activates", references(1)}, {"time", number(2, "float", "2.5")}});
    expectBothRoadsAgree<EntityDelayDevice>(
        {{"activates", references(1)}, {"delay", number(2, "float", "1e-1")}});
    expectBothRoadsAgree<EntityButton>({{"activates", reference(1)}});
    expectBothRoadsAgree<EntityDoor>({{"initialState", boolean(1, true)}});
    expectBothRoadsAgree<EntityExplosiveWall>(
        {{"isFlipped", boolean(1, true)}, {"activates", references(2)}});
    expectBothRoadsAgree<EntityDestructibleTile>(
        {{"animation", text(1, "crumble \\\"x\\\"")}, {"activates", references(2)}});
    expectBothRoadsAgree<EntitySteeringWheel>({{"controls", reference(1)}});
    expectBothRoadsAgree<EntityChest>({{"lootType", text(1, "boulder")}});
    expectBothRoadsAgree<EntityExtendingBlockZ>({{"initialState", boolean(1, false)}});
    expectBothRoadsAgree<EntityEnterAreaActivator>(
        {{"activates", references(1)},
         {"activator", record(5, "array", fmt::format(R"({{"items": [{}]}})", text(6, "player")))}});
    expectBothRoadsAgree<EntityActivatedExit>({{"entrance", reference(1)}});
    expectBothRoadsAgree<EntityCameraSettings>({{"enabled", boolean(1, true)},
                                                {"locked", record(2, "object",
                                                                  object({{"right", boolean(3, true)},
                                                                          {"top", boolean(4, false)},
                                                                          {"left", boolean(5, true)},
                                                                          {"bottom", boolean(6, true)}}))},
                                                {"priority", number(7, "integer", "4")},
                                                {"zoomFactor", number(8, "float", "0.5")}});
}

TEST(EntityProperties, UnknownKeysAreSkippedAndTheWrongFormIsMissing) {
    // The unknown keys carry nested arrays and objects that must be skipped whole for initialState
    // to be found.
    const Result<EntityDoor> door = readJsonText(object({{"note", R"({"deep": [[{"x": 1}]]})"},
                                                         {"initialState", boolean(1, true)},
                                                         {"more", "[1, [2]]"}}),
                                                 EntityDoor::parse);
    ASSERT_TRUE(door.has_value());
    EXPECT_TRUE(door->initialState.value);
    // A button takes one reference; a list under its key is another kind's key.
    EXPECT_EQ(readJsonText(object({{"activates", references(1)}}), EntityButton::parse).error(),
              Error::MissingField);
    EXPECT_EQ(readJsonText(object({{"activates", reference(1)}, {"initiallyOn", boolean(2, true)}}),
                           EntitySignal::parse)
                  .error(),
              Error::MissingField);
    // The same key twice fails with DuplicateField rather than keeping one of the values.
    EXPECT_EQ(readJsonText(object({{"initialState", boolean(1, true)}, {"initialState", boolean(1, true)}}),
                           EntityDoor::parse)
                  .error(),
              Error::DuplicateField);
}

TEST(EntityProperties, AFailureOnTheCustomRoadLogsTheRecordAndTheReportOverTheText) {
    Result<EntityDoor> door;
    // An empty object lacks initialState. The log reports position 2, the end of "{}", and echoes
    // the input.
    const test::CapturedOutput empty =
        test::capturedOutput([&] { door = parseEntityProperties<EntityDoor>(dynamicValue("{}")); });
    EXPECT_EQ(door.error(), Error::MissingField);
    EXPECT_EQ(empty.standardError,
              "error: Could not parse properties of scene.EntityDoor: error.MissingField\n"
              "error: Error parsing json at 2: error.MissingField\n"
              "error: Input: {}\n");

    Result<EntityChest> chest;
    const test::CapturedOutput null =
        test::capturedOutput([&] { chest = parseEntityProperties<EntityChest>(dynamicValue("null")); });
    EXPECT_EQ(chest.error(), Error::UnexpectedToken);
    EXPECT_EQ(null.standardError,
              "error: Could not parse properties of scene.EntityChest: error.UnexpectedToken\n"
              "error: Error parsing json at 0: error.UnexpectedToken\n"
              "error: Input: null\n");
}

TEST(EntityPropertiesDeathTest, PropertiesLongerThan4096BytesEndTheProgram) {
    // The frame {"x":""} takes 8 bytes, so 4088 'a's make exactly 4096 bytes. This is accepted and
    // then fails only for the missing field; capturedOutput keeps the logged error out of the test
    // output.
    const std::string fits = fmt::format(R"({{"x":"{}"}})", std::string(4096 - 8, 'a'));
    ASSERT_EQ(fits.size(), 4096u);
    Result<EntityDoor> door;
    test::capturedOutput([&] { door = parseEntityProperties<EntityDoor>(dynamicValue(fits)); });
    EXPECT_EQ(door.error(), Error::MissingField);

    // One more 'a' makes 4097 bytes, which ends the program with code 1 and a WriteFailed message.
    const std::string tooLong = fmt::format(R"({{"x":"{}"}})", std::string(4096 - 7, 'a'));
    EXPECT_EXIT(static_cast<void>(parseEntityProperties<EntityDoor>(dynamicValue(tooLong))),
                testing::ExitedWithCode(1), "^error: Could not stringify properties: error.WriteFailed\n$");
}

} // namespace
} // namespace zvz
