/*
 * Tests how the game enters, changes and unloads scenes: entrance lookup, the arrival offset
 * across an exit, carrying the player's state between scenes, loading scene, level and save files,
 * respawning, and crossing exits during a step. The SceneChange fixture hand-builds a player with
 * four layer entities to check the carried state alone. The SceneFiles fixture writes real scene
 * and level files into a temporary directory and registers the level in the project's asset index,
 * so enterScene and changeScene run end to end. ExitCrossing adds a second scene "b" and places
 * Exit entities around the player. Fatal paths are checked with EXPECT_EXIT, which runs the call
 * in a child process and matches its exit status and stderr.
 */
#include "actor/death.hpp"
#include "assets/project.hpp"
#include "entity-world/frame-counter.hpp"
#include "game/carried-player-state.hpp"
#include "game/entrance-selector.hpp"
#include "game/game.hpp"
#include "physics/physics-world.hpp"
#include "physics/spatial-index.hpp"
#include "player/player-component.hpp"
#include "player/player-world.hpp"
#include "player/player.hpp"
#include "player/spawn-player.hpp"
#include "save/save-file-writer.hpp"
#include "scene/exit.hpp"
#include "scene/level-file.hpp"
#include "support/captured-log.hpp"
#include "support/saved-progress.hpp"
#include "support/stepped-world.hpp"
#include "support/temporary-directory.hpp"
#include "support/window-environment.hpp"
#include "travel/scene-transition.hpp"
#include "travel/scene-unload.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// The environment is registered during static initialization, so gtest sets up the 64 by 64 window
// and audio once before any test here runs.
const testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(64, 64, "scene entry"));

// firstEntranceId is also the id of the entrance written into the JSON scene files below, so by-id
// lookups in the file tests resolve to that entrance at (10, 20); secondEntranceId exists only in
// the in-memory scene.
const Uuid firstEntranceId = *Uuid::parse("11111111-1111-4111-8111-111111111111");
const Uuid secondEntranceId = *Uuid::parse("22222222-2222-4222-8222-222222222222");

// Builds an in-memory entrance; the payload and the entity both get a unit scale, and only id, key
// and position vary.
SceneEntity entrance(const Uuid& id, std::string_view key, Vector2 position) {
    return {.id = id,
            .type = {.type = EntityType::entrance,
                     .payload = EntityEntrance{.key = std::string(key), .scale = {1, 1}}},
            .position = position,
            .scale = {1, 1}};
}

// The fixed id lets the lookup test use it as an id that belongs to an entity but names no
// entrance.
SceneEntity tilemap() {
    return {.id = *Uuid::parse("33333333-3333-4333-8333-333333333333"),
            .type = {.type = EntityType::tilemap, .payload = EntityTilemap{}},
            .position = {},
            .scale = {1, 1}};
}

// Both entrances share the key "start" and the tilemap comes first, so a key lookup has to skip a
// non-entrance and choose by order, while an id lookup can still reach the second entrance.
Scene sceneWithEntrances() {
    Scene scene;
    scene.entities = {tilemap(), entrance(firstEntranceId, "start", {10, 20}),
                      entrance(secondEntranceId, "start", {30, 40})};
    return scene;
}

TEST(FindEntrance, TheFirstEntranceWithTheKeyInFileOrder) {
    const std::optional<Vector2> found = findEntrance(sceneWithEntrances(), EntranceSelector::key("start"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->x, 10);
    EXPECT_EQ(found->y, 20);
}

// The second entrance has the same key as the first, so only the id can explain the result (30,
// 40).
TEST(FindEntrance, AnIdAloneDecidesWhateverTheKey) {
    const std::optional<Vector2> found =
        findEntrance(sceneWithEntrances(), EntranceSelector::id(secondEntranceId));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->x, 30);
    EXPECT_EQ(found->y, 40);
}

// Covers a key differing only in case, an empty key, an unknown id, the id of a non-entrance
// entity and a scene with no entities.
TEST(FindEntrance, NothingMatchesAnUnknownKeyOrIdOrAnotherKindWithTheId) {
    const Scene scene = sceneWithEntrances();
    EXPECT_FALSE(findEntrance(scene, EntranceSelector::key("Start")));
    EXPECT_FALSE(findEntrance(scene, EntranceSelector::key("")));
    EXPECT_FALSE(
        findEntrance(scene, EntranceSelector::id(*Uuid::parse("44444444-4444-4444-8444-444444444444"))));
    EXPECT_FALSE(findEntrance(scene, EntranceSelector::id(scene.entities[0].id))); // the tilemap
    EXPECT_FALSE(findEntrance(Scene{}, EntranceSelector::key("start")));
}

// One row of the offset table: the player's position, the exit's axis and the offset it should
// yield.
struct OffsetCase {
    Vector2 position;
    bool isVertical;
    Vector2 expected;
};

// The trigger area runs from (100, 40) to (116, 72): its centre is (108, 56).
TEST(ExitArrivalOffset, MirrorsTheAxisTheExitIsCrossedOn) {
    // Traced for the first two rows: (112, 50) minus the centre (108, 56) is (4, -6); a side exit
    // negates x, giving (-4, -6), a vertical exit negates y, giving (4, 6). At the centre itself
    // both give zero.
    const OffsetCase cases[] = {
        {{112, 50}, false, {-4, -6}}, // a side exit mirrors the horizontal offset
        {{104, 60}, false, {4, 4}},
        {{112, 50}, true, {4, 6}}, // a vertical exit mirrors the vertical
                                   // offset
        {{104, 60}, true, {-4, -4}},
        {{108, 56}, false, {0, 0}},
        {{108, 56}, true, {0, 0}},
    };
    for (const OffsetCase& c : cases) {
        // The arguments are the position, the area's minimum corner, its maximum corner and the
        // axis flag.
        const Vector2 offset = exitArrivalOffset(c.position, {100, 40}, {116, 72}, c.isVertical);
        EXPECT_EQ(offset.x, c.expected.x)
            << c.position.x << "," << c.position.y << " vertical " << c.isVertical;
        EXPECT_EQ(offset.y, c.expected.y)
            << c.position.x << "," << c.position.y << " vertical " << c.isVertical;
    }
}

