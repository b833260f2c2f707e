/*
 * Exercises reading scene JSON into a Scene and loading it into a Registry. readSceneFile returns
 * a Result and logs what failed. loadSceneFile stores the scene as the registry's Scene context,
 * and on failure it exits with status 1 after logging. When an EntityTypeRegistry is given, chest
 * lootType values are checked at load time. This covers both built-in chest entities and custom
 * entities whose type is registered under the name "chest", and the rejected value is escaped in
 * the log line.
 */
#include "assets/entity-type.hpp"
#include "assets/json-object.hpp"
#include "assets/json-text.hpp"
#include "scene/scene-file.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using testing::HasSubstr;

// Adjacent string literals concatenate, so the fixture path is the build-configured fixtures
// directory plus the relative file name.
const std::string everyKindScene = ZVZ_FIXTURES_DIR "/scene-files/every-kind.scene.json";

// Dereferences the parse result unchecked, so callers must pass well-formed uuid text.
Uuid id(std::string_view text) {
    return *Uuid::parse(text);
}

Uuid entityId(int k) {
    // The index is zero-padded to twelve decimal digits, so k = 3 gives
    // "10000000-0000-4000-8000-000000000003".
    return id(fmt::format("10000000-0000-4000-8000-{:012}", k));
}

// The fixture holds one entity per EntityType in enum order. Entity k sits at (16k, -0.5k) with
// scale (1, 2), so k = 2 is expected at (32, -1).
TEST(SceneFile, ReadsEveryKindWhole) {
    const Result<Scene> scene = readSceneFile(everyKindScene);
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(scene->id, id("5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6a"));
    EXPECT_EQ(scene->version, 3u);
    ASSERT_EQ(scene->entities.size(), entityTypeCount);
    for (size_t k = 0; k < entityTypeCount; ++k) {
        const SceneEntity& entity = scene->entities[k];
        EXPECT_EQ(entity.id, entityId(static_cast<int>(k)));
        EXPECT_EQ(entity.type.type, static_cast<EntityType>(k));
        EXPECT_EQ(entity.position.x, static_cast<float>(k) * 16.0f);
        EXPECT_EQ(entity.position.y, static_cast<float>(k) * -0.5f);
        EXPECT_EQ(entity.scale.x, 1.0f);
        EXPECT_EQ(entity.scale.y, 2.0f);
    }
    const auto& entities = scene->entities;
    // Indexes the entities by enum value, which is valid only because the loop above confirmed
    // that entity k has type k.
    const auto payload = [&](EntityType type) -> const EntityTypeData& {
        return entities[static_cast<size_t>(type)].type;
    };
    EXPECT_EQ(payload(EntityType::barling).as<EntityBarling>().variant, BarlingVariant::three);
    EXPECT_EQ(payload(EntityType::signal).as<EntitySignal>().activates.value.items.size(), 2u);
    EXPECT_TRUE(payload(EntityType::signal).as<EntitySignal>().initiallyOn.value);
    EXPECT_EQ(payload(EntityType::timedToggle).as<EntityTimedToggle>().time.value, 2.5f);
    EXPECT_TRUE(payload(EntityType::doorHorizontal).as<EntityDoor>().initialState.value);
    EXPECT_FALSE(payload(EntityType::doorVertical).as<EntityDoor>().initialState.value);
    EXPECT_EQ(payload(EntityType::destructibleTile).as<EntityDestructibleTile>().animation.value, "crumble");
    EXPECT_EQ(payload(EntityType::chest).as<EntityChest>().lootType.value, "gems");
    const auto& activator = payload(EntityType::enterAreaActivator).as<EntityEnterAreaActivator>();
    ASSERT_EQ(activator.activator.value.items.size(), 2u);
    EXPECT_EQ(activator.activator.value.items[1].value, "monsters");

    const auto& exit = payload(EntityType::exit).as<EntityExit>();
    EXPECT_EQ(exit.entranceKey, "west");
    EXPECT_EQ(exit.scale.x, 2.0f);
    EXPECT_EQ(exit.scale.y, 3.0f);
    EXPECT_FALSE(exit.isVertical);
    EXPECT_EQ(payload(EntityType::entrance).as<EntityEntrance>().key, "start");
    EXPECT_EQ(payload(EntityType::tilemap).as<EntityTilemap>().tilemapId,
              id("00000000-0000-4000-8000-0000000000bb"));
    EXPECT_EQ(payload(EntityType::point).as<EntityPoint>().key, "Orb Attack");

    const auto& spawner = payload(EntityType::spawner).as<EntitySpawner>();
    ASSERT_EQ(spawner.spawns.size(), 3u);
    EXPECT_EQ(spawnedType(spawner.spawns[0]).type, EntityType::smallGem);
    EXPECT_EQ(spawnedType(spawner.spawns[1]).as<EntityBarling>().variant, BarlingVariant::one);
    // The third spawn is itself a spawner, so this checks that spawn payloads nest, with the inner
    // one carrying its own counters.
    const auto& inner = spawnedType(spawner.spawns[2]).as<EntitySpawner>();
    EXPECT_TRUE(inner.spawns.empty());
    EXPECT_EQ(inner.numberOfSpawned, 0u);
    EXPECT_EQ(inner.numberOfSpawns, 2u);
    EXPECT_EQ(spawner.numberOfSpawns, 5u);
    EXPECT_EQ(spawner.totalDuration, 3.0);
    EXPECT_EQ(spawner.nextSpawnAt, 12.5);
    EXPECT_EQ(spawner.numberOfSpawned, 1u);

    const auto& camera = payload(EntityType::cameraSettings).as<EntityCameraSettings>();
    EXPECT_TRUE(camera.locked.value.right.value);
    EXPECT_FALSE(camera.locked.value.top.value);
    EXPECT_TRUE(camera.locked.value.left.value);
    EXPECT_EQ(camera.priority.value, 3u);
    EXPECT_EQ(camera.zoomFactor.value, 1.25f);

    const auto& custom = payload(EntityType::custom).as<EntityCustom>();
    EXPECT_EQ(custom.entityTypeId, id("00000000-0000-4000-8000-0000000000cc"));
    // Only the tail of the compact output is compared, so the assertion holds whatever other keys
    // come before "note". The Result carries the number of bytes written into the buffer.
    std::array<char, 4096> text{};
    const Result<size_t> written = writeCompactJson(custom.properties, text);
    ASSERT_TRUE(written.has_value());
    EXPECT_THAT(std::string(text.data(), *written), testing::EndsWith(R"("note":[1,2.5,{"deep":null}]})"));
}

