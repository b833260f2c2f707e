// Every scene and level the generator writes is read by the game's own
// readers, and every id and key a scene names resolves within the project:
// exits lead to a scene with the entrance they name, tilemaps to a level,
// characters to an entity type, and every animation set of the index reads.
#include "assets/animation-set.hpp"
#include "assets/entity-type.hpp"
#include "assets/json-file.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>
#include <set>
#include <sstream>
#include <string>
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

    static inline std::map<std::string, std::string> index_;
    static inline std::map<std::string, Scene> scenes_;
};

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
    for (const auto& [id, scene] : scenes_) {
        for (const SceneEntity& entity : scene.entities) {
            const auto* exit = std::get_if<EntityExit>(&entity.type.payload);
            if (exit == nullptr) {
                continue;
            }
            SCOPED_TRACE(pathOf(id) + " exit " + key(entity.id));
            ASSERT_TRUE(scenes_.contains(key(exit->sceneId))) << key(exit->sceneId);
            EXPECT_TRUE(entranceKeys(scenes_.at(key(exit->sceneId))).contains(exit->entranceKey))
                << exit->entranceKey;
        }
    }
}

TEST_F(GeneratedScenes, TheEntrySceneHasTheStartEntrance) {
    const auto entries = std::ranges::count_if(
        scenes_, [](const auto& scene) { return entranceKeys(scene.second).contains("start"); });
    EXPECT_GE(entries, 1);
    std::string village;
    for (const auto& [id, path] : index_) {
        if (path == "scenes/village.scene.json") {
            village = id;
        }
    }
    ASSERT_TRUE(scenes_.contains(village));
    EXPECT_TRUE(entranceKeys(scenes_.at(village)).contains("start"));
}

TEST_F(GeneratedScenes, EveryCharacterNamesAnEntityTypeTheGameReads) {
    for (const auto& [id, scene] : scenes_) {
        for (const SceneEntity& entity : scene.entities) {
            const auto* custom = std::get_if<EntityCustom>(&entity.type.payload);
            if (custom == nullptr) {
                continue;
            }
            SCOPED_TRACE(pathOf(id) + " entity " + key(entity.id));
            ASSERT_TRUE(indexed(custom->entityTypeId));
            const std::string file = fileOf(custom->entityTypeId);
            ASSERT_TRUE(file.ends_with(std::string(entityTypeSuffix))) << file;
            const auto type = parseEntityTypeAsset(file);
            ASSERT_TRUE(type.has_value()) << fmt::format("{}", type.error());
            const auto typeId = Uuid::parse(type->id);
            ASSERT_TRUE(typeId.has_value()) << type->id;
            EXPECT_EQ(*typeId, custom->entityTypeId);
        }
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
