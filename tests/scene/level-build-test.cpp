/*
 * Tests building a level inside a real window, whose GL context baking needs. Tilemap layers are
 * baked into textures, and the layer entities, walls, exits and characters are made from the level
 * and scene. A tile lying outside its tileset refuses the whole level. Layer textures are kept as
 * spares across levels. The fixture loads a small project, its entity types, dialogue states and
 * an empty scene. setLevel installs each level and makes the physics world once. Tests that build
 * end with destroyAll and then unloadLevelTextures, and TearDown frees the spares before the
 * assets.
 */
#include "actor/contact-effects.hpp"
#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "assets/draw-layer.hpp"
#include "assets/entity-type.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "assets/sprite.hpp"
#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/npc.hpp"
#include "entity-world/handle-table.hpp"
#include "physics/ladder.hpp"
#include "physics/physics-world.hpp"
#include "physics/rigid-body.hpp"
#include "scene/exit.hpp"
#include "scene/layer-baking.hpp"
#include "scene/level-build.hpp"
#include "scene/npc-creation.hpp"
#include "scene/scene-file.hpp"
#include "support/captured-log.hpp"
#include "support/loaded-project.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <rlgl.h>
#include <vector>

namespace zvz {
namespace {

// Registered at static initialisation, so one 64 x 64 window with audio serves every test here.
// gtest owns the environment object.
const testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(64, 64, "level build"));

constexpr std::string_view tilesetId = "00000000-0000-4000-8000-0000000000a1";
constexpr std::string_view elderTypeId = "00000000-0000-4000-8000-0000000000b1";
constexpr std::string_view otherCaseTypeId = "00000000-0000-4000-8000-0000000000b2";
// Never put in the project index, so any lookup of it fails. Tests use it both as a tileset id and
// as an entity type id.
constexpr std::string_view missingTypeId = "00000000-0000-4000-8000-0000000000b3";
constexpr std::string_view targetSceneId = "00000000-0000-4000-8000-0000000000c1";

// The colour of the tileset pixel at (x, y): every pixel tells where it came from.
Color tilesetColour(int x, int y) {
    // Red holds x and green holds y, so a baked pixel names the tileset pixel it came from. Both
    // fit a byte because the tileset is 160 pixels square.
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 7, 255};
}

// A tileset image of 8 x 8 cells of 20 pixels: tiles of 16 inset by 2.
std::string tilesetPng() {
    // 160 = 8 cells of 20 pixels, and the 16-pixel tile sits 2 pixels in. Tile (c, r) therefore
    // starts at (20c + 2, 20r + 2), so tile (3, 2) starts at (62, 42) and tile (0, 0) at (2, 2).
    Image image = GenImageColor(160, 160, BLANK);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            ImageDrawPixel(&image, x, y, tilesetColour(x, y));
        }
    }
    return pngOf(image);
}

std::string entityType(std::string_view name) {
    // A 16 x 16 hitbox at origin (0, 0); the given name fills both the "id" and the "name" fields.
    return fmt::format(R"({{"id": "{0}", "name": "{0}", "hitboxSize": [16, 16], "hitboxOrigin": [0, 0]}})",
                       name);
}

TestProject levelProject() {
    TestProject project = minimalProject();
    project.index.emplace_back(std::string(tilesetId), "textures/tileset.png.texture.json");
    project.files["textures/tileset.png.texture.json"] =
        fmt::format(R"({{"id": "{}", "textureFilePath": "textures/tileset.png"}})", tilesetId);
    project.files["textures/tileset.png"] = tilesetPng();
    project.index.emplace_back(std::string(elderTypeId), "entity-types/elder.entity-type.json");
    project.files["entity-types/elder.entity-type.json"] = entityType("elder");
    // A second type whose name differs from "elder" only in case, so tests can check that matching
    // the name is case-sensitive.
    project.index.emplace_back(std::string(otherCaseTypeId), "entity-types/Elder.entity-type.json");
    project.files["entity-types/Elder.entity-type.json"] = entityType("Elder");
    // The target scene has an index entry but no file. Exits only read its path from the index.
    project.index.emplace_back(std::string(targetSceneId), "scenes/forest.scene.json");
    return project;
}

TilemapLayer layer(std::string_view name, uint64_t columns, uint64_t rows) {
    TilemapLayer made;
    made.name = std::string(name);
    made.grid.size = {static_cast<float>(columns), static_cast<float>(rows)};
    // All cells start empty, held as rows of columns, so tiles[y][x] is column x of row y.
    made.tiles.assign(rows, std::vector<Tile>(columns));
    return made;
}

void put(TilemapLayer& layer, uint64_t x, uint64_t y, Vector2 gridPosition) {
    layer.tiles[y][x].source = TileSource{*Uuid::parse(tilesetId), gridPosition};
}

SceneEntity sceneEntity(EntityTypeData type, Vector2 position = {}, Vector2 scale = {1, 1}) {
    // The counter is shared by every test in the process, so each call gives a fresh entity id in
    // the last byte.
    static uint8_t next = 0;
    Uuid id{};
    id.bytes[15] = ++next;
    return {.id = id, .type = std::move(type), .position = position, .scale = scale};
}