// A game with its context records and physics world and a hand-built player
// with its four layers, each holding what a scene change carries.
class SceneChange : public testing::Test, protected test::SteppedWorld {
  protected:
    // Only the player gets PlayerComponent and HealthComponent; the four layers get just the three
    // components carrier adds.
    SceneChange() {
        game.player = carrier();
        registry.add(game.player, PlayerComponent{});
        registry.add(game.player, HealthComponent{});
        game.playerArm = carrier();
        game.playerShield = carrier();
        game.playerWeapon = carrier();
        game.playerLens = carrier();
    }

    // Gives an entity the animation, texture and facing components that carryPlayer reads from the
    // player and from each layer.
    Entity carrier() {
        const Entity entity = registry.create();
        registry.add(entity, AnimationComponent{});
        registry.add(entity, TextureComponent{});
        registry.add(entity, HorizontalDirection{});
        return entity;
    }
};

TEST_F(SceneChange, TheCarriedStateComesBackWhole) {
    // Non-default values go on the player and two layers only, leaving the arm and weapon at their
    // defaults, so each entity's own values can be checked after the restore.
    registry.get<PlayerComponent>(game.player).ground.landed = true;
    registry.get<HealthComponent>(game.player).health = 7;
    registry.get<AnimationComponent>(game.player).frameIndex = 3;
    registry.get<HorizontalDirection>(game.player).facingRight = true;
    registry.get<AnimationComponent>(game.playerShield).frameIndex = 5;
    registry.get<HorizontalDirection>(game.playerLens).facingRight = true;
    const CarriedPlayerState carried = carryPlayer(game);

    // Every value set above is reset, so only restoreCarriedPlayer can bring them back.
    registry.get<PlayerComponent>(game.player) = {};
    registry.get<HealthComponent>(game.player) = {};
    registry.get<AnimationComponent>(game.player) = {};
    registry.get<HorizontalDirection>(game.player) = {};
    registry.get<AnimationComponent>(game.playerShield) = {};
    registry.get<HorizontalDirection>(game.playerLens) = {};
    restoreCarriedPlayer(game, carried);

    EXPECT_TRUE(registry.get<PlayerComponent>(game.player).ground.landed);
    EXPECT_EQ(registry.get<HealthComponent>(game.player).health, 7u);
    EXPECT_EQ(registry.get<AnimationComponent>(game.player).frameIndex, 3u);
    EXPECT_TRUE(registry.get<HorizontalDirection>(game.player).facingRight);
    EXPECT_EQ(registry.get<AnimationComponent>(game.playerShield).frameIndex, 5u);
    // The arm was never turned, so this checks that the restore does not copy one entity's facing
    // onto another.
    EXPECT_FALSE(registry.get<HorizontalDirection>(game.playerArm).facingRight);
    EXPECT_TRUE(registry.get<HorizontalDirection>(game.playerLens).facingRight);
    // The sprites face the carried way before any step redraws them.
    EXPECT_TRUE(registry.get<TextureComponent>(game.player).flipped);
    EXPECT_FALSE(registry.get<TextureComponent>(game.playerArm).flipped);
    EXPECT_TRUE(registry.get<TextureComponent>(game.playerLens).flipped);
}

TEST_F(SceneChange, ALayerWithoutItsFacingIsFatal) {
    // Without the weapon's facing, carryPlayer ends the process with status 3 and that message.
    registry.remove<HorizontalDirection>(game.playerWeapon);
    EXPECT_EXIT(carryPlayer(game), testing::ExitedWithCode(3), "reached unreachable code");
}

TEST_F(SceneChange, UnloadingLeavesNoEntityAndNoSceneButTheOtherRecords) {
    // Each body is added through the PhysicsWorld, which gives the entity a RigidBody that the
    // unload must also clear.
    for (int i = 0; i < 40; ++i) {
        const Entity entity = registry.create();
        registry.context<PhysicsWorld>().addBody(entity, {static_cast<float>(i), 0}, 1.0f,
                                                 BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, true, false});
    }
    registry.destroy(registry.create()); // a released slot among the live ones
    registry.setContext(sceneWithEntrances());
    // 45 is the 40 bodies plus the player and its four layers from the fixture; the destroyed
    // entity is not counted and the Scene is a context record, not an entity.
    ASSERT_EQ(liveEntities(), 45u);

    game.unloadScene();

    EXPECT_EQ(liveEntities(), 0u);
    EXPECT_EQ(registry.storageFor<RigidBody>().set().size(), 0u);
    EXPECT_FALSE(registry.hasContext<Scene>());
    EXPECT_TRUE(registry.hasContext<PhysicsWorld>());
    // validate checks the registry's own bookkeeping after the bulk destroy.
    EXPECT_TRUE(registry.validate());
    game.unloadScene(); // nothing left to take: changes nothing
    EXPECT_EQ(liveEntities(), 0u);
}