// Checks three edge cases: an empty entities array, the largest uint64 as version without
// overflow, and an uppercase uuid that compares equal to its lowercase parse.
TEST(SceneFile, EmptyEntitiesAndBackslashPathsLoad) {
    TemporaryDirectory directory;
    directory.write(
        "scenes/empty.scene.json",
        R"({"entities": [], "version": 18446744073709551615, "id": "5C3A6B1E-0D2F-4E8A-9B7C-1F2E3D4C5B6A"})");
    std::string path = directory.path("scenes/empty.scene.json");
    // Turns every forward slash into a backslash, so the reader must accept Windows-style
    // separators.
    std::ranges::replace(path, '/', '\\');
    const Result<Scene> scene = readSceneFile(path);
    ASSERT_TRUE(scene.has_value());
    EXPECT_TRUE(scene->entities.empty());
    EXPECT_EQ(scene->version, UINT64_MAX);
    EXPECT_EQ(scene->id, id("5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6a"));
}

// The request uses a backslash, yet both log lines show the forward-slash path. The JSON loader
// logs first and the scene loader second, with the same error name.
TEST(SceneFile, AMissingFileLogsTwoLinesWithTheSlashPath) {
    TemporaryDirectory directory;
    const std::string path = directory.path("scenes") + "\\missing.scene.json";
    const std::string slashPath = directory.path("scenes/missing.scene.json");
    Result<Scene> scene;
    const std::string log = test::capturedLog([&] { scene = readSceneFile(path); });
    EXPECT_EQ(scene.error(), Error::FileNotFound);
    EXPECT_EQ(log, fmt::format("error: Could not load json file \"{0}\": error.FileNotFound\n"
                               "error: Could not load scene \"{0}\": error.FileNotFound\n",
                               slashPath));
}