SceneEntity custom(std::string_view typeId, Vector2 position = {}) {
    return sceneEntity({.type = EntityType::custom, .payload = EntityCustom{*Uuid::parse(typeId), {}}},
                       position);
}

SceneEntity exitTo(std::string_view key, Vector2 position, Vector2 scale) {
    return sceneEntity({.type = EntityType::exit,
                        .payload = EntityExit{*Uuid::parse(targetSceneId), scale, std::string(key), false}},
                       position);
}

uint32_t liveEntityCount(const Registry& registry) {
    uint32_t count = 0;
    for (Entity entity : registry.liveEntities()) {
        // The cast only marks the loop variable as used, because the loop just counts the live
        // entities.
        static_cast<void>(entity);
        ++count;
    }
    return count;
}

class LevelBuild : public testing::Test {
  protected:
    // The ASSERTs stop the test if loading fails. The type registry is placed empty before
    // loadEntityTypeAssets fills it.
    void SetUp() override {
        ASSERT_TRUE(test::loadProjectAssets(registry, levelProject(), directory.root()));
        registry.setContext(EntityTypeRegistry{});
        ASSERT_TRUE(loadEntityTypeAssets(registry));
        registry.setContext(DialogueOptionsStates{});
        registry.setContext(Scene{});
    }
    // Spares outlive every level, so they are freed here before the project's assets are released.
    void TearDown() override {
        unloadSpareLayerTextures(registry);
        test::releaseProjectAssets(registry);
    }

    // The level of `layers` over a grid of `columns` x `rows` tiles of 16 pixels.
    void setLevel(std::vector<TilemapLayer> layers, uint64_t columns, uint64_t rows) {
        Level level;
        level.tilemap.grid.size = {static_cast<float>(columns), static_cast<float>(rows)};
        level.tilemap.tileSize = {16, 16};
        level.tilemap.layers = std::move(layers);
        // charactersLayerIndex marks where the layers split into background and foreground. The
        // level's pixel size is 16 per tile.
        level.charactersLayer = charactersLayerIndex(level.tilemap);
        level.size = {static_cast<float>(columns) * 16.0f, static_cast<float>(rows) * 16.0f};
        // A second call in the same test replaces the Level in place. The physics world is made
        // only once, sized by the first level, and later levels reuse it.
        if (registry.hasContext<Level>()) {
            registry.context<Level>() = std::move(level);
        } else {
            registry.setContext(std::move(level));
        }
        if (!registry.hasContext<PhysicsWorld>()) {
            PhysicsWorld::create(registry, registry.context<Level>().size);
        }
    }

    // The layer entities in creation order: draw layer and texture size.
    struct LayerEntity {
        uint32_t layer;
        uint32_t order;
        int width;
        int height;
    };
    // Sorted by draw order, which the baking hands out in sequence. Characters are skipped because
    // they also carry a draw layer and a texture.
    std::vector<LayerEntity> layerEntities() {
        std::vector<LayerEntity> found;
        registry.view<DrawLayerComponent, TextureComponent>().each(
            [&](Entity entity, const DrawLayerComponent& drawLayer, const TextureComponent& sprite) {
                if (!registry.has<Npc>(entity)) {
                    found.push_back(
                        {drawLayer.layer, drawLayer.order, sprite.texture.width, sprite.texture.height});
                }
            });
        std::ranges::sort(found, {}, &LayerEntity::order);
        return found;
    }

    // The handles are collected first so that no entity is destroyed while the registry's live
    // range is being walked.
    void destroyAll() {
        std::vector<Entity> live;
        for (Entity entity : registry.liveEntities()) {
            live.push_back(entity);
        }
        for (Entity entity : live) {
            destroyEntity(registry, entity);
        }
    }

    TemporaryDirectory directory;
    Registry registry;
};

// Three pixels of the 16 x 16 tile whose top-left pixel is `from` in the
// tileset, in the cell whose top-left pixel is `cell` in the baked image.
void expectTileIn(const Image& baked, std::pair<int, int> cell, std::pair<int, int> from) {
    // Samples the tile's top-left and bottom-right pixels and one inner pixel; blue is the same
    // everywhere, so it is not checked.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 15}, std::pair{7, 9}}) {
        const Color pixel = GetImageColor(baked, cell.first + x, cell.second + y);
        const Color expected = tilesetColour(from.first + x, from.second + y);
        EXPECT_EQ(pixel.r, expected.r)
            << "cell " << cell.first << ", " << cell.second << " at " << x << ", " << y;
        EXPECT_EQ(pixel.g, expected.g)
            << "cell " << cell.first << ", " << cell.second << " at " << x << ", " << y;
        EXPECT_EQ(pixel.a, 255);
    }
}

