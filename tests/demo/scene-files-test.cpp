// Every scene and level the generator writes is read by the game's own
// readers, and every id and key a scene names resolves within the project:
// exits lead to a scene with the entrance they name, activated exits to an
// entrance entity, tilemaps to a level, characters to an entity type, and
// every animation set of the index reads. The places a player arrives at
// stand on the floor, clear of walls and of the way back out.
#include "assetgen/tileset.hpp"
#include "assets/animation-set.hpp"
#include "assets/entity-type.hpp"
#include "assets/json-file.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"
#include "scene/solid-tiles.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <rapidjson/document.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zvz {
namespace {

namespace fs = std::filesystem;

const fs::path projectDirectory = ZVZ_DEMO_PROJECT_DIR;

// The asset index, id text to path relative to the project.
std::map<std::string, std::string> readIndex() {
    std::ifstream input(projectDirectory / "cache" / "index.json", std::ios::binary);
    std::stringstream content;
    content << input.rdbuf();
    rapidjson::Document document;
    document.Parse(content.str().c_str());
    std::map<std::string, std::string> index;
    if (!document.HasParseError() && document.IsObject()) {
        for (const auto& entry : document.GetObject()) {
            index.emplace(std::string(entry.name.GetString(), entry.name.GetStringLength()),
                          std::string(entry.value.GetString(), entry.value.GetStringLength()));
        }
    }
    return index;
}

std::string key(const Uuid& id) {
    const auto text = id.format();
    return {text.data(), text.size()};
}

class GeneratedScenes : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        index_ = readIndex();
        for (const auto& [id, path] : index_) {
            if (!path.ends_with(".scene.json")) {
                continue;
            }
            auto scene = readSceneFile((projectDirectory / path).string());
            ASSERT_TRUE(scene.has_value()) << path << ": " << fmt::format("{}", scene.error());
            scenes_.emplace(id, std::move(*scene));
        }
    }

    static bool indexed(const Uuid& id) { return index_.contains(key(id)); }
    static std::string fileOf(const Uuid& id) { return (projectDirectory / index_.at(key(id))).string(); }
    static const std::string& pathOf(const std::string& id) { return index_.at(id); }

    static std::set<std::string> entranceKeys(const Scene& scene) {
        std::set<std::string> keys;
        for (const SceneEntity& entity : scene.entities) {
            if (const auto* entrance = std::get_if<EntityEntrance>(&entity.type.payload)) {
                keys.insert(entrance->key);
            }
        }
        return keys;
    }

    // Every scene entity of one kind, by its payload, in every scene.
    template <class Payload> struct Holding {
        const std::string& sceneKey;
        const Scene& scene;
        const SceneEntity& entity;
        const Payload& payload;
    };
    template <class Payload> static std::vector<Holding<Payload>> everyEntityWith() {
        std::vector<Holding<Payload>> found;
        for (const auto& [id, scene] : scenes_) {
            for (const SceneEntity& entity : scene.entities) {
                if (const auto* payload = std::get_if<Payload>(&entity.type.payload)) {
                    found.push_back({id, scene, entity, *payload});
                }
            }
        }
        return found;
    }

    static const SceneEntity* entityWithId(const Scene& scene, const Uuid& id) {
        const auto found = std::ranges::find(scene.entities, id, &SceneEntity::id);
        return found == scene.entities.end() ? nullptr : &*found;
    }
    static const SceneEntity* entranceWithKey(const Scene& scene, const std::string& key) {
        for (const SceneEntity& entity : scene.entities) {
            const auto* entrance = std::get_if<EntityEntrance>(&entity.type.payload);
            if (entrance != nullptr && entrance->key == key) {
                return &entity;
            }
        }
        return nullptr;
    }
    static const std::string& sceneIdOfPath(const std::string& path) {
        for (const auto& [id, indexed] : index_) {
            if (indexed == path) {
                return id;
            }
        }
        throw std::runtime_error(path + " is not indexed");
    }

    static inline std::map<std::string, std::string> index_;
    static inline std::map<std::string, Scene> scenes_;
};

// A rectangle as min and max corners; overlaps are strict, as the game's are.
struct Box {
    Vector2 min;
    Vector2 max;