// The tilemap entity names this id as its tilemapId, and level() maps the same id to the level
// file in the asset index, which is how a scene finds its level.
constexpr std::string_view levelId = "55555555-5555-4555-8555-555555555555";

// fmt::format needs doubled braces for the literal JSON braces; the result is a tilemap entity at
// the origin.
std::string tilemapEntity() {
    return fmt::format(
        R"({{"id": "66666666-6666-4666-8666-666666666666", "type": {{"tilemap": {{"tilemapId": "{}"}}}},
                           "position": [0, 0], "scale": [1, 1]}})",
        levelId);
}

// The same id, key and position as the first entrance of the in-memory scene, so the by-id and
// by-key results agree: (10, 20).
std::string entranceEntity() {
    return R"({"id": "11111111-1111-4111-8111-111111111111", "type": {"entrance": {"key": "start", "scale": [1, 1]}},
              "position": [10, 20], "scale": [1, 1]})";
}

// The player and its four layers, the level's one baked layer and its two walls.
constexpr size_t sceneEntityCount = 8;

// grid goes in raw as the tilemap's grid size: "[1, 1]" makes a one-tile level 16 pixels wide,
// "[-1, 2]" one the loader rejects. The single layer is "Characters", which the entry test expects
// at index 0.
std::string levelText(std::string_view grid) {
    return fmt::format(
        R"({{"version": 2, "tilemap": {{"grid": {{"size": {}}}, "tileSize": [16, 16], "layers": [
        {{"id": "77777777-7777-4777-8777-777777777777", "name": "Characters", "grid": {{"size": [1, 1]}},
          "tiles": [[{{"source": null, "isSolid": false}}]]}}]}}}})",
        grid);
}

// Scene and level files in a directory of their own, the level in the index.
class SceneFiles : public testing::Test, protected test::SteppedWorld {
  protected:
    // Puts in the context what spawning the player needs: the player hooks, the player sheet
    // texture, the animations and asset hooks with a silent playSound. The death hook uses
    // game.fixedClock; the respawn tests destroy the player and expect preUpdate to bring it back.
    SceneFiles() {
        registerPlayerHooks(registry);
        TextureRegistry textures;
        textures.put(test::playerSheetTexture, Texture2D{});
        registry.setContext(std::move(textures));
        registry.setContext(test::playerAnimations());
        AssetHooks hooks;
        hooks.playAnimation = playAnimation;
        hooks.playSound = [](Registry&, std::string_view) {};
        registry.setContext(hooks);
        connectDeathHook(registry, game.fixedClock);
    }

    // Always writes "scenes/a.scene.json"; the pending-transition test addresses that path
    // directly.
    std::string scene(std::string_view entities) { return sceneNamed("a", entities); }
    // Every scene file gets the same scene id and version 0; the entity JSON is placed inside the
    // array as given, and the full path is returned for enterScene.
    std::string sceneNamed(std::string_view name, std::string_view entities) {
        const std::string file = fmt::format("scenes/{}.scene.json", name);
        directory.write(
            file,
            fmt::format(R"({{"id": "5c3a6b1e-0d2f-4e8a-9b7c-1f2e3d4c5b6a", "version": 0, "entities": [{}]}})",
                        entities));
        return directory.path(file);
    }
    // The file name is fixed, so a second call overwrites both the file and the index entry.
    void level(std::string_view text) {
        directory.write("levels/a.level.json", text);
        registry.context<Project>().assetIndex.getOrPut(*Uuid::parse(levelId)) =
            directory.path("levels/a.level.json");
    }
    // Enters with no save file, zero offset, zero velocity and time 0.0.
    void enter(const std::string& path, const EntranceSelector& entrance) {
        game.enterScene(std::nullopt, path, entrance, {}, {}, 0.0);
    }

    // The body's optional velocities are dereferenced without a check, so this suits only bodies
    // with both set, such as the spawned player.
    Vector2 velocityOf(Entity entity) {
        const RigidBody& body = registry.get<RigidBody>(entity);
        return {*body.velocityX, *body.velocityY};
    }
    // Each test gets a fresh directory from its own fixture instance.
    TemporaryDirectory directory;
};

// The scene file holds one entrance, keyed "start" with firstEntranceId, so both "gate" and
// secondEntranceId fail; the pattern is anchored at both ends, so that line must be all of stderr.
TEST_F(SceneFiles, AnUnknownEntranceEndsTheEntryWithItsLineAndStatusOne) {
    level(levelText("[1, 1]"));
    const std::string path = scene(tilemapEntity() + ", " + entranceEntity());
    EXPECT_EXIT(enter(path, EntranceSelector::key("gate")), testing::ExitedWithCode(1),
                "^error: Could not find entrance with key \"gate\"\n$");
    EXPECT_EXIT(enter(path, EntranceSelector::id(secondEntranceId)), testing::ExitedWithCode(1),
                "^error: Could not find entrance with id \"22222222-2222-4222-8222-222222222222\"\n$");
}

// Without a tilemap entity the scene names no level, so level() is not called here at all.
TEST_F(SceneFiles, ASceneWithoutATilemapEntityEndsWithStatusOne) {
    const std::string path = scene(entranceEntity());
    EXPECT_EXIT(enter(path, EntranceSelector::key("start")), testing::ExitedWithCode(1),
                "^error: Could not find tilemap id from scene\n$");
}

TEST_F(SceneFiles, ABrokenLevelEndsWithStatusOne) {
    // Only the end is anchored, so output before the error line still matches.
    level(levelText("[-1, 2]"));
    const std::string path = scene(tilemapEntity() + ", " + entranceEntity());
    EXPECT_EXIT(enter(path, EntranceSelector::key("start")), testing::ExitedWithCode(1),
                "error: Could not load level: error.InvalidLevel\n$");
}

