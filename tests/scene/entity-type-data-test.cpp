/*
 * Checks how entity type data and whole scenes are read from JSON text. A type is an object with
 * one key naming its kind and a payload object under it. Single types are read through
 * EntityTypeData::parse and whole scenes through readJsonRecord<Scene>, both behind readJsonText.
 * A parameterised table pairs broken scene texts with the one Error each must yield. The helpers
 * wrap a type value in a scene and build deeply nested text for the nesting limit, which the last
 * test checks from both sides.
 */
#include "assets/json-object.hpp"
#include "assets/json-text.hpp"
#include "scene/entity-type-data.hpp"
#include "scene/scene-file.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Serves as scene id, entity id and entity type id alike; nothing here needs them to differ, only
// to parse as a UUID.
constexpr std::string_view anId = "00000000-0000-4000-8000-000000000001";

// Reads the text as a bare type object with no scene around it, so the errors returned are the
// type reader's own.
Result<EntityTypeData> parseType(std::string_view text) {
    return readJsonText(text, EntityTypeData::parse);
}

// A scene with one entity of the given "type" value.
std::string sceneWithType(std::string_view type) {
    // Doubled braces are literal braces for fmt. {0} fills both the scene id and the entity id,
    // and {1} is pasted in as raw JSON rather than quoted, so sceneWithType("{}") gives "type":
    // {}.
    return fmt::format(R"({{"id": "{0}", "version": 0, "entities": [{{"id": "{0}", "type": {1},
        "position": [0, 0], "scale": [1, 1]}}]}})",
                       anId, type);
}

// Returns depth copies of open, then inner, then depth copies of close, so nested("[", "1", "]",
// 2) gives [[1]]. A depth of zero or less gives inner alone.
std::string nested(std::string_view open, std::string_view inner, std::string_view close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

// Spawners inside spawners, `depth` deep.
std::string nestedSpawners(int depth) {
    // Each level opens the entity type object, its spawner object and the spawns array, which is
    // three levels per step, with a klet type innermost. Twenty-five steps therefore lie well past
    // the 64 levels the last test counts.
    return nested(R"({"spawner": {"spawnType": {"chest": {"numberOfSpawns": 1, "totalDuration": 1}},
        "nextSpawnAt": 0, "spawns": [)",
                  R"({"klet": {}})", "]}}", depth);
}

// A klet carries no payload, so its variant holds std::monostate, while a door's payload is read
// into EntityDoor down to its boolean initial state.
TEST(EntityTypeData, KindsWithoutPayloadTakeExactlyAnEmptyObject) {
    const Result<EntityTypeData> klet = parseType(R"({"klet": {}})");
    ASSERT_TRUE(klet.has_value());
    EXPECT_EQ(klet->type, EntityType::klet);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(klet->payload));

    const Result<EntityTypeData> door = parseType(
        R"({"doorVertical": {"initialState": {"id": "00000000-0000-4000-8000-000000000001", "property": {"boolean": {"value": true}}}}})");
    ASSERT_TRUE(door.has_value());
    EXPECT_EQ(door->type, EntityType::doorVertical);
    EXPECT_TRUE(door->as<EntityDoor>().initialState.value);
}

// as<T>() on a payload of another kind ends the process. EXPECT_DEATH runs the call in a child
// process and matches its message, and the cast discards the returned reference.
TEST(EntityTypeData, ReadingAnotherPayloadIsFatal) {
    const EntityTypeData klet = *parseType(R"({"klet": {}})");
    EXPECT_DEATH(static_cast<void>(klet.as<EntityExit>()), "reached unreachable code");
}