    static Box around(Vector2 centre, Vector2 size) {
        return {{centre.x - size.x / 2, centre.y - size.y / 2},
                {centre.x + size.x / 2, centre.y + size.y / 2}};
    }
    bool overlaps(const Box& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

constexpr Vector2 playerSize{8, 28};

Box exitArea(const SceneEntity& entity, const EntityExit& exit) {
    return Box::around(entity.position, {exit.scale.x * 16, exit.scale.y * 16});
}

// The solid cells of a scene's level, in world pixels: the level is centred
// on the origin and a tile is 16 pixels.
class SolidCells {
  public:
    explicit SolidCells(const Tilemap& tilemap)
        : columns_(static_cast<int>(tilemap.grid.columns())), rows_(static_cast<int>(tilemap.grid.rows())),
          solid_(static_cast<size_t>(columns_ * rows_), false) {
        for (const TilemapLayer& layer : tilemap.layers) {
            for (int row = 0; row < rows_; ++row) {
                for (int column = 0; column < columns_; ++column) {
                    const auto& source =
                        layer.tiles[static_cast<size_t>(row)][static_cast<size_t>(column)].source;
                    if (source && isSolidTilePosition(source->gridPosition)) {
                        solid_[static_cast<size_t>(row * columns_ + column)] = true;
                    }
                }
            }
        }
    }

    // True when any cell the box overlaps is solid; outside the level counts
    // as open, as the game has no top or bottom walls.
    bool anySolid(const Box& box) const {
        const float left = -static_cast<float>(columns_) * 8;
        const float top = -static_cast<float>(rows_) * 8;
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                const Box cell{
                    {left + static_cast<float>(column) * 16, top + static_cast<float>(row) * 16},
                    {left + static_cast<float>(column + 1) * 16, top + static_cast<float>(row + 1) * 16}};
                if (solid_[static_cast<size_t>(row * columns_ + column)] && cell.overlaps(box)) {
                    return true;
                }
            }
        }
        return false;
    }

  private:
    int columns_;
    int rows_;
    std::vector<bool> solid_;
};

// The level a scene's first tilemap entity names, as the game reads it.
std::optional<Tilemap> levelOf(const Scene& scene, const std::map<std::string, std::string>& index) {
    for (const SceneEntity& entity : scene.entities) {
        if (const auto* tilemap = std::get_if<EntityTilemap>(&entity.type.payload)) {
            const auto path = index.find(key(tilemap->tilemapId));
            if (path == index.end()) {
                return std::nullopt;
            }
            auto level = readJsonFile((projectDirectory / path->second).string(), readLevelDocument);
            if (!level) {
                return std::nullopt;
            }
            return std::move(*level);
        }
    }
    return std::nullopt;
}

std::optional<SolidCells> solidCellsOf(const Scene& scene, const std::map<std::string, std::string>& index) {
    const std::optional<Tilemap> level = levelOf(scene, index);
    return level ? std::optional<SolidCells>(SolidCells(*level)) : std::nullopt;
}

TEST_F(GeneratedScenes, EverySceneReadsAndCarriesTheIdItIsIndexedUnder) {
    ASSERT_FALSE(scenes_.empty());
    for (const auto& [id, scene] : scenes_) {
        EXPECT_EQ(key(scene.id), id) << pathOf(id);
        EXPECT_FALSE(scene.entities.empty()) << pathOf(id);
    }
}

TEST_F(GeneratedScenes, EntityIdsAreUniqueWithinAScene) {
    for (const auto& [id, scene] : scenes_) {
        std::set<std::string> seen;
        for (const SceneEntity& entity : scene.entities) {
            EXPECT_TRUE(seen.insert(key(entity.id)).second) << pathOf(id) << ": " << key(entity.id);
        }
    }
}

TEST_F(GeneratedScenes, EverySceneHasALevelTheGamesLevelReaderAccepts) {
    for (const auto& [id, scene] : scenes_) {
        SCOPED_TRACE(pathOf(id));
        const EntityTilemap* first = nullptr;
        for (const SceneEntity& entity : scene.entities) {
            if (const auto* tilemap = std::get_if<EntityTilemap>(&entity.type.payload); tilemap && !first) {
                first = tilemap;
            }
        }
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(indexed(first->tilemapId)) << key(first->tilemapId);
        const auto tilemap = readJsonFile(fileOf(first->tilemapId), readLevelDocument);
        ASSERT_TRUE(tilemap.has_value()) << fmt::format("{}", tilemap.error());
        const auto valid = validateTilemap(*tilemap);
        EXPECT_TRUE(valid.has_value()) << fmt::format("{}", valid.error());
        bool characters = false;
        for (const TilemapLayer& layer : tilemap->layers) {
            characters = characters || layer.name == "Characters";
            for (const auto& row : layer.tiles) {
                for (const Tile& tile : row) {
                    if (tile.source) {
                        ASSERT_TRUE(indexed(tile.source->tileset)) << layer.name;
                        EXPECT_TRUE(index_.at(key(tile.source->tileset)).ends_with(".texture.json"));
                    }
                }
            }
        }
        EXPECT_TRUE(characters);
    }
}

TEST_F(GeneratedScenes, EveryExitLeadsToAnIndexedSceneWithTheEntranceItNames) {
    for (const auto& [id, scene, entity, exit] : everyEntityWith<EntityExit>()) {
        SCOPED_TRACE(pathOf(id) + " exit " + key(entity.id));
        ASSERT_TRUE(scenes_.contains(key(exit.sceneId))) << key(exit.sceneId);
        EXPECT_TRUE(entranceKeys(scenes_.at(key(exit.sceneId))).contains(exit.entranceKey))
            << exit.entranceKey;
    }
}