TEST_F(SceneFiles, AMissingSceneFileEndsWithStatusOne) {
    // Nothing was written at that path; the pattern matches anywhere in stderr.
    EXPECT_EXIT(enter(directory.path("scenes/none.scene.json"), EntranceSelector::key("start")),
                testing::ExitedWithCode(1), "Could not load scene");
}

TEST_F(SceneFiles, ThePlayerStandsAtTheEntrancePlusTheOffsetWithItsLayersAndDefaults) {
    level(levelText("[1, 1]"));
    // The player stands at (10, 20) + (3, -4) = (13, 16), and the velocity (50, -20) is handed to
    // its body unchanged.
    game.enterScene(std::nullopt, scene(tilemapEntity() + ", " + entranceEntity()),
                    EntranceSelector::key("start"), {3, -4}, {50, -20}, 0.0);
    ASSERT_TRUE(registry.hasContext<Scene>());
    // One tile of 16 pixels gives the width 16.
    EXPECT_EQ(registry.context<Level>().size.x, 16.0f);
    EXPECT_EQ(registry.context<Level>().charactersLayer, 0u);
    ASSERT_TRUE(registry.valid(game.player));
    EXPECT_EQ(positionOf(game.player).x, 13.0f);
    EXPECT_EQ(positionOf(game.player).y, 16.0f);
    EXPECT_EQ(velocityOf(game.player).x, 50.0f);
    EXPECT_EQ(velocityOf(game.player).y, -20.0f);
    for (Entity layer : {game.playerArm, game.playerShield, game.playerWeapon, game.playerLens}) {
        EXPECT_TRUE(registry.valid(layer));
        EXPECT_TRUE(registry.has<AnimationComponent>(layer));
    }
    EXPECT_EQ(registry.get<HealthComponent>(game.player).health, playerStartHealth);
    // A first entry leaves no carried state behind.
    EXPECT_FALSE(game.carriedPlayer.has_value());
    EXPECT_EQ(liveEntities(), sceneEntityCount);
}

TEST_F(SceneFiles, AChangeCarriesThePlayerAndLeavesNothingOfTheOldScene) {
    level(levelText("[1, 1]"));
    const std::string path = scene(tilemapEntity() + ", " + entranceEntity());
    game.enterScene(std::nullopt, path, EntranceSelector::key("start"), {}, {}, 0.0);
    const Entity oldPlayer = game.player;
    // These changed records must survive the change; the extra entity must not.
    registry.get<HealthComponent>(game.player).health = 1;
    registry.get<PlayerComponent>(game.player).upgrades.hasFocusLens = true;
    registry.get<HorizontalDirection>(game.player).facingRight = true;
    registry.create(); // something spawned in the old scene

    // By id with the offset (-2, 0): x = 10 - 2 = 8, so the offset applies to an id selection too;
    // the velocity 30 carries over.
    changeScene(game, path, EntranceSelector::id(firstEntranceId), {-2, 0}, {30, 0});

    // The old handle is invalid: the player after the change is a new entity holding the carried
    // records.
    EXPECT_FALSE(registry.valid(oldPlayer));
    EXPECT_EQ(liveEntities(), sceneEntityCount);
    EXPECT_EQ(registry.get<HealthComponent>(game.player).health, 1u);
    EXPECT_TRUE(registry.get<PlayerComponent>(game.player).upgrades.hasFocusLens);
    EXPECT_TRUE(registry.get<HorizontalDirection>(game.player).facingRight);
    EXPECT_EQ(positionOf(game.player).x, 8.0f);
    EXPECT_EQ(velocityOf(game.player).x, 30.0f);
    EXPECT_FALSE(game.carriedPlayer.has_value());
}

TEST_F(SceneFiles, ARespawnEntersTheEntrySceneAtStartCarryingNothing) {
    level(levelText("[1, 1]"));
    // entryScenePath is the scene preUpdate re-enters on a respawn.
    game.entryScenePath = scene(tilemapEntity() + ", " + entranceEntity());
    // The entry stands the player at (15, 25); the respawn is expected at (10, 20), so it applies
    // no offset.
    game.enterScene(std::nullopt, game.entryScenePath, EntranceSelector::key("start"), {5, 5}, {}, 0.0);
    registry.get<HealthComponent>(game.player).health = 1;
    destroyEntity(registry, game.player);

    game.preUpdate();

    ASSERT_TRUE(registry.valid(game.player));
    EXPECT_EQ(positionOf(game.player).x, 10.0f);
    EXPECT_EQ(positionOf(game.player).y, 20.0f);
    EXPECT_EQ(registry.get<HealthComponent>(game.player).health, playerStartHealth);
    EXPECT_EQ(liveEntities(), sceneEntityCount);
}