// 3 x 2 tiles of 16 pixels bake to 48 x 32. Tile (0, 0) starts at tileset pixel (2, 2), so the
// first pixel reads red 2 and green 2. Pixel (20, 20) lies in cell (1, 1), which is empty.
TEST_F(LevelBuild, ATileIsCopiedFromItsInsetCellIntoItsPlaceInTheLayerImage) {
    TilemapLayer back = layer("Back", 3, 2);
    put(back, 2, 1, {3, 2});
    put(back, 0, 0, {0, 0});
    setLevel({back}, 3, 2);
    const Texture2D texture =
        bakeTilemapLayer(registry, {16, 16}, registry.context<Level>().tilemap.layers[0], 0);
    ASSERT_EQ(texture.width, 48);
    ASSERT_EQ(texture.height, 32);
    Image baked = LoadImageFromTexture(texture);
    // Tile (3, 2) comes from the rectangle at (62, 42) and lands in cell (2, 1).
    expectTileIn(baked, {32, 16}, {62, 42});
    const Color first = GetImageColor(baked, 0, 0);
    EXPECT_EQ(first.r, 2);
    EXPECT_EQ(first.g, 2);
    // Empty cells stay transparent black.
    const Color empty = GetImageColor(baked, 20, 20);
    EXPECT_EQ(empty.a, 0);
    EXPECT_EQ(empty.r, 0);
    UnloadImage(baked);
    UnloadTexture(texture);
}

// A layer is composed and uploaded a band of lines at a time: one of many
// bands arrives whole, its last lines too.
TEST_F(LevelBuild, ALayerOfManyBandsIsUploadedWhole) {
    // 16 x 80 tiles make 256 x 1280 pixels. Cell (15, 79) starts at (240, 1264), so the last
    // band's lines must arrive. Pixel (255, 1263) lies in cell (15, 78), which is empty.
    TilemapLayer tall = layer("Back", 16, 80);
    put(tall, 0, 0, {0, 0});
    put(tall, 7, 40, {1, 2});
    put(tall, 15, 79, {3, 2});
    setLevel({tall}, 16, 80);
    const Texture2D texture =
        bakeTilemapLayer(registry, {16, 16}, registry.context<Level>().tilemap.layers[0], 0);
    ASSERT_EQ(texture.width, 256);
    ASSERT_EQ(texture.height, 1280);
    Image baked = LoadImageFromTexture(texture);
    expectTileIn(baked, {0, 0}, {2, 2});
    expectTileIn(baked, {7 * 16, 40 * 16}, {22, 42});
    expectTileIn(baked, {15 * 16, 79 * 16}, {62, 42});
    EXPECT_EQ(GetImageColor(baked, 100, 1000).a, 0);
    EXPECT_EQ(GetImageColor(baked, 255, 1263).a, 0);
    UnloadImage(baked);
    UnloadTexture(texture);
}

// Tiles of fractional size are left to the library's drawing, which places
// each cell at its truncated corner.
TEST_F(LevelBuild, ALayerOfFractionalTilesIsDrawnByTheLibrary) {
    TilemapLayer back = layer("Back", 2, 1);
    put(back, 1, 0, {0, 0});
    setLevel({back}, 2, 1);
    const Texture2D texture =
        bakeTilemapLayer(registry, {15.5f, 16}, registry.context<Level>().tilemap.layers[0], 0);
    ASSERT_EQ(texture.width, 31);
    ASSERT_EQ(texture.height, 16);
    Image baked = LoadImageFromTexture(texture);
    EXPECT_EQ(GetImageColor(baked, 3, 3).a, 0);
    const Color tile = GetImageColor(baked, 15 + 4, 4);
    EXPECT_EQ(tile.a, 255);
    EXPECT_EQ(tile.g, tilesetColour(2 + 4, 2 + 4).g);
    UnloadImage(baked);
    UnloadTexture(texture);
}

// A 640 x 320 texture on a static body with no collision, centred on the origin, has half-extents
// 320 and 160. The last argument becomes the draw layer, and the entity takes the next draw order.
TEST_F(LevelBuild, ALayerEntityShowsTheWholeTextureCentredOnTheOriginBehindNothingItCollidesWith) {
    setLevel({layer("Back", 40, 20)}, 40, 20);
    const uint32_t before = nextDrawOrder(registry);
    const Texture2D texture =
        bakeTilemapLayer(registry, {16, 16}, registry.context<Level>().tilemap.layers[0], 4);
    EXPECT_EQ(texture.width, 640);
    EXPECT_EQ(texture.height, 320);
    std::vector<Entity> made;
    registry.view<DrawLayerComponent, TextureComponent>().each(
        [&](Entity entity, const DrawLayerComponent&, const TextureComponent&) { made.push_back(entity); });
    ASSERT_EQ(made.size(), 1u);
    const DrawLayerComponent& drawLayer = registry.get<DrawLayerComponent>(made[0]);
    const TextureComponent& sprite = registry.get<TextureComponent>(made[0]);
    const RigidBody& body = registry.get<RigidBody>(made[0]);
    EXPECT_EQ(drawLayer.layer, 4u);
    EXPECT_EQ(drawLayer.order, before + 1);
    EXPECT_FALSE(sprite.hasSource);
    EXPECT_FALSE(sprite.flipped);
    EXPECT_EQ(sprite.texture.id, texture.id);
    EXPECT_EQ(body.position().x, 0.0f);
    EXPECT_EQ(body.position().y, 0.0f);
    EXPECT_EQ(body.aabbMin.x, -320.0f);
    EXPECT_EQ(body.aabbMax.y, 160.0f);
    EXPECT_TRUE(body.definition.isStatic);
    EXPECT_FALSE(body.definition.collides);
    UnloadTexture(texture);
}