TEST_F(GeneratedScenes, EveryActivatedExitLeadsToAnEntranceEntityOfItsScene) {
    int exits = 0;
    for (const auto& [id, scene, entity, exit] : everyEntityWith<EntityActivatedExit>()) {
        ++exits;
        SCOPED_TRACE(pathOf(id) + " activated exit " + key(entity.id));
        const EntityReference& entrance = exit.entrance.value;
        ASSERT_TRUE(scenes_.contains(key(entrance.sceneId))) << key(entrance.sceneId);
        const SceneEntity* target = entityWithId(scenes_.at(key(entrance.sceneId)), entrance.entityId);
        ASSERT_NE(target, nullptr) << key(entrance.entityId);
        EXPECT_EQ(target->type.type, EntityType::entrance);
    }
    EXPECT_GE(exits, 2);
}

TEST_F(GeneratedScenes, TheLockedExitIsTheVillageDoorToTheWizardAndTheWizardsDoorLeadsBack) {
    const Scene& village = scenes_.at(sceneIdOfPath("scenes/village.scene.json"));
    const Scene& house = scenes_.at(sceneIdOfPath("scenes/wizard-house.scene.json"));
    const SceneEntity* locked = entityWithId(village, *Uuid::parse("afbce61a-24a8-4b96-a466-f346948b79a7"));
    ASSERT_NE(locked, nullptr);
    ASSERT_EQ(locked->type.type, EntityType::activatedExit);
    EXPECT_EQ(locked->type.as<EntityActivatedExit>().entrance.value.sceneId, house.id);

    const auto leadsToVillage = [&](const SceneEntity& entity) {
        const auto* exit = std::get_if<EntityActivatedExit>(&entity.type.payload);
        return exit != nullptr && exit->entrance.value.sceneId == village.id;
    };
    EXPECT_TRUE(std::ranges::any_of(house.entities, leadsToVillage));
}

// The road leaves the village at its west end, into the forest: every
// signpost in the village points west, and one stands by the road's end.
TEST_F(GeneratedScenes, TheVillageSignpostsPointWestAlongTheRoadIntoTheForest) {
    const Scene& village = scenes_.at(sceneIdOfPath("scenes/village.scene.json"));
    const Scene& forest = scenes_.at(sceneIdOfPath("scenes/forest.scene.json"));
    const std::optional<Tilemap> level = levelOf(village, index_);
    ASSERT_TRUE(level.has_value());
    const auto back = std::ranges::find(level->layers, std::string("Back"), &TilemapLayer::name);
    ASSERT_NE(back, level->layers.end());
    const auto showsSign = [](const Tile& tile, demo::TilePosition sign) {
        if (!tile.source) {
            return false;
        }
        const demo::TilePosition place{static_cast<int>(tile.source->gridPosition.x),
                                       static_cast<int>(tile.source->gridPosition.y)};
        return place == demo::backdropOverSkyPlace(sign, demo::tiles::sky) ||
               place == demo::backdropOverSkyPlace(sign, demo::tiles::skyHigh);
    };
    const float left = -static_cast<float>(level->grid.columns()) * 8;
    std::vector<float> westSigns;
    for (const auto& row : back->tiles) {
        for (size_t column = 0; column < row.size(); ++column) {
            EXPECT_FALSE(showsSign(row[column], demo::tiles::sign))
                << "an east-pointing sign at column " << column;
            if (showsSign(row[column], demo::tiles::signWest)) {
                westSigns.push_back(left + (static_cast<float>(column) + 0.5f) * 16);
            }
        }
    }
    const auto road = std::ranges::find_if(village.entities, [&](const SceneEntity& entity) {
        const auto* exit = std::get_if<EntityExit>(&entity.type.payload);
        return exit != nullptr && exit->sceneId == forest.id;
    });
    ASSERT_NE(road, village.entities.end());
    EXPECT_TRUE(std::ranges::any_of(westSigns, [&](float x) { return std::abs(x - road->position.x) <= 48; }))
        << "no west-pointing sign by the road into the forest";
}