TEST_F(SceneFiles, TheSaveFileIsReadOnTheFirstEntryAndItsProgressPutOnThePlayer) {
    level(levelText("[1, 1]"));
    const std::string path = scene(tilemapEntity() + ", " + entranceEntity());
    // The test progress is encoded and written as raw bytes, the way the game would read a save.
    const std::vector<uint8_t> bytes = encodeSaveData(test::savedProgress());
    directory.write("savefile.save", std::string(bytes.begin(), bytes.end()));

    // capturedLog returns what the call logged; a readable save logs nothing.
    const std::string log = test::capturedLog([&] {
        game.enterScene(directory.path("savefile.save"), path, EntranceSelector::key("start"), {}, {}, 0.0);
    });

    EXPECT_EQ(log, "");
    // One save file fills both the latest save and the world save.
    EXPECT_EQ(game.saves.latestSave, test::savedProgress());
    EXPECT_EQ(game.saves.worldSave, test::savedProgress());
    const HealthComponent& health = registry.get<HealthComponent>(game.player);
    // Health and its maximum are both 6 from the saved progress, not playerStartHealth.
    EXPECT_EQ(health.health, 6u);
    EXPECT_EQ(health.maxHealth, 6u);
    const PlayerComponent& record = registry.get<PlayerComponent>(game.player);
    EXPECT_EQ(record.inventory, test::savedProgress().inventory);
    EXPECT_EQ(record.upgrades, test::savedProgress().upgrades);
    EXPECT_EQ(record.progression, test::savedProgress().progression);
}

TEST_F(SceneFiles, WithoutASaveFileTheFirstEntrySaysSoInTwoLinesAndStartsFresh) {
    level(levelText("[1, 1]"));
    const std::string path = scene(tilemapEntity() + ", " + entranceEntity());

    const std::string log = test::capturedLog([&] {
        game.enterScene(directory.path("savefile.save"), path, EntranceSelector::key("start"), {}, {}, 0.0);
    });

    // The first line names the file, the second comes from the entry; neither stops it, and the
    // player starts with default records.
    EXPECT_EQ(log, "error: Could not load save file \"" + directory.path("savefile.save") +
                       "\": error.FileNotFound\n"
                       "error: Could not load savefile: error.FileNotFound\n");
    EXPECT_FALSE(game.saves.latestSave.has_value());
    EXPECT_FALSE(game.saves.worldSave.has_value());
    EXPECT_EQ(registry.get<HealthComponent>(game.player).health, playerStartHealth);
    EXPECT_EQ(registry.get<HealthComponent>(game.player).maxHealth, playerStartHealth);
    EXPECT_EQ(registry.get<PlayerComponent>(game.player).upgrades, Upgrades{});
    EXPECT_EQ(registry.get<PlayerComponent>(game.player).inventory, Inventory{});
}

TEST_F(SceneFiles, ACarriedStateWinsOverTheLatestSaveAndARespawnBringsTheSaveBack) {
    level(levelText("[1, 1]"));
    game.entryScenePath = scene(tilemapEntity() + ", " + entranceEntity());
    // The latest save is set directly instead of read from a file; entering still applies it,
    // which gives the maximum health of 6 checked below.
    game.saves.latestSave = test::savedProgress();
    game.enterScene(std::nullopt, game.entryScenePath, EntranceSelector::key("start"), {}, {}, 0.0);
    registry.get<HealthComponent>(game.player).health = 2;
    registry.get<PlayerComponent>(game.player).upgrades.hasFireBall = true;
    registry.get<PlayerComponent>(game.player).inventory.resources[0].amount = 7;

    // The change carries health 2, the upgrade and the resource amount 7 while the maximum 6
    // stays, so the carried state wins over the latest save.
    changeScene(game, game.entryScenePath, EntranceSelector::key("start"), {}, {});

    EXPECT_EQ(registry.get<HealthComponent>(game.player).health, 2u);
    EXPECT_EQ(registry.get<HealthComponent>(game.player).maxHealth, 6u);
    EXPECT_TRUE(registry.get<PlayerComponent>(game.player).upgrades.hasFireBall);
    EXPECT_EQ(registry.get<PlayerComponent>(game.player).inventory.resources[0].amount, 7u);

    // A respawn carries nothing, so the latest save is applied again: health back to 6 and the
    // records equal to the saved progress.
    destroyEntity(registry, game.player);
    game.preUpdate();

    ASSERT_TRUE(registry.valid(game.player));
    EXPECT_EQ(registry.get<HealthComponent>(game.player).health, 6u);
    EXPECT_EQ(registry.get<HealthComponent>(game.player).maxHealth, 6u);
    const PlayerComponent& record = registry.get<PlayerComponent>(game.player);
    EXPECT_EQ(record.inventory, test::savedProgress().inventory);
    EXPECT_EQ(record.upgrades, test::savedProgress().upgrades);
    EXPECT_EQ(record.progression, test::savedProgress().progression);
}

TEST_F(SceneFiles, AChangeBuildsTheWorldSaveOnceAndThenKeepsItsEntries) {
    level(levelText("[1, 1]"));
    const std::string path = scene(tilemapEntity() + ", " + entranceEntity());
    // Entering without a save file leaves both saves empty.
    game.enterScene(std::nullopt, path, EntranceSelector::key("start"), {}, {}, 0.0);
    registry.get<HealthComponent>(game.player).maxHealth = 5;
    registry.get<PlayerComponent>(game.player).upgrades.hasChargeAttack = true;

    // The first change builds the world save from the current records, maximum health 5 and the
    // charge attack, and leaves the latest save empty.
    changeScene(game, path, EntranceSelector::key("start"), {}, {});

    ASSERT_TRUE(game.saves.worldSave.has_value());
    EXPECT_FALSE(game.saves.latestSave.has_value());
    EXPECT_EQ(game.saves.worldSave->maxHealth, 5u);
    EXPECT_TRUE(game.saves.worldSave->upgrades.hasChargeAttack);

    // Once it exists a change only refreshes the devices of the scene left:
    // a door of another scene stays, the player's records are not taken again.
    const Uuid otherScenesDoor = *Uuid::parse("abababab-abab-4bab-8bab-abababababab");
    game.saves.worldSave->doors.put(otherScenesDoor, DoorState::open);
    registry.get<HealthComponent>(game.player).maxHealth = 8;
    // The maximum stays 5 although the player now has 8, and the other scene's door survives while
    // scene "a" adds none, as its file lists no door.
    changeScene(game, path, EntranceSelector::key("start"), {}, {});
    EXPECT_EQ(game.saves.worldSave->maxHealth, 5u);
    ASSERT_EQ(game.saves.worldSave->doors.size(), 1u);
    EXPECT_EQ(game.saves.worldSave->doors.entries()[0].first, otherScenesDoor);

    // A respawn leaves the world save as the last change left it.
    const SaveData before = *game.saves.worldSave;
    game.entryScenePath = path;
    destroyEntity(registry, game.player);
    game.preUpdate();
    EXPECT_EQ(game.saves.worldSave, before);
}