// EXPECT_EXIT runs each call in a child process. An unknown tileset and a layer with zero columns
// each end the process with their own line and code 1.
TEST_F(LevelBuild, BakingFailuresEndTheProgramWithTheirLine) {
    TilemapLayer unknownTileset = layer("Back", 1, 1);
    unknownTileset.tiles[0][0].source = TileSource{*Uuid::parse(missingTypeId), {0, 0}};
    setLevel({unknownTileset}, 1, 1);
    EXPECT_EXIT(bakeTilemapLayer(registry, {16, 16}, unknownTileset, 0), testing::ExitedWithCode(1),
                "^error: Could not find texture with id 00000000-0000-4000-8000-0000000000b3\n$");
    TilemapLayer empty = layer("Back", 0, 1);
    EXPECT_EXIT(bakeTilemapLayer(registry, {16, 16}, empty, 0), testing::ExitedWithCode(1),
                "error: Could not convert image to texture: error.LoadTexture\n$");
}

// Every OpenGL 3.3 driver makes textures of 1024 pixels a side; a line of
// the largest width it names is made too.
TEST_F(LevelBuild, TheDriverNamesTheLargestTextureSideItMakes) {
    const int side = largestTextureSide();
    EXPECT_GE(side, 1024);
    // Loading with no data makes a texture of side x 1 pixels without pixels, which is enough to
    // show the driver accepts that width.
    const Texture2D line{rlLoadTexture(nullptr, side, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), side, 1, 1,
                         PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    EXPECT_TRUE(IsTextureValid(line));
    UnloadTexture(line);
}

// The 160 x 160 tileset holds 8 x 8 tiles; a tile past its edge, however
// far, or a tileset smaller than one tile, refuses the whole level before
// anything of it is built.
TEST_F(LevelBuild, ATileOutsideItsTilesetRefusesTheLevelBeforeAnythingIsBuilt) {
    const Vector2 tileset{160, 160};
    const auto size = [&](const Uuid&) { return tileset; };
    // Only whole positions from 0 to 7 fit. Fractions such as 7.2, index 8, far-off and negative
    // positions are all refused.
    const std::vector<std::pair<Vector2, bool>> positions{
        {{0, 0}, true},          {{7, 7}, true},      {{7.2f, 0}, false}, {{8, 0}, false},
        {{0, 8}, false},         {{1000, 0}, false},  {{0, 1000}, false}, {{-1, 0}, false},
        {{-1000, -1000}, false}, {{0, -0.2f}, false},
    };
    for (const auto& [position, fits] : positions) {
        TilemapLayer back = layer("Back", 2, 1);
        put(back, 0, 0, {0, 0});
        put(back, 1, 0, position);
        EXPECT_EQ(tilesLieInTheirTilesets(back, {16, 16}, size), fits) << position.x << ", " << position.y;
    }
    TilemapLayer one = layer("Back", 1, 1);
    put(one, 0, 0, {0, 0});
    // A tile starts 2 pixels in and is 16 wide, so it needs 2 + 16 = 18 pixels. At 17 wide or 10
    // high the tileset holds no tile.
    EXPECT_TRUE(tilesLieInTheirTilesets(one, {16, 16}, [](const Uuid&) { return Vector2{18, 18}; }));
    EXPECT_FALSE(tilesLieInTheirTilesets(one, {16, 16}, [](const Uuid&) { return Vector2{17, 18}; }));
    EXPECT_FALSE(tilesLieInTheirTilesets(one, {16, 16}, [](const Uuid&) { return Vector2{18, 10}; }));

    TilemapLayer back = layer("Back", 2, 1);
    put(back, 0, 0, {0, 0});
    TilemapLayer front = layer("Characters", 2, 1);
    // Only the front layer's tile lies outside its tileset, yet the build stops with the layer's
    // name. The path in the message has forward slashes where the index has a backslash.
    put(front, 1, 0, {8, 0});
    setLevel({back, front}, 2, 1);
    const Uuid levelId = Uuid::parse("0badc0de-0000-4000-8000-00000000000a").value();
    registry.context<Level>().tilemapId = levelId;
    registry.context<Project>().assetIndex.getOrPut(levelId) = "levels\\a.level.json";
    EXPECT_EXIT(
        buildLevel(registry, 0.0), testing::ExitedWithCode(1),
        "^error: Could not load level \"levels/a\\.level\\.json\": layer \"Characters\" has a tile outside "
        "its tileset\nerror: Could not load level: error.InvalidLevel\n$");
}

// One row per case: the layer names in file order, the draw layer each baked layer gets, and how
// many layers count as background.
struct LayerNumbering {
    std::vector<std::string_view> names;
    std::vector<uint32_t> drawLayers;
    size_t background;
};

TEST_F(LevelBuild, LayersDrawBehindAndInFrontOfTheCharactersSplitAtTheCharactersLayer) {
    // The layers before the first "Characters" layer draw from 0 up. The layers from it on start
    // at 3 plus the number of background layers: 5 after two, 3 after none and 4 after one.
    // Without a "Characters" layer, every layer is background.
    const LayerNumbering cases[] = {
        {{"Back", "Middle", "Characters", "Front"}, {0, 1, 5, 6}, 2},
        {{"Back", "Front"}, {0, 1}, 2},
        {{"Characters", "Front"}, {3, 4}, 0},
        {{"Back", "Characters", "Characters"}, {0, 4, 5}, 1},
    };
    for (const LayerNumbering& c : cases) {
        std::vector<TilemapLayer> layers;
        for (const std::string_view name : c.names) {
            layers.push_back(layer(name, 2, 2));
        }
        setLevel(std::move(layers), 2, 2);
        buildLevel(registry, 0.0);
        const std::vector<LayerEntity> made = layerEntities();
        ASSERT_EQ(made.size(), c.drawLayers.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].layer, c.drawLayers[i]) << c.names.front() << " layer " << i;
            EXPECT_EQ(made[i].width, 32);
            if (i > 0) {
                EXPECT_EQ(made[i].order, made[i - 1].order + 1);
            }
        }
        const Level& level = registry.context<Level>();
        EXPECT_EQ(level.backgroundTextures.size(), c.background);
        EXPECT_EQ(level.foregroundTextures.size(), c.names.size() - c.background);
        // Each case removes its entities and then its textures, so the next case sees only its own
        // layer entities.
        destroyAll();
        unloadLevelTextures(registry);
    }
}