// Through an exit the player arrives at the target entrance shifted by where
// it crossed the exit's area, mirrored. Wherever it crosses (either edge or
// the middle, at the walking height), it must not arrive inside an exit of
// the target scene, or it would be sent straight back.
TEST_F(GeneratedScenes, ArrivingThroughAnExitNeverStandsInAnExitOfTheTargetScene) {
    for (const auto& [id, scene, entity, exit] : everyEntityWith<EntityExit>()) {
        SCOPED_TRACE(pathOf(id) + " exit " + key(entity.id));
        ASSERT_TRUE(scenes_.contains(key(exit.sceneId)));
        const Scene& target = scenes_.at(key(exit.sceneId));
        const SceneEntity* entrance = entranceWithKey(target, exit.entranceKey);
        ASSERT_NE(entrance, nullptr);
        const float reach = exit.scale.x * 8 + playerSize.x / 2;
        for (const float crossed : {-reach, 0.0f, reach}) {
            const float mirrored = exit.isVertical ? crossed : -crossed;
            const Box arrival =
                Box::around({entrance->position.x + mirrored, entrance->position.y}, playerSize);
            for (const SceneEntity& other : target.entities) {
                if (const auto* back = std::get_if<EntityExit>(&other.type.payload)) {
                    EXPECT_FALSE(arrival.overlaps(exitArea(other, *back)))
                        << "crossing at " << crossed << " lands in exit " << key(other.id);
                }
            }
        }
    }
}

// A player put down at an entrance must stand: nothing solid in its body and
// a floor right below its feet.
TEST_F(GeneratedScenes, EveryEntranceStandsOnTheFloorClearOfSolidTiles) {
    for (const auto& [id, scene] : scenes_) {
        const auto solid = solidCellsOf(scene, index_);
        ASSERT_TRUE(solid.has_value()) << pathOf(id);
        for (const SceneEntity& entity : scene.entities) {
            const auto* entrance = std::get_if<EntityEntrance>(&entity.type.payload);
            if (entrance == nullptr) {
                continue;
            }
            SCOPED_TRACE(pathOf(id) + " entrance " + entrance->key);
            const Box body = Box::around(entity.position, playerSize);
            EXPECT_FALSE(solid->anySolid(body));
            EXPECT_TRUE(solid->anySolid({{body.min.x, body.max.y}, {body.max.x, body.max.y + 2}}));
        }
    }
}

// A camera area held on two opposite sides must be at least as large as the
// view at its zoom (320 x 180 pixels at zoom factor 1), or the camera has no
// place that keeps both sides in.
TEST_F(GeneratedScenes, EveryCameraAreaHeldOnTwoOppositeSidesHoldsTheWholeView) {
    int areas = 0;
    for (const auto& [id, scene, entity, settings] : everyEntityWith<EntityCameraSettings>()) {
        ++areas;
        SCOPED_TRACE(pathOf(id) + " camera settings " + key(entity.id));
        const PropertyObject& locked = settings.locked.value;
        const float zoomFactor = settings.zoomFactor.value;
        ASSERT_GT(zoomFactor, 0.0f);
        if (locked.left.value && locked.right.value) {
            EXPECT_GE(entity.scale.x * 16, 320 / zoomFactor);
        }
        if (locked.top.value && locked.bottom.value) {
            EXPECT_GE(entity.scale.y * 16, 180 / zoomFactor);
        }
    }
    EXPECT_GE(areas, 2);
}

TEST_F(GeneratedScenes, EverySpawnerThrowsPickupsAndHasSpawnsToMake) {
    for (const auto& [id, scene, entity, spawner] : everyEntityWith<EntitySpawner>()) {
        SCOPED_TRACE(pathOf(id) + " spawner " + key(entity.id));
        ASSERT_FALSE(spawner.spawns.empty());
        const EntityType kind = spawnedType(spawner.spawns.front()).type;
        EXPECT_TRUE(kind == EntityType::smallGem || kind == EntityType::blueberry ||
                    kind == EntityType::raspberry);
        EXPECT_GT(spawner.numberOfSpawns, 0u);
        EXPECT_GT(spawner.totalDuration, 0.0);
    }
}

// Any scene can be started on its own (QM_OVERRIDE_SCENE), and a respawn
// enters at "start".
TEST_F(GeneratedScenes, EverySceneHasTheStartEntrance) {
    EXPECT_EQ(scenes_.size(), 5u);
    for (const auto& [id, scene] : scenes_) {
        EXPECT_TRUE(entranceKeys(scene).contains("start")) << pathOf(id);
    }
}

// The entities a device sends to or steers. The game looks a target up by
// its entity id among the live entities of the current scene only, so every
// one must be an entity of the device's own scene.
std::vector<EntityReference> targetsOf(const EntityTypeData& type) {
    std::vector<EntityReference> targets;
    const auto list = [&](const PropertyRecord<EntityReferenceArray>& items) {
        for (const auto& item : items.value.items) {
            targets.push_back(item.value);
        }
    };
    std::visit(
        [&]<class Payload>(const Payload& payload) {
            if constexpr (std::is_same_v<Payload, EntityToggle> || std::is_same_v<Payload, EntityButton>) {
                targets.push_back(payload.activates.value);
            } else if constexpr (std::is_same_v<Payload, EntitySteeringWheel>) {
                targets.push_back(payload.controls.value);
            } else if constexpr (requires { payload.activates.value.items; }) {
                list(payload.activates);
            }
        },
        type.payload);
    return targets;
}