// A second load overwrites the existing Scene context in place. The address stays the same and the
// version changes from 1 to 2.
TEST(SceneFile, LoadingRegistersThenOverwritesTheSceneRecord) {
    TemporaryDirectory directory;
    directory.write("a.json",
                    R"({"id": "00000000-0000-0000-0000-000000000001", "version": 1, "entities": []})");
    directory.write("b.json",
                    R"({"id": "00000000-0000-0000-0000-000000000002", "version": 2, "entities": []})");
    Registry registry;
    loadSceneFile(registry, directory.path("a.json"));
    const Scene* first = &registry.context<Scene>();
    EXPECT_EQ(first->version, 1u);
    loadSceneFile(registry, directory.path("b.json"));
    EXPECT_EQ(&registry.context<Scene>(), first);
    EXPECT_EQ(registry.context<Scene>().version, 2u);
}

// The scene lacks "entities", which gives MissingField. The process must exit with code 1 only
// after the parse report, the input line and the scene line, and the trailing $ forbids anything
// after them.
TEST(SceneFileDeathTest, ABrokenSceneEndsWithStatus1AfterTheReportAndTheSceneLine) {
    TemporaryDirectory directory;
    directory.write("broken.json", R"({"id": "00000000-0000-0000-0000-000000000001", "version": 1})");
    const std::string path = directory.path("broken.json");
    Registry registry;
    EXPECT_EXIT(
        loadSceneFile(registry, path), testing::ExitedWithCode(1),
        testing::ContainsRegex("error: Error parsing json at [0-9]+: error.MissingField\n"
                               "error: Input: .*\n"
                               "error: Could not load scene \".*broken.json\": error.MissingField\n$"));
}

// A scene of one entity whose "type" value is `type`.
std::string oneEntityScene(std::string_view type) {
    // Doubled braces are literal braces for fmt. `type` is inserted raw, so callers pass
    // ready-made JSON.
    return fmt::format(R"({{"id": "00000000-0000-0000-0000-000000000001", "version": 1, "entities": [
        {{"id": "10000000-0000-4000-8000-000000000028", "position": [0, 0], "scale": [1, 1],
          "type": {}}}]}})",
                       type);
}

// Builds a lootType property record with a fixed property id and a string value.
std::string chestProperties(std::string_view lootType) {
    return fmt::format(R"({{"lootType": {{"id": "00000000-0000-4000-8000-000000000022",
                                       "property": {{"string": {{"value": "{}"}}}}}}}})",
                       lootType);
}

// The uuid the custom-chest cases register as the chest entity type.
const Uuid chestTypeId = id("00000000-0000-4000-8000-0000000000c7");

// A chest of the scene file's own kind, or a custom entity whose entity
// type names the chest and whose "properties" give its loot.
enum class ChestForm { own, custom };

// The own form nests the properties under "chest". The custom form nests them under "custom" with
// chestTypeId, so both reach the same loot check.
std::string chestScene(ChestForm form, std::string_view lootType) {
    if (form == ChestForm::own) {
        return oneEntityScene(fmt::format(R"({{"chest": {}}})", chestProperties(lootType)));
    }
    return oneEntityScene(fmt::format(R"({{"custom": {{"entityTypeId": "{}", "properties": {}}}}})", chestTypeId,
                                      chestProperties(lootType)));
}

// The entity types a scene entry knows, the chest's among them.
void registerChestType(Registry& registry) {
    EntityTypeRegistry types;
    // The asset id is the uuid's text form and the name is "chest". The custom-form cases rely on
    // this entry to be treated as chests.
    types.types.emplace(chestTypeId, EntityTypeAsset{.id = fmt::format("{}", chestTypeId), .name = "chest"});
    registry.setContext(std::move(types));
}

using ChestLootCase = std::tuple<ChestForm, std::string_view>;

class KnownChestLoot : public testing::TestWithParam<ChestLootCase> {};