// 40 x 20 tiles make a 640 x 320 level centred on the origin. The walls stand at ±(320 + 8) =
// ±328, each 1 pixel wide and spanning y from -160 to 160.
TEST_F(LevelBuild, WallsStandEightPixelsOutsideTheLevelOverItsFullHeight) {
    setLevel({layer("Characters", 40, 20)}, 40, 20);
    buildLevel(registry, 0.0);
    const auto dense = registry.storageFor<Ground>().set().dense();
    std::vector<Entity> wallEntities(dense.begin(), dense.end());
    // Sorting by handle index puts the wall made first, the left one, at index 0.
    std::ranges::sort(wallEntities, [](Entity a, Entity b) { return a.index() < b.index(); });
    std::vector<const RigidBody*> walls;
    for (const Entity entity : wallEntities) {
        walls.push_back(&registry.get<RigidBody>(entity));
        // The walls are in the "ground" collision group and have no sprite or draw layer, so they
        // collide but never show.
        EXPECT_TRUE(registry.context<PhysicsWorld>().collisionGroups.isMember(entity, "ground"));
        EXPECT_FALSE(registry.has<TextureComponent>(entity));
        EXPECT_FALSE(registry.has<DrawLayerComponent>(entity));
    }
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0]->position().x, -328.0f);
    EXPECT_EQ(walls[1]->position().x, 328.0f);
    for (const RigidBody* wall : walls) {
        EXPECT_EQ(wall->position().y, 0.0f);
        EXPECT_EQ(wall->aabbMax.x - wall->aabbMin.x, 1.0f);
        EXPECT_EQ(wall->aabbMin.y, -160.0f);
        EXPECT_EQ(wall->aabbMax.y, 160.0f);
        EXPECT_TRUE(wall->definition.isStatic);
        EXPECT_TRUE(wall->definition.collides);
    }
    destroyAll();
    unloadLevelTextures(registry);
}

TEST_F(LevelBuild, TheStepsRunInOrderAndExitsComeLastInFileOrder) {
    TilemapLayer back = layer("Back", 4, 4);
    // A tile at {0, 4} becomes a ladder entity.
    put(back, 1, 1, {0, 4}); // a ladder tile
    setLevel({back, layer("Characters", 4, 4)}, 4, 4);
    Scene& scene = registry.context<Scene>();
    scene.entities = {exitTo("first", {100, 50}, {2, 3}), custom(elderTypeId, {20, 30}),
                      exitTo("second", {-10, 0}, {1, 1})};
    buildLevel(registry, 0.0);

    // Entities are made in step order, so handle indices tell the order:
    // ladder, baked layers, walls, the character, the exits.
    std::vector<std::pair<uint32_t, char>> made;
    for (const Entity entity : registry.liveEntities()) {
        // Characters also carry a TextureComponent, so they are tested before the plain 'B' of a
        // baked layer.
        const char kind = registry.has<LadderComponent>(entity)    ? 'L'
                          : registry.has<Ground>(entity)           ? 'W'
                          : registry.has<Npc>(entity)              ? 'N'
                          : registry.has<Exit>(entity)             ? 'E'
                          : registry.has<TextureComponent>(entity) ? 'B'
                                                                   : '?';
        made.emplace_back(entity.index(), kind);
    }
    std::ranges::sort(made);
    std::string order;
    for (const auto& [index, kind] : made) {
        order += kind;
    }
    // Handle indices rise in creation order here. Ladder, two baked layers, two walls, the
    // character and the exits: the exits come after the character even though it lies between them
    // in the scene.
    EXPECT_EQ(order, "LBBWWNEE");

    std::vector<std::pair<uint32_t, const Exit*>> exits;
    for (const Entity entity : registry.storageFor<Exit>().set().dense()) {
        exits.emplace_back(entity.index(), &registry.get<Exit>(entity));
    }
    std::ranges::sort(exits);
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[0].second->entranceKey, "first");
    // The same area the exit test derives: scale {2, 3} around (100, 50).
    EXPECT_EQ(exits[0].second->area.min.x, 84.0f);
    EXPECT_EQ(exits[0].second->area.max.y, 74.0f);
    EXPECT_EQ(exits[1].second->entranceKey, "second");
    EXPECT_EQ(exits[1].second->scenePath,
              registry.context<Project>().assetIndex.get(*Uuid::parse(targetSceneId)));
    destroyAll();
    unloadLevelTextures(registry);
}