TEST_F(GeneratedScenes, EveryDeviceTargetIsAnEntityOfTheDevicesOwnScene) {
    int targets = 0;
    for (const auto& [id, scene] : scenes_) {
        for (const SceneEntity& entity : scene.entities) {
            for (const EntityReference& target : targetsOf(entity.type)) {
                ++targets;
                SCOPED_TRACE(pathOf(id) + " device " + key(entity.id) + " -> " + key(target.entityId));
                EXPECT_EQ(target.sceneId, scene.id);
                const SceneEntity* found = entityWithId(scene, target.entityId);
                ASSERT_NE(found, nullptr);
                EXPECT_NE(found->type.type, EntityType::entrance);
            }
        }
    }
    EXPECT_GT(targets, 0);
}

// The entities the game addresses by a fixed id, each in its scene and of
// the kind the game expects there.
TEST_F(GeneratedScenes, EveryFixedIdNamesAnEntityOfTheKindTheGameExpects) {
    struct Fixed {
        const char* scene;
        const char* id;
        EntityType type;
    };
    const Fixed fixed[] = {
        {"village", "afbce61a-24a8-4b96-a466-f346948b79a7", EntityType::activatedExit},
        {"forestboss-arena", "5578ff10-f372-4578-b54b-f6aacbab8a79", EntityType::enterAreaActivator},
        {"forestboss-arena", "383dd34c-1007-4d09-a2f3-0223671df6d3", EntityType::doorVertical},
        {"forestboss-arena", "c0c4d2c1-7681-40fb-8506-b35390576522", EntityType::doorVertical},
        {"forestboss-arena", "dcf32c2b-fa0c-421d-9db4-5df51d7cc444", EntityType::extendingBlockZ},
        {"forestboss-arena", "1609ed66-85ea-44c0-8a0c-eb8f717acac2", EntityType::extendingBlockZ},
        {"forestboss-arena", "e203eee6-3fbf-4163-9c3b-54fad6e101b8", EntityType::mover},
        {"forestboss-arena", "f2f1fb31-6e1f-41e7-b820-097d90c49294", EntityType::steeringWheel},
        {"forestboss-arena", "87d4087b-3f35-4f6f-911c-166f0b945812", EntityType::toggle},
        {"forestboss-arena", "741f95d3-15f6-430b-a14a-968e10d05947", EntityType::fogOfWar},
        {"miniboss-arena", "99a5ab4d-70e3-4f12-8fc3-55a7a8d7ab78", EntityType::fireStone},
        {"miniboss-arena", "5fe8e091-1122-41a7-b707-6cbac61f6c08", EntityType::toggle},
        {"miniboss-arena", "b8e32a5d-7ddb-47df-89b7-3c9403c8745d", EntityType::doorVertical},
        {"miniboss-arena", "ca703bb9-dd09-4c22-8890-b353eab1d3c0", EntityType::fogOfWar},
    };
    for (const Fixed& entry : fixed) {
        SCOPED_TRACE(std::string(entry.scene) + " " + entry.id);
        const Scene& scene = scenes_.at(sceneIdOfPath(std::string("scenes/") + entry.scene + ".scene.json"));
        const SceneEntity* found = entityWithId(scene, *Uuid::parse(entry.id));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->type.type, entry.type);
    }
    // The wheel steers the ferry the boss throws back.
    const Scene& arena = scenes_.at(sceneIdOfPath("scenes/forestboss-arena.scene.json"));
    const SceneEntity* wheel = entityWithId(arena, *Uuid::parse("f2f1fb31-6e1f-41e7-b820-097d90c49294"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->type.as<EntitySteeringWheel>().controls.value.entityId,
              *Uuid::parse("e203eee6-3fbf-4163-9c3b-54fad6e101b8"));
}

// When its last orb falls the forest boss pushes the player west, from
// wherever the player fought, until the player reaches its far box; the
// push never ends while a wall stands in the way, and the ferry's walls stop
// the player. So the ferry waits east of the boss's body, behind the den's
// door, where no fighting player stands.
TEST_F(GeneratedScenes, TheForestBossArenasFerryWaitsOutOfTheWayOfThePushAfterTheOrbs) {
    const Scene& arena = scenes_.at(sceneIdOfPath("scenes/forestboss-arena.scene.json"));
    const SceneEntity* ferry = entityWithId(arena, *Uuid::parse("e203eee6-3fbf-4163-9c3b-54fad6e101b8"));
    ASSERT_NE(ferry, nullptr);
    const auto boss = std::ranges::find_if(
        arena.entities, [](const SceneEntity& entity) { return entity.type.type == EntityType::forestBoss; });
    ASSERT_NE(boss, arena.entities.end());
    constexpr float ferryHalfWidth = 32.0f;
    constexpr float bossHalfWidth = 58.0f;
    EXPECT_GE(ferry->position.x - ferryHalfWidth, boss->position.x + bossHalfWidth);
}