// Valid loot in either form must load silently and yield exactly one entity.
TEST_P(KnownChestLoot, LoadsWithoutALine) {
    const auto [form, lootType] = GetParam();
    TemporaryDirectory directory;
    directory.write("chest.json", chestScene(form, lootType));
    Registry registry;
    registerChestType(registry);
    const std::string log = test::capturedLog([&] { loadSceneFile(registry, directory.path("chest.json")); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(registry.context<Scene>().entities.size(), 1u);
}

// Combines two forms with two loot values, giving four cases.
INSTANTIATE_TEST_SUITE_P(SceneFile, KnownChestLoot,
                         testing::Combine(testing::Values(ChestForm::own, ChestForm::custom),
                                          testing::Values("gems", "boulder")));

// The materialiser reads them again and reports them there, once; a type
// that is not registered is likewise its to report.
TEST(SceneFile, ACustomChestWhosePropertiesDoNotReadOrWhoseTypeIsUnknownLoadsWithoutALine) {
    // The first scene is a registered chest type with empty properties. The second is an
    // unregistered type whose lootType is a number. Both must load without any log line.
    const std::string scenes[] = {
        oneEntityScene(fmt::format(R"({{"custom": {{"entityTypeId": "{}", "properties": {{}}}}}})", chestTypeId)),
        oneEntityScene(R"({"custom": {"entityTypeId": "00000000-0000-4000-8000-0000000000c8",
                                      "properties": {"lootType": 7}}})"),
    };
    for (const std::string& scene : scenes) {
        TemporaryDirectory directory;
        directory.write("chest.json", scene);
        Registry registry;
        registerChestType(registry);
        EXPECT_EQ(test::capturedLog([&] { loadSceneFile(registry, directory.path("chest.json")); }), "")
            << scene;
    }
}

class UnknownChestLoot : public testing::TestWithParam<ChestLootCase> {};

// Only opening the chest would find out otherwise, long after the level started.
TEST_P(UnknownChestLoot, IsRefusedWhenTheSceneLoadsNamingTheFileAndTheValue) {
    const auto [form, lootType] = GetParam();
    TemporaryDirectory directory;
    directory.write("chest.json", chestScene(form, lootType));
    const std::string path = directory.path("chest.json");
    Registry registry;
    registerChestType(registry);
    EXPECT_EXIT(loadSceneFile(registry, path), testing::ExitedWithCode(1),
                fmt::format("error: Unknown chest lootType \"{}\" in scene \"{}\"\n"
                            "error: Could not load scene \"{}\": error.InvalidValue\n$",
                            lootType, path, path));
}

// Two forms times three values gives six cases. "Gems" failing while "gems" passes shows the match
// is case-sensitive, and the empty string is refused too.
INSTANTIATE_TEST_SUITE_P(SceneFileDeathTest, UnknownChestLoot,
                         testing::Combine(testing::Values(ChestForm::own, ChestForm::custom),
                                          testing::Values("coins", "Gems", "")));

class HostileChestLoot : public testing::TestWithParam<ChestForm> {};

// A line break or a NUL in the value would otherwise forge or cut the line.
TEST_P(HostileChestLoot, IsNamedEscapedInItsLine) {
    TemporaryDirectory directory;
    // The raw string holds JSON escapes, so after parsing the value contains a newline, a NUL byte
    // and a double quote.
    directory.write("chest.json", chestScene(GetParam(), R"(a\nb\u0000c\"d)"));
    const std::string path = directory.path("chest.json");
    Registry registry;
    registerChestType(registry);
    Result<Scene> scene;
    const std::string log =
        test::capturedLog([&] { scene = readSceneFile(path, &registry.context<EntityTypeRegistry>()); });
    EXPECT_FALSE(scene.has_value());
    // The expected line re-escapes the decoded value as \n, \x00 and \", so it stays on one line
    // and is not cut at the NUL.
    EXPECT_EQ(log, fmt::format("error: Unknown chest lootType \"{}\" in scene \"{}\"\n"
                               "error: Could not load scene \"{}\": error.InvalidValue\n",
                               R"(a\nb\x00c\"d)", path, path));
}

INSTANTIATE_TEST_SUITE_P(SceneFile, HostileChestLoot, testing::Values(ChestForm::own, ChestForm::custom));

} // namespace
} // namespace zvz