TEST_F(LevelBuild, ASceneWithoutExitsMakesNone) {
    setLevel({layer("Characters", 2, 2)}, 2, 2);
    buildLevel(registry, 0.0);
    EXPECT_EQ(registry.storageFor<Exit>().set().size(), 0u);
    destroyAll();
    unloadLevelTextures(registry);
}

TEST_F(LevelBuild, CharactersComeFromCustomEntitiesNamedExactlyAfterThem) {
    setLevel({layer("Back", 2, 2), layer("Characters", 2, 2)}, 2, 2);
    DialogueOptionsStates& states = registry.context<DialogueOptionsStates>();
    states.hideOption(DialogueOptionKey::elder_whoAreYou); // hidden by play: stays hidden
    // The "Elder" type differs only in case and makes no character. The missing type only logs a
    // line. Only the exact "elder" type becomes a character.
    registry.context<Scene>().entities = {custom(otherCaseTypeId), custom(missingTypeId),
                                          custom(elderTypeId, {40, -8})};
    // capturedLog returns what the call logs. The 2.5 passed to createNpcs becomes the animation's
    // start time.
    const std::string log = test::capturedLog([&] { createNpcs(registry, 2.5); });
    EXPECT_EQ(log, "error: Could not find entity type 00000000-0000-4000-8000-0000000000b3\n");

    const auto characters = registry.storageFor<Npc>().set().dense();
    ASSERT_EQ(characters.size(), 1u);
    const Entity elder = characters[0];
    const Npc& npc = registry.get<Npc>(elder);
    EXPECT_EQ(npc.kind, NpcKind::elder);
    EXPECT_FALSE(npc.isTalking);
    EXPECT_TRUE(npc.animationChanged);
    EXPECT_EQ(registry.get<NpcDefinition>(elder).kind, NpcKind::elder);
    EXPECT_EQ(registry.get<NameComponent>(elder).text, "The Elder");
    const DialogueComponent& dialogue = registry.get<DialogueComponent>(elder);
    EXPECT_EQ(dialogue.talkSound, "elder-talk.wav");
    EXPECT_EQ(dialogue.startOption, DialogueOptionKey::elder_start);
    EXPECT_EQ(dialogue.options.size(), 3u);
    EXPECT_EQ(registry.get<DrawLayerComponent>(elder).layer, 1u);
    const AnimationComponent& animation = registry.get<AnimationComponent>(elder);
    EXPECT_TRUE(animation.playing);
    EXPECT_TRUE(animation.loop);
    EXPECT_EQ(animation.startTime, 2.5);
    EXPECT_TRUE(registry.get<HorizontalDirection>(elder).facingRight);
    const RigidBody& body = registry.get<RigidBody>(elder);
    EXPECT_EQ(body.aabbMin.x, 32.0f);
    EXPECT_EQ(body.aabbMax.x, 48.0f);
    EXPECT_EQ(body.aabbMin.y, -24.0f);
    EXPECT_EQ(body.aabbMax.y, 8.0f);
    EXPECT_TRUE(body.definition.isStatic);
    EXPECT_FALSE(body.definition.collides);
    // The quest option is shown by the build, while the option hidden beforehand stays hidden, so
    // existing states are not reset.
    EXPECT_TRUE(states.isShown(DialogueOptionKey::elder_quest_start_defeatForestBoss));
    EXPECT_FALSE(states.isShown(DialogueOptionKey::elder_whoAreYou));
    destroyAll();
}

TEST_F(LevelBuild, UnloadingTwiceReleasesNothingTheSecondTime) {
    setLevel({layer("Back", 2, 2), layer("Characters", 2, 2)}, 2, 2);
    buildLevel(registry, 0.0);
    destroyAll();
    unloadLevelTextures(registry);
    const Level& level = registry.context<Level>();
    EXPECT_TRUE(level.backgroundTextures.empty());
    EXPECT_TRUE(level.foregroundTextures.empty());
    EXPECT_TRUE(level.tilemap.layers.empty());
    // The second call finds the lists already empty and releases nothing. The Level reference
    // above is still valid because the context object stays.
    unloadLevelTextures(registry);
    EXPECT_TRUE(level.backgroundTextures.empty());
}

// The graphics driver's own answer to whether a texture name is alive,
// through the window library raylib is built with.
extern "C" void* glfwGetProcAddress(const char* name);