TEST_F(SceneFiles, APendingTransitionEntersTheSceneByIdAndEndsTheStep) {
    level(levelText("[1, 1]"));
    const Uuid sceneId = *Uuid::parse("88888888-8888-4888-8888-888888888888");
    // The id maps to the same scene "a" file, so the transition re-enters the scene the player is
    // in.
    registry.context<Project>().assetIndex.getOrPut(sceneId) =
        scene(tilemapEntity() + ", " + entranceEntity());
    // This entry puts the player at x 17 with velocity 40; after the transition x is 10 and the
    // velocity 0, so the pending transition uses neither.
    game.enterScene(std::nullopt, directory.path("scenes/a.scene.json"), EntranceSelector::key("start"),
                    {7, 0}, {40, 0}, 0.0);
    registry.get<PlayerComponent>(game.player).pendingTransition = ToScene{sceneId, firstEntranceId};
    registry.get<PlayerComponent>(game.player).upgrades.hasFireBall = true;
    const uint64_t framesBefore = registry.context<FrameCounter>().value;

    // The clock and update advance by the same fixed step length, so one fixed step is due in this
    // update.
    game.fixedClock += fixedStepLength;
    game.update(static_cast<float>(fixedStepLength));

    const PlayerComponent& record = registry.get<PlayerComponent>(game.player);
    EXPECT_FALSE(record.pendingTransition.has_value());
    EXPECT_TRUE(record.upgrades.hasFireBall);
    EXPECT_EQ(positionOf(game.player).x, 10.0f);                     // by id: no offset
    EXPECT_EQ(velocityOf(game.player).x, 0.0f);                      // and standing still
    EXPECT_EQ(registry.context<FrameCounter>().value, framesBefore); // the step ended early
    EXPECT_EQ(liveEntities(), sceneEntityCount);
}

// Overload for entrances with other ids, keys and positions; the position floats are formatted
// into the JSON by fmt.
std::string entranceEntity(std::string_view id, std::string_view key, Vector2 position) {
    return fmt::format(R"({{"id": "{}", "type": {{"entrance": {{"key": "{}", "scale": [1, 1]}}}},
                           "position": [{}, {}], "scale": [1, 1]}})",
                       id, key, position.x, position.y);
}

// Scene "b" with the entrances "west" at (100, 50) and "east" at (-100, 50).
class ExitCrossing : public SceneFiles {
  protected:
    // Scenes "a" and "b" both name levelId, so they share the one level file.
    ExitCrossing() {
        level(levelText("[1, 1]"));
        scenePathA = scene(tilemapEntity() + ", " + entranceEntity());
        scenePathB = sceneNamed(
            "b", tilemapEntity() + ", " +
                     entranceEntity("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "west", {100, 50}) + ", " +
                     entranceEntity("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb", "east", {-100, 50}));
    }

    // An exit to scene "b" whose 64 x 64 area is centred at `centre`.
    Entity exitTo(std::string_view entranceKey, Vector2 centre, bool isVertical = false) {
        // The exit leads to scene "b" by path; the area comes from exitArea with the given centre
        // and the size {4, 4}.
        return registry.createWithComponent(Exit{.scenePath = scenePathB,
                                                 .entranceKey = std::string(entranceKey),
                                                 .area = exitArea(centre, {4, 4}),
                                                 .isVertical = isVertical});
    }

    // Copies the handles out so they can be checked after the change destroys their entities.
    std::vector<Entity> liveHandles() {
        std::vector<Entity> handles;
        for (Entity entity : registry.liveEntities()) {
            handles.push_back(entity);
        }
        return handles;
    }

    std::string scenePathA;
    std::string scenePathB;
};

// One crossing to trace: the exit's axis, where the player stands relative to it and where it
// should land.
struct CrossingCase {
    bool isVertical;
    Vector2 fromCentre; // the player's offset from the exit area's centre
    Vector2 arrival;    // where it arrives relative to the entrance "west"
};

TEST_F(ExitCrossing, ThePlayerArrivesAtTheMirroredOffsetStillMovingAndNothingOfTheOldSceneStays) {
    // Side: the player is (-10, -4) from the centre, x is negated to (10, -4), so it lands at
    // (110, 46). Vertical: (3, 8) becomes (3, -8), landing at (103, 42).
    const CrossingCase cases[] = {
        {false, {-10, -4}, {10, -4}}, // a side exit mirrors the horizontal offset
        {true, {3, 8}, {3, -8}},      // a vertical exit the vertical one
    };
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.isVertical ? "vertical" : "side");
        // Unloading first gives the second pass an empty world rather than the scene the first
        // pass ended in.
        game.unloadScene();
        // The player stands at the entrance "start", (10, 20).
        game.enterScene(std::nullopt, scenePathA, EntranceSelector::key("start"), {}, {30, -5}, 0.0);
        // The centre is the player's position minus fromCentre, so the player's offset from the
        // centre is exactly fromCentre.
        exitTo("west", {10 - c.fromCentre.x, 20 - c.fromCentre.y}, c.isVertical);
        // The snapshot includes the exit just made, which must also be gone after the step.
        const std::vector<Entity> oldScene = liveHandles();
        const uint64_t framesBefore = registry.context<FrameCounter>().value;