// An exit without "isVertical" reads as not vertical, and a spawner without "numberOfSpawned"
// reads as zero spawned.
TEST(EntityTypeData, PayloadDefaultsApply) {
    const Result<EntityTypeData> exit = parseType(
        R"({"exit": {"sceneId": "00000000-0000-4000-8000-000000000001", "entranceKey": "a", "scale": [1, 2]}})");
    ASSERT_TRUE(exit.has_value());
    EXPECT_FALSE(exit->as<EntityExit>().isVertical);
    const Result<EntityTypeData> spawner = parseType(
        R"({"spawner": {"spawns": [], "spawnType": {"chest": {"numberOfSpawns": 1, "totalDuration": 2}}, "nextSpawnAt": 1}})");
    ASSERT_TRUE(spawner.has_value());
    EXPECT_EQ(spawner->as<EntitySpawner>().numberOfSpawned, 0u);
    EXPECT_TRUE(spawner->as<EntitySpawner>().spawns.empty());
}

// name becomes the test's suffix through the lambda at the end of the table, so it must be unique
// and hold only letters, digits and underscores.
struct BrokenScene {
    std::string name;
    std::string text;
    Error error;
};

class BrokenScenes : public testing::TestWithParam<BrokenScene> {};

TEST_P(BrokenScenes, FailWithTheirError) {
    // The whole scene is read, so an error deep inside an entity's type must come back unchanged
    // as the scene's error. Only that first error is compared.
    const Result<Scene> scene = readJsonText(GetParam().text, readJsonRecord<Scene>);
    ASSERT_FALSE(scene.has_value());
    EXPECT_EQ(scene.error(), GetParam().error);
}

const std::string spawnType = R"("spawnType": {"chest": {"numberOfSpawns": 1, "totalDuration": 1}})";