// Each boss finds its places by the keys of the arena's points.
TEST_F(GeneratedScenes, EachBossArenaHasThePointsItsBossMovesBetween) {
    const std::pair<const char*, std::vector<std::string>> arenas[] = {
        {"miniboss-arena",
         {"top_left", "top_left_2", "bottom_left_2", "bottom_left", "top_center", "center", "bottom_center",
          "trap_flame_left", "trap_flame_right"}},
        {"forestboss-arena", {"Orb Attack", "Orb Attack 2", "Orb Attack 3"}},
    };
    for (const auto& [name, keys] : arenas) {
        const Scene& scene = scenes_.at(sceneIdOfPath(std::string("scenes/") + name + ".scene.json"));
        std::multiset<std::string> points;
        for (const SceneEntity& entity : scene.entities) {
            if (const auto* point = std::get_if<EntityPoint>(&entity.type.payload)) {
                points.insert(point->key);
            }
        }
        for (const std::string& wanted : keys) {
            EXPECT_EQ(points.count(wanted), 1u) << name << ": " << wanted;
        }
    }
}

// The deep woods lead west into the mini boss's cave: the way from the woods
// and back comes in on its east side, past the boss, and the gate, the
// passage and the way on to the forest boss leave from its west side. The
// boss jumps to its four corner points and faces east from them, and the
// volley comes from beside the trap on the far side from the player, so
// those points keep to the west and the left trap to the west of the right.
TEST_F(GeneratedScenes, TheMiniBossCaveIsCrossedWestwardFromTheWoodsToTheForestBoss) {
    const Scene& cave = scenes_.at(sceneIdOfPath("scenes/miniboss-arena.scene.json"));
    const Scene& forest = scenes_.at(sceneIdOfPath("scenes/forest.scene.json"));
    const Scene& clearing = scenes_.at(sceneIdOfPath("scenes/forestboss-arena.scene.json"));
    const auto boss = std::ranges::find(cave.entities, EntityType::miniBoss,
                                        [](const SceneEntity& entity) { return entity.type.type; });
    ASSERT_NE(boss, cave.entities.end());
    const float bossX = boss->position.x;
    // A way out, walked through or a door.
    const auto exitTo = [&](const Scene& target) -> const SceneEntity* {
        for (const SceneEntity& entity : cave.entities) {
            const auto* exit = std::get_if<EntityExit>(&entity.type.payload);
            const auto* door = std::get_if<EntityActivatedExit>(&entity.type.payload);
            if ((exit != nullptr && exit->sceneId == target.id) ||
                (door != nullptr && door->entrance.value.sceneId == target.id)) {
                return &entity;
            }
        }
        return nullptr;
    };
    const auto pointAt = [&](const std::string& wanted) -> std::optional<float> {
        for (const SceneEntity& entity : cave.entities) {
            const auto* point = std::get_if<EntityPoint>(&entity.type.payload);
            if (point != nullptr && point->key == wanted) {
                return entity.position.x;
            }
        }
        return std::nullopt;
    };
    const SceneEntity* toWoods = exitTo(forest);
    const SceneEntity* toClearing = exitTo(clearing);
    const SceneEntity* fromWoods = entranceWithKey(cave, "from-forest");
    const SceneEntity* fromClearing = entranceWithKey(cave, "from-bossarena");
    const SceneEntity* gate = nullptr;
    for (const SceneEntity& entity : cave.entities) {
        gate = entity.type.type == EntityType::doorVertical ? &entity : gate;
    }
    for (const SceneEntity* place : {toWoods, toClearing, fromWoods, fromClearing, gate}) {
        ASSERT_NE(place, nullptr);
    }
    EXPECT_GT(toWoods->position.x, bossX) << "the way back to the woods";
    EXPECT_GT(fromWoods->position.x, bossX) << "the arrival from the woods";
    EXPECT_LT(gate->position.x, bossX) << "the gate";
    EXPECT_LT(fromClearing->position.x, gate->position.x) << "the arrival from the forest boss";
    EXPECT_LT(toClearing->position.x, gate->position.x) << "the way on to the forest boss";

    const std::optional<float> centre = pointAt("center");
    ASSERT_TRUE(centre);
    for (const char* corner : {"top_left", "top_left_2", "bottom_left_2", "bottom_left"}) {
        const std::optional<float> x = pointAt(corner);
        ASSERT_TRUE(x) << corner;
        EXPECT_LT(*x, *centre) << corner;
    }
    const std::optional<float> leftTrap = pointAt("trap_flame_left");
    const std::optional<float> rightTrap = pointAt("trap_flame_right");
    ASSERT_TRUE(leftTrap && rightTrap);
    EXPECT_LT(*leftTrap, *centre);
    EXPECT_GT(*rightTrap, *centre);
}