        // A step of no length: the physics step builds the tree and moves nothing.
        game.update(0.0f);

        EXPECT_EQ(registry.context<FrameCounter>().value, framesBefore); // the step ended early
        for (Entity entity : oldScene) {
            EXPECT_FALSE(registry.valid(entity));
        }
        EXPECT_EQ(registry.storageFor<Exit>().set().size(), 0u);
        ASSERT_TRUE(registry.valid(game.player));
        EXPECT_EQ(positionOf(game.player).x, 100 + c.arrival.x);
        EXPECT_EQ(positionOf(game.player).y, 50 + c.arrival.y);
        // The velocity (30, -5) given at entry survives the crossing.
        EXPECT_EQ(velocityOf(game.player).x, 30.0f);
        EXPECT_EQ(velocityOf(game.player).y, -5.0f);
        EXPECT_FALSE(game.carriedPlayer.has_value());
    }
}

TEST_F(ExitCrossing, TheFirstExitHoldingThePlayerLeadsAndOtherBodiesOrGoneOnesStartNothing) {
    game.enterScene(std::nullopt, scenePathA, EntranceSelector::key("start"), {}, {}, 0.0);
    // Each body gets a RigidBody through the PhysicsWorld, as in the unload test.
    const auto addBody = [&](Vector2 at) {
        const Entity entity = registry.create();
        registry.context<PhysicsWorld>().addBody(entity, at, 1.0f,
                                                 BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, true, false});
        return entity;
    };
    addBody({300, 300});
    // This body is destroyed after the tree is built, so the tree can still hold an entry for it.
    const Entity gone = addBody({-300, 300});
    game.update(0.0f); // the tree now holds both bodies
    destroyEntity(registry, gone);

    exitTo("east", {300, 300});  // holds a body, not the player
    exitTo("east", {-300, 300}); // held a body that has gone since the tree was built
    // Neither exit holds the player, so no transition starts and the scene stays loaded.
    EXPECT_FALSE(processSceneTransition(game));
    EXPECT_TRUE(registry.hasContext<Scene>());

    // Both exits are centred on the player, "west" made first; the player lands at (100, 50)
    // exactly, the entrance "west", as its offset from the centre is zero.
    exitTo("west", {10, 20});
    exitTo("east", {10, 20}); // holds the player too, but comes later
    EXPECT_TRUE(processSceneTransition(game));
    EXPECT_EQ(positionOf(game.player).x, 100.0f);
    EXPECT_EQ(positionOf(game.player).y, 50.0f);
}

// One layer named "Back" before "Characters" when `withBackground`.
std::string layeredLevelText(bool withBackground) {
    // The layer ends in a comma and space so it can stand before "Characters" in the array;
    // without a background the slot is empty.
    const std::string back = R"({"id": "88888888-8888-4888-8888-888888888881", "name": "Back",
        "grid": {"size": [1, 1]}, "tiles": [[{"source": null, "isSolid": false}]]}, )";
    return fmt::format(
        R"({{"version": 2, "tilemap": {{"grid": {{"size": [1, 1]}}, "tileSize": [16, 16], "layers": [{}
        {{"id": "77777777-7777-4777-8777-777777777777", "name": "Characters", "grid": {{"size": [1, 1]}},
          "tiles": [[{{"source": null, "isSolid": false}}]]}}]}}}})",
        withBackground ? back : "");
}