size_t liveTextureCount(const std::vector<unsigned int>& names) {
    using IsTexture = unsigned char (*)(unsigned int);
    // Fetched once, through the window library, as the driver's glIsTexture, which returns a byte
    // that is nonzero for a live texture name.
    static const auto isTexture = reinterpret_cast<IsTexture>(glfwGetProcAddress("glIsTexture"));
    return static_cast<size_t>(
        std::ranges::count_if(names, [](unsigned int name) { return isTexture(name) != 0; }));
}

// Building and unloading a level again and again leaves as many live
// entities as once, and no more live textures than one level's: the spares a
// finished round leaves are the next round's textures, the same three
// textures in every round.
TEST_F(LevelBuild, BuildingAndUnloadingAHundredTimesKeepsTexturesAndEntitiesFlat) {
    // Each round bakes three layers. A name is added only the first time it is seen, so the list
    // grows only if a round uploads into new textures.
    std::vector<unsigned int> baked; // every texture name ever baked, once each
    const auto buildAndUnload = [&] {
        TilemapLayer back = layer("Back", 8, 8);
        put(back, 0, 0, {1, 1});
        setLevel({back, layer("Characters", 8, 8), layer("Front", 8, 8)}, 8, 8);
        registry.context<Scene>().entities = {custom(elderTypeId), exitTo("east", {0, 0}, {1, 1})};
        buildLevel(registry, 0.0);
        const Level& level = registry.context<Level>();
        for (const auto* textures : {&level.backgroundTextures, &level.foregroundTextures}) {
            for (const Texture2D& texture : *textures) {
                if (std::ranges::find(baked, texture.id) == baked.end()) {
                    baked.push_back(texture.id);
                }
            }
        }
        // Exactly three names are alive while a level stands: the last round's spares were taken
        // by this round's layers.
        EXPECT_EQ(liveTextureCount(baked), 3u);
        const uint32_t live = liveEntityCount(registry);
        destroyAll();
        unloadLevelTextures(registry);
        return live;
    };
    const uint32_t entities = buildAndUnload();
    for (int i = 0; i < 100; ++i) {
        // Every round leaves the same number of entities as the first, and none after destroyAll.
        ASSERT_EQ(buildAndUnload(), entities) << "round " << i;
        ASSERT_EQ(liveEntityCount(registry), 0u);
        ASSERT_EQ(liveTextureCount(baked), 3u) << "round " << i;
    }
    EXPECT_EQ(baked.size(), 3u);
    // Only the spares remained alive, so freeing them leaves none of the names alive.
    unloadSpareLayerTextures(registry);
    EXPECT_EQ(liveTextureCount(baked), 0u);
}

std::vector<unsigned int> levelTextureNames(const Level& level) {
    std::vector<unsigned int> names;
    for (const auto* textures : {&level.backgroundTextures, &level.foregroundTextures}) {
        for (const Texture2D& texture : *textures) {
            names.push_back(texture.id);
        }
    }
    return names;
}

// The driver takes fresh storage for every texture made, so a level's layer
// textures are kept when its scene goes and the next level's layers of the
// same size are uploaded into them, with all of their new pixels.
TEST_F(LevelBuild, TheNextLevelsLayersOfTheSameSizeAreUploadedIntoTheLastLevelsTextures) {
    // The 3 x 2 level leaves its two textures alive as spares once it is unloaded.
    TilemapLayer back = layer("Back", 3, 2);
    put(back, 0, 0, {0, 0});
    setLevel({back, layer("Characters", 3, 2)}, 3, 2);
    buildLevel(registry, 0.0);
    const std::vector<unsigned int> first = levelTextureNames(registry.context<Level>());
    destroyAll();
    unloadLevelTextures(registry);
    EXPECT_EQ(liveTextureCount(first), 2u);

    TilemapLayer again = layer("Back", 3, 2);
    put(again, 2, 1, {3, 2});
    setLevel({again, layer("Characters", 3, 2)}, 3, 2);
    buildLevel(registry, 0.0);
    const Level& level = registry.context<Level>();
    std::vector<unsigned int> second = levelTextureNames(level);
    std::ranges::sort(second);
    std::vector<unsigned int> kept = first;
    std::ranges::sort(kept);
    // The second level's layers have the same sizes, so they take exactly the two spare names.
    EXPECT_EQ(second, kept);
    Image baked = LoadImageFromTexture(level.backgroundTextures.at(0));
    // The upload replaces every pixel. The first level's tile at (0, 0) is gone, and tile (3, 2)
    // now fills cell (2, 1).
    EXPECT_EQ(GetImageColor(baked, 0, 0).a, 0) << "the last level's tile is gone";
    expectTileIn(baked, {32, 16}, {62, 42});
    UnloadImage(baked);
    destroyAll();
    unloadLevelTextures(registry);
    unloadSpareLayerTextures(registry);
    EXPECT_EQ(liveTextureCount(first), 0u);
}