// The demo shows every kind a scene can place, save the two that make
// nothing ("player" and "npc"); a custom entity counts as the kind its type
// names.
TEST_F(GeneratedScenes, EveryKindThatMakesSomethingIsPlacedSomewhere) {
    std::set<EntityType> placed;
    for (const auto& [id, scene] : scenes_) {
        for (const SceneEntity& entity : scene.entities) {
            placed.insert(entity.type.type);
            if (const auto* custom = std::get_if<EntityCustom>(&entity.type.payload)) {
                const auto type = parseEntityTypeAsset(fileOf(custom->entityTypeId));
                ASSERT_TRUE(type.has_value());
                if (const auto kind = entityTypeFromName(type->name)) {
                    placed.insert(*kind);
                }
            }
        }
    }
    for (size_t index = 0; index < entityTypeCount; ++index) {
        const auto kind = static_cast<EntityType>(index);
        if (kind != EntityType::player && kind != EntityType::npc) {
            EXPECT_TRUE(placed.contains(kind)) << entityTypeName(kind);
        }
    }
}

// A custom entity whose type names a device kind carries that kind's record,
// which the game reads from its "properties" on the custom road.
TEST_F(GeneratedScenes, ACustomDoorCarriesADoorRecordTheCustomRoadReads) {
    int doors = 0;
    for (const auto& [id, scene, entity, custom] : everyEntityWith<EntityCustom>()) {
        const auto type = parseEntityTypeAsset(fileOf(custom.entityTypeId));
        ASSERT_TRUE(type.has_value());
        if (type->name != "doorHorizontal") {
            continue;
        }
        ++doors;
        const auto door = parseEntityProperties<EntityDoor>(custom.properties);
        ASSERT_TRUE(door.has_value()) << fmt::format("{}", door.error());
        EXPECT_FALSE(door->initialState.value);
    }
    EXPECT_EQ(doors, 1);
}

const std::set<EntityType> monsterKinds{EntityType::klet,         EntityType::mossing,
                                        EntityType::stening,      EntityType::barlingSpawner,
                                        EntityType::barling,      EntityType::irrbloss,
                                        EntityType::ondBlomma,    EntityType::testMonster1,
                                        EntityType::testMonster2, EntityType::testFlyingMonster1,
                                        EntityType::ancientGhost, EntityType::forestBossSpawn,
                                        EntityType::miniBoss,     EntityType::forestBoss};

// Monsters sleep until the player comes within 125 pixels; none may wake on
// the player's arrival.
TEST_F(GeneratedScenes, NoMonsterStandsWithinWakingReachOfAnEntrance) {
    for (const auto& [id, scene] : scenes_) {
        for (const SceneEntity& monster : scene.entities) {
            if (!monsterKinds.contains(monster.type.type)) {
                continue;
            }
            for (const SceneEntity& entrance : scene.entities) {
                if (entrance.type.type == EntityType::entrance) {
                    const float dx = monster.position.x - entrance.position.x;
                    const float dy = monster.position.y - entrance.position.y;
                    EXPECT_GT(std::sqrt(dx * dx + dy * dy), 125.0f)
                        << pathOf(id) << ": " << entityTypeName(monster.type.type) << " near entrance "
                        << entrance.type.as<EntityEntrance>().key;
                }
            }
        }
    }
}

// Between the centres of the nearest monster walls on either side of a
// monster that reach its height: the stretch it is held in.
struct Stretch {
    float west = -INFINITY;
    float east = INFINITY;
};
Stretch stretchOf(const Scene& scene, const SceneEntity& monster) {
    Stretch stretch;
    for (const SceneEntity& wall : scene.entities) {
        if (wall.type.type != EntityType::monsterWall ||
            std::abs(wall.position.y - monster.position.y) > wall.scale.y * 8) {
            continue;
        }
        if (wall.position.x < monster.position.x) {
            stretch.west = std::max(stretch.west, wall.position.x);
        } else {
            stretch.east = std::min(stretch.east, wall.position.x);
        }
    }
    return stretch;
}