// In this table an unknown kind key gives UnknownField, while an empty type, a second key, null or
// a non-empty object for a payload-less kind gives UnexpectedToken. A required field left out
// gives MissingField, -1 for the version gives Overflow, and text after the closing brace gives
// SyntaxError. The 100000-deep cases show the limit also holds for free-form custom properties and
// for an unknown key that is skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenScenes,
    testing::Values(
        BrokenScene{"UnknownTag", sceneWithType(R"({"Klet": {}})"), Error::UnknownField},
        BrokenScene{"EmptyType", sceneWithType("{}"), Error::UnexpectedToken},
        BrokenScene{"PayloadForPayloadlessKind", sceneWithType(R"({"klet": {"a": 1}})"),
                    Error::UnexpectedToken},
        BrokenScene{"NullForPayloadlessKind", sceneWithType(R"({"klet": null})"), Error::UnexpectedToken},
        BrokenScene{"EmptyObjectForPayloadKind", sceneWithType(R"({"exit": {}})"), Error::MissingField},
        BrokenScene{"TwoKeys", sceneWithType(R"({"klet": {}, "mossing": {}})"), Error::UnexpectedToken},
        BrokenScene{"BadVariant", sceneWithType(R"({"barling": {"variant": "five"}})"),
                    Error::InvalidEnumTag},
        BrokenScene{"VariantNotAString", sceneWithType(R"({"barling": {"variant": true}})"),
                    Error::UnexpectedToken},
        BrokenScene{
            "UnknownSpawnType",
            sceneWithType(R"({"spawner": {"spawns": [], "nextSpawnAt": 0, "spawnType": {"box": {}}}})"),
            Error::UnknownField},
        BrokenScene{"EmptySpawnType",
                    sceneWithType(R"({"spawner": {"spawns": [], "nextSpawnAt": 0, "spawnType": {}}})"),
                    Error::UnexpectedToken},
        BrokenScene{"ExitWithoutEntranceKey",
                    sceneWithType(
                        R"({"exit": {"sceneId": "00000000-0000-4000-8000-000000000001", "scale": [1, 1]}})"),
                    Error::MissingField},
        BrokenScene{"ShortUuid", sceneWithType(R"({"tilemap": {"tilemapId": "abc"}})"),
                    Error::LengthMismatch},
        BrokenScene{"UuidWithNonHexDigit",
                    sceneWithType(R"({"tilemap": {"tilemapId": "00000000-0000-4000-8000-00000000000g"}})"),
                    Error::InvalidCharacter},
        BrokenScene{"UuidAsNumber", sceneWithType(R"({"tilemap": {"tilemapId": 7}})"),
                    Error::UnexpectedToken},
        BrokenScene{"MissingSceneId", R"({"version": 0, "entities": []})", Error::MissingField},
        BrokenScene{"MissingEntityId",
                    R"({"id": "00000000-0000-4000-8000-000000000001", "version": 0, "entities": [
                        {"type": {"klet": {}}, "position": [0, 0], "scale": [1, 1]}]})",
                    Error::MissingField},
        BrokenScene{"EntityIdTwice",
                    R"({"id": "00000000-0000-4000-8000-000000000001", "version": 0, "entities": [
                        {"id": "00000000-0000-4000-8000-000000000001", "id": "00000000-0000-4000-8000-000000000001",
                         "type": {"klet": {}}, "position": [0, 0], "scale": [1, 1]}]})",
                    Error::DuplicateField},
        BrokenScene{"ThreeNumberPosition",
                    R"({"id": "00000000-0000-4000-8000-000000000001", "version": 0, "entities": [
                        {"id": "00000000-0000-4000-8000-000000000001", "type": {"klet": {}},
                         "position": [1, 2, 3], "scale": [1, 1]}]})",
                    Error::UnexpectedToken},
        BrokenScene{"OneNumberScale",
                    R"({"id": "00000000-0000-4000-8000-000000000001", "version": 0, "entities": [
                        {"id": "00000000-0000-4000-8000-000000000001", "type": {"klet": {}},
                         "position": [1, 2], "scale": [1]}]})",
                    Error::UnexpectedToken},
        BrokenScene{"NegativeVersion",
                    R"({"id": "00000000-0000-4000-8000-000000000001", "version": -1, "entities": []})",
                    Error::Overflow},
        BrokenScene{"TextAfterTheScene",
                    R"({"id": "00000000-0000-4000-8000-000000000001", "version": 0, "entities": []} x)",
                    Error::SyntaxError},
        BrokenScene{"SpawnersPastTheNestingLimit", sceneWithType(nestedSpawners(25)), Error::NestingTooDeep},
        BrokenScene{"PropertiesPastTheNestingLimit",
                    sceneWithType(fmt::format(R"({{"custom": {{"entityTypeId": "{}", "properties": {}}}}})",
                                              anId, nested("[", "1", "]", 100000))),
                    Error::NestingTooDeep},
        BrokenScene{"SkippedKeyPastTheNestingLimit",
                    fmt::format(R"({{"id": "{}", "version": 0, "entities": [], "extra": {}}})", anId,
                                nested(R"({"a": )", "1", "}", 100000)),
                    Error::NestingTooDeep}),
    [](const testing::TestParamInfo<BrokenScene>& param) { return param.param.name; });

// The properties are 64 - 5 = 59 arrays deep, which fills the 64 levels exactly and must read.
// Wrapping them in one more array makes 65 levels, and that must fail.
TEST(EntityTypeData, NestingUpToTheLimitReads) {
    // The scene object, "entities", the entity, its "type" and the custom
    // payload take five of the 64 levels.
    const std::string properties = nested("[", "1", "]", 64 - 5);
    const Result<Scene> scene =
        readJsonText(sceneWithType(fmt::format(R"({{"custom": {{"entityTypeId": "{}", "properties": {}}}}})",
                                               anId, properties)),
                     readJsonRecord<Scene>);
    // On failure the error's name is printed, which tells which rule refused the scene.
    ASSERT_TRUE(scene.has_value()) << errorName(scene.error());
    const Result<Scene> deeper =
        readJsonText(sceneWithType(fmt::format(
                         R"({{"custom": {{"entityTypeId": "{}", "properties": [{}]}}}})", anId, properties)),
                     readJsonRecord<Scene>);
    EXPECT_EQ(deeper.error(), Error::NestingTooDeep);
}

} // namespace
} // namespace zvz