// One spare serves one layer, layers of sizes no spare has get new
// textures, and a spare no layer takes goes when the level's own textures
// fill the room of the largest level's.
TEST_F(LevelBuild, ASpareServesOneLayerOfItsSizeAndOtherSizesGetNewTextures) {
    // The back layer's 4 x 4 tiles give a 64 x 64 texture even on a 2 x 2 grid, and the characters
    // layer gives 32 x 32.
    setLevel({layer("Back", 4, 4), layer("Characters", 2, 2)}, 2, 2);
    buildLevel(registry, 0.0);
    const Level& level = registry.context<Level>();
    const unsigned int large = level.backgroundTextures.at(0).id;
    const unsigned int small = level.foregroundTextures.at(0).id;
    destroyAll();
    unloadLevelTextures(registry);

    // Back takes the 32 x 32 spare, Characters gets a new 32 x 32 texture and Front a new 80 x 80
    // one. The level's own textures take 1024 + 1024 + 6400 = 8448 pixels, which fills the room,
    // so the 64 x 64 spare is freed.
    setLevel({layer("Back", 2, 2), layer("Characters", 2, 2), layer("Front", 5, 5)}, 2, 2);
    buildLevel(registry, 0.0);
    EXPECT_EQ(liveTextureCount({large}), 0u);
    EXPECT_EQ(level.backgroundTextures.at(0).id, small);
    const Texture2D& made = level.foregroundTextures.at(0);
    EXPECT_NE(made.id, small);
    EXPECT_EQ(made.width, 32);
    EXPECT_EQ(level.foregroundTextures.at(1).width, 80);
    EXPECT_EQ(level.foregroundTextures.at(1).height, 80);
    const std::vector<unsigned int> names = levelTextureNames(level);
    destroyAll();
    unloadLevelTextures(registry);
    unloadSpareLayerTextures(registry);
    EXPECT_EQ(liveTextureCount(names), 0u);
}

// A spare is taken only by a layer of exactly its size: a texture of the
// same width and another height (or the other way round) would show the
// layer stretched or cut, off the place of its tiles and of the level's
// collision.
TEST_F(LevelBuild, ASpareOfTheSameWidthOrHeightButAnotherSizeIsNeverTaken) {
    struct Case {
        const char* name;
        // The spare's layer and the next layer share either a width or a height but never both.
        std::pair<uint64_t, uint64_t> spare; // in tiles: columns, rows
        std::pair<uint64_t, uint64_t> next;
    };
    for (const Case& c : {Case{"taller", {3, 4}, {3, 2}}, Case{"shorter", {3, 2}, {3, 4}},
                          Case{"wider", {4, 2}, {3, 2}}, Case{"narrower", {2, 2}, {3, 2}}}) {
        SCOPED_TRACE(c.name);
        setLevel({layer("Back", c.spare.first, c.spare.second)}, c.spare.first, c.spare.second);
        buildLevel(registry, 0.0);
        destroyAll();
        unloadLevelTextures(registry);

        setLevel({layer("Back", c.next.first, c.next.second)}, c.next.first, c.next.second);
        buildLevel(registry, 0.0);
        const std::vector<LayerEntity> layers = layerEntities();
        ASSERT_EQ(layers.size(), 1u);
        // The next layer's texture has its own size, which shows the spare of another size was not
        // taken.
        EXPECT_EQ(layers[0].width, static_cast<int>(c.next.first * 16));
        EXPECT_EQ(layers[0].height, static_cast<int>(c.next.second * 16));
        destroyAll();
        unloadLevelTextures(registry);
        unloadSpareLayerTextures(registry);
    }
}

// Spares no layer takes stay, the most recent first, as long as they and
// the level's own textures hold no more pixels than the largest level's
// textures did: a return to a large scene after a small one finds most of
// its textures, and the textures never hold more than the largest level.
TEST_F(LevelBuild, SparesStayWithinTheRoomOfTheLargestLevelsTextures) {
    // Two 64 x 64 textures: the room is 8192 pixels.
    setLevel({layer("Back", 4, 4), layer("Characters", 4, 4)}, 4, 4); // 2 x 64 x 64 pixels
    buildLevel(registry, 0.0);
    const std::vector<unsigned int> large = levelTextureNames(registry.context<Level>());
    destroyAll();
    unloadLevelTextures(registry);

    setLevel({layer("Back", 2, 2), layer("Characters", 2, 2)}, 2, 2); // 2 x 32 x 32 pixels
    buildLevel(registry, 0.0);
    const std::vector<unsigned int> small = levelTextureNames(registry.context<Level>());
    // The small level uses 2048 pixels, which leaves 6144: room for one 4096-pixel spare, not two.
    EXPECT_EQ(liveTextureCount(large), 1u) << "one large spare fits beside the small level";
    destroyAll();
    unloadLevelTextures(registry);

    setLevel({layer("Back", 4, 4), layer("Characters", 4, 4)}, 4, 4);
    buildLevel(registry, 0.0);
    const std::vector<unsigned int> again = levelTextureNames(registry.context<Level>());
    // One large spare comes back and the other large texture is new. The level's 8192 pixels then
    // fill the room, so the small spares go.
    EXPECT_EQ(std::ranges::count_if(
                  again, [&](unsigned int name) { return std::ranges::find(large, name) != large.end(); }),
              1);
    EXPECT_EQ(liveTextureCount(small), 0u) << "the large level fills the room";
    destroyAll();
    unloadLevelTextures(registry);
}

} // namespace
} // namespace zvz