// The forest's zones hold their own monsters: every monster stands between
// two monster walls that reach its height, and no pickup or device of the
// shrine or the ruins stands between them, so nothing chases the player out
// of the meadow into the shrine or out of the woods into the ruins.
TEST_F(GeneratedScenes, EveryForestMonsterIsHeldInItsZoneBetweenMonsterWalls) {
    const std::set<EntityType> zoneThings{EntityType::upgradeLens,
                                          EntityType::deviceExplosiveWall,
                                          EntityType::signal,
                                          EntityType::toggle,
                                          EntityType::timedToggle,
                                          EntityType::delayDevice,
                                          EntityType::button,
                                          EntityType::doorHorizontal,
                                          EntityType::doorVertical,
                                          EntityType::destructibleTile,
                                          EntityType::steeringWheel,
                                          EntityType::mover,
                                          EntityType::chest,
                                          EntityType::extendingBlockZ,
                                          EntityType::enterAreaActivator};
    const Scene& forest = scenes_.at(sceneIdOfPath("scenes/forest.scene.json"));
    for (const SceneEntity& monster : forest.entities) {
        if (!monsterKinds.contains(monster.type.type)) {
            continue;
        }
        SCOPED_TRACE(fmt::format("{} at {}", entityTypeName(monster.type.type), monster.position.x));
        const auto [west, east] = stretchOf(forest, monster);
        EXPECT_GT(west, -INFINITY) << "no monster wall west of it";
        EXPECT_LT(east, INFINITY) << "no monster wall east of it";
        for (const SceneEntity& thing : forest.entities) {
            if (zoneThings.contains(thing.type.type)) {
                EXPECT_FALSE(west < thing.position.x && thing.position.x < east)
                    << entityTypeName(thing.type.type) << " at " << thing.position.x << " is in its reach";
            }
        }
    }
}

// A monster wanders all over its stretch and wakes when the player comes
// within 125 pixels: every way into the forest lies that far from every
// stretch, so the player arrives in calm, however the monsters have moved.
TEST_F(GeneratedScenes, EveryForestWayInLiesOutOfWakingReachOfEveryMonstersStretch) {
    const Scene& forest = scenes_.at(sceneIdOfPath("scenes/forest.scene.json"));
    for (const SceneEntity& monster : forest.entities) {
        if (!monsterKinds.contains(monster.type.type) || monster.type.type == EntityType::irrbloss) {
            continue;
        }
        const auto [west, east] = stretchOf(forest, monster);
        for (const SceneEntity& entrance : forest.entities) {
            if (entrance.type.type == EntityType::entrance) {
                // The walls' own half width stands between their centres and the stretch.
                const float gap = std::max(west + 8.0f - entrance.position.x, entrance.position.x - (east - 8.0f));
                EXPECT_GT(gap, 125.0f) << entityTypeName(monster.type.type) << " at " << monster.position.x
                                       << " near the entrance " << entrance.type.as<EntityEntrance>().key;
            }
        }
    }
}

// The kinds that fly (the irrbloss aside, which flies through walls) drift
// wherever their pushes take them: a monster wall closes the top of their
// stretch from wall to wall, or they would float over the walls in time.
TEST_F(GeneratedScenes, EveryForestFlyersStretchIsClosedAbove) {
    const std::set<EntityType> flyers{EntityType::ondBlomma, EntityType::testFlyingMonster1,
                                      EntityType::ancientGhost};
    const Scene& forest = scenes_.at(sceneIdOfPath("scenes/forest.scene.json"));
    for (const SceneEntity& monster : forest.entities) {
        if (!flyers.contains(monster.type.type)) {
            continue;
        }
        const auto [west, east] = stretchOf(forest, monster);
        const bool closed = std::ranges::any_of(forest.entities, [&](const SceneEntity& lid) {
            const Vector2 half{lid.scale.x * 8, lid.scale.y * 8};
            return lid.type.type == EntityType::monsterWall && lid.position.y < monster.position.y &&
                   lid.position.x - half.x <= west && east <= lid.position.x + half.x;
        });
        EXPECT_TRUE(closed) << entityTypeName(monster.type.type) << " at " << monster.position.x;
    }
}

TEST_F(GeneratedScenes, EveryCharacterNamesAnEntityTypeTheGameReads) {
    for (const auto& [id, scene, entity, custom] : everyEntityWith<EntityCustom>()) {
        SCOPED_TRACE(pathOf(id) + " entity " + key(entity.id));
        ASSERT_TRUE(indexed(custom.entityTypeId));
        const std::string file = fileOf(custom.entityTypeId);
        ASSERT_TRUE(file.ends_with(std::string(entityTypeSuffix))) << file;
        const auto type = parseEntityTypeAsset(file);
        ASSERT_TRUE(type.has_value()) << fmt::format("{}", type.error());
        const auto typeId = Uuid::parse(type->id);
        ASSERT_TRUE(typeId.has_value()) << type->id;
        EXPECT_EQ(*typeId, custom.entityTypeId);
    }
}

TEST_F(GeneratedScenes, EveryAnimationSetOfTheIndexReadsWithItsOwnIdAndAnIndexedSheet) {
    int sets = 0;
    for (const auto& [id, path] : index_) {
        if (!path.ends_with(".animations.json")) {
            continue;
        }
        ++sets;
        const auto file = parseAnimationFile((projectDirectory / path).string());
        ASSERT_TRUE(file.has_value()) << path << ": " << fmt::format("{}", file.error());
        EXPECT_EQ(key(file->id), id) << path;
        EXPECT_TRUE(indexed(file->textureId)) << path;
        EXPECT_FALSE(file->animations.empty()) << path;
    }
    EXPECT_EQ(sets, 41);
}

} // namespace
} // namespace zvz