TEST_F(ExitCrossing, AnExitOfTheSceneFileLeadsIntoTheNextSceneAndItsLevelReplacesTheOldOne) {
    // A level with the "Back" layer, a level without it, and the scene the exit leads to, each
    // resolved through the asset index.
    const Uuid layeredLevel = *Uuid::parse("99999999-9999-4999-8999-999999999991");
    const Uuid nextLevel = *Uuid::parse("99999999-9999-4999-8999-999999999992");
    const Uuid nextScene = *Uuid::parse("99999999-9999-4999-8999-999999999993");
    directory.write("levels/layered.level.json", layeredLevelText(true));
    directory.write("levels/next.level.json", layeredLevelText(false));
    AssetIndex& index = registry.context<Project>().assetIndex;
    index.getOrPut(layeredLevel) = directory.path("levels/layered.level.json");
    index.getOrPut(nextLevel) = directory.path("levels/next.level.json");
    // A tilemap entity for any level id, with the same entity id as tilemapEntity.
    const auto tilemapOf = [](const Uuid& id) {
        return fmt::format(R"({{"id": "66666666-6666-4666-8666-666666666666",
            "type": {{"tilemap": {{"tilemapId": "{}"}}}}, "position": [0, 0], "scale": [1, 1]}})",
                           id);
    };
    // The player enters at (10, 20), 10 pixels right of the exit's centre.
    const std::string exit = fmt::format(R"({{"id": "cccccccc-cccc-4ccc-8ccc-cccccccccccc",
        "type": {{"exit": {{"sceneId": "{}", "entranceKey": "west", "scale": [4, 4]}}}},
        "position": [0, 20], "scale": [1, 1]}})",
                                         nextScene);
    // The "from" scene lists its own exit, which names the next scene only by id, so the index
    // entry made next is what resolves it.
    const std::string from =
        sceneNamed("from", tilemapOf(layeredLevel) + ", " + entranceEntity() + ", " + exit);
    index.getOrPut(nextScene) =
        sceneNamed("next", tilemapOf(nextLevel) + ", " +
                               entranceEntity("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa", "west", {100, 50}));
    game.enterScene(std::nullopt, from, EntranceSelector::key("start"), {}, {30, -5}, 0.0);
    // The exit from the file became an Exit component, and the "Back" layer gave one background
    // texture.
    ASSERT_EQ(registry.storageFor<Exit>().set().size(), 1u);
    ASSERT_EQ(registry.context<Level>().backgroundTextures.size(), 1u);
    const std::vector<Entity> oldScene = liveHandles();

    // A step of no length is enough to take the exit.
    game.update(0.0f);

    for (Entity entity : oldScene) {
        EXPECT_FALSE(registry.valid(entity));
    }
    EXPECT_EQ(registry.storageFor<Exit>().set().size(), 0u);
    // The level record is replaced: the next level has no "Back" layer, so zero background
    // textures and one foreground texture.
    EXPECT_EQ(registry.context<Level>().backgroundTextures.size(), 0u);
    EXPECT_EQ(registry.context<Level>().foregroundTextures.size(), 1u);
    EXPECT_EQ(liveEntities(), sceneEntityCount); // as after entering the next scene directly
    EXPECT_EQ(positionOf(game.player).x, 90.0f); // the side exit mirrors the 10 pixels
    EXPECT_EQ(positionOf(game.player).y, 50.0f);
    EXPECT_EQ(velocityOf(game.player).x, 30.0f);
    EXPECT_EQ(velocityOf(game.player).y, -5.0f);
}

TEST_F(ExitCrossing, AnExitToAnEntranceTheTargetLacksEndsTheGameInsteadOfLeavingHalfAScene) {
    game.enterScene(std::nullopt, scenePathA, EntranceSelector::key("start"), {}, {}, 0.0);
    // Scene "b" has "west" and "east" but no "north".
    exitTo("north", {10, 20});
    // The step ends the process with status 1 and that line.
    EXPECT_EXIT(game.update(0.0f), testing::ExitedWithCode(1),
                "^error: Could not find entrance with key \"north\"\n$");
}

TEST_F(ExitCrossing, TwoHundredCrossingsBackAndForthLeaveTheWorldAsLargeAsAfterTheFirst) {
    game.enterScene(std::nullopt, scenePathA, EntranceSelector::key("start"), {}, {}, 0.0);
    bool inA = true;
    // An exit around the player to the other scene, the step that takes it,
    // and the new scene's first step.
    const auto crossOnce = [&] {
        // Each crossing puts an exit around the player's current position leading to the other
        // scene, into "west" in "b" or "start" in "a".
        const Vector2 at = positionOf(game.player);
        registry.createWithComponent(Exit{.scenePath = inA ? scenePathB : scenePathA,
                                          .entranceKey = inA ? "west" : "start",
                                          .area = exitArea(at, {2, 2}),
                                          .isVertical = false});
        const Entity before = game.player;
        game.fixedClock += fixedStepLength;
        game.update(static_cast<float>(fixedStepLength));
        // A failing ASSERT in the lambda returns only from the lambda; the failure is still
        // recorded.
        ASSERT_FALSE(registry.valid(before));
        game.fixedClock += fixedStepLength;
        // The second update is the new scene's first step.
        game.update(static_cast<float>(fixedStepLength));
        inA = !inA;
    };
    // Two warm-up crossings, "a" to "b" and back, bring the world to its steady size before the
    // baseline is taken.
    crossOnce();
    crossOnce();
    const size_t entities = liveEntities();
    // An unchanged append cursor shows released handle slots are reused rather than new ones
    // appended.
    const uint32_t handles = registry.handleTable().appendCursor();
    const size_t bodies = registry.storageFor<RigidBody>().set().size();
    const size_t animated = registry.storageFor<AnimationComponent>().set().size();

    // Two hundred is even, so the loop ends back in scene "a".
    for (int i = 0; i < 200; ++i) {
        crossOnce();
    }

    EXPECT_TRUE(inA);
    EXPECT_EQ(liveEntities(), entities);
    EXPECT_EQ(registry.handleTable().appendCursor(), handles);
    EXPECT_EQ(registry.storageFor<RigidBody>().set().size(), bodies);
    EXPECT_EQ(registry.storageFor<AnimationComponent>().set().size(), animated);
    EXPECT_EQ(registry.storageFor<Exit>().set().size(), 0u);
    EXPECT_TRUE(registry.validate());
    // The spatial index is checked as well, since every crossing adds and removes bodies from it.
    EXPECT_TRUE(registry.context<SpatialIndex>().validate());
}

TEST_F(SceneFiles, ASceneIdMissingFromTheIndexEndsWithItsLineAndStatusOne) {
    level(levelText("[1, 1]"));
    game.enterScene(std::nullopt, scene(tilemapEntity() + ", " + entranceEntity()),
                    EntranceSelector::key("start"), {}, {}, 0.0);
    // The id is in no index entry, so changeSceneById ends with status 1 and a line naming it.
    EXPECT_EXIT(changeSceneById(game, *Uuid::parse("99999999-9999-4999-8999-999999999999"), firstEntranceId),
                testing::ExitedWithCode(1),
                "^error: Could not find scene file name for id 99999999-9999-4999-8999-999999999999\n$");
}

} // namespace
} // namespace zvz
