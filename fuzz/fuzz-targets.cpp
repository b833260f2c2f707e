#include "fuzz/fuzz-targets.hpp"

#include "assets/animation-set.hpp"
#include "assets/entity-type.hpp"
#include "assets/font-file.hpp"
#include "assets/game-font.hpp"
#include "assets/json-object.hpp"
#include "assets/json-value.hpp"
#include "fuzz/project-readers.hpp"
#include "fuzz/scene-play.hpp"
#include "platform/environment.hpp"
#include "platform/panic.hpp"
#include "quests/quest.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "scene/layer-baking.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"
#include "scene/solid-tiles.hpp"

#include <array>
#include <raylib.h>

namespace zvz::fuzz {
namespace {

// Reads `bytes` as one document with `read`, as a file is read.
template <class Read> void readDocument(std::span<const uint8_t> bytes, Read read) {
    JsonTextSource source(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    JsonReader reader(source);
    if (auto document = read(reader); document) {
        static_cast<void>(reader.finish());
    }
}

void scene(std::span<const uint8_t> bytes) {
    readDocument(bytes, readJsonRecord<Scene>);
}

// Every tile names a small tileset held in memory, as the game holds its
// tilesets: what passes the tile check must compose without reading outside it.
void bakeLayers(const Tilemap& tilemap) {
    static const Image tileset = GenImageColor(44, 24, WHITE);
    const auto size = [](const Uuid&) {
        return Vector2{static_cast<float>(tileset.width), static_cast<float>(tileset.height)};
    };
    for (const TilemapLayer& layer : tilemap.layers) {
        if (!tilesLieInTheirTilesets(layer, tilemap.tileSize, size)) {
            return;
        }
    }
    for (const TilemapLayer& layer : tilemap.layers) {
        Image composed =
            composeTilemapLayer(tilemap.tileSize, layer, [](const Uuid&) -> const Image& { return tileset; });
        UnloadImage(composed);
    }
}

void level(std::span<const uint8_t> bytes) {
    readDocument(bytes, [](JsonReader& reader) {
        Result<Tilemap> tilemap = readLevelDocument(reader);
        if (tilemap && validateTilemap(*tilemap)) {
            // What the level build reads of a level that passes must lie within it.
            TileGrid grid;
            buildTileGrid(grid, *tilemap);
            bakeLayers(*tilemap);
        }
        return tilemap;
    });
}

void entityType(std::span<const uint8_t> bytes) {
    readDocument(bytes, readJsonRecord<EntityTypeAsset>);
}

void animationSet(std::span<const uint8_t> bytes) {
    readDocument(bytes, readJsonRecord<AnimationFile>);
}

// A whole value read, written back compactly and skipped: the custom
// properties' road and the skipping of unknown keys.
void jsonValue(std::span<const uint8_t> bytes) {
    readDocument(bytes, [](JsonReader& reader) {
        Result<JsonValue> value = readJsonRecord<JsonValue>(reader);
        if (value) {
            std::array<char, 4096> text;
            static_cast<void>(writeCompactJson(*value, text));
        }
        return value;
    });
    readDocument(bytes, [](JsonReader& reader) { return reader.skipValue(); });
}

// The check a font file passes, and raylib's font reader behind it, as the
// game hands the file over: whatever passes the check must read without a
// crash, though it may yield no glyphs. The reading needs no window.
void fontFile(std::span<const uint8_t> bytes) {
    if (bytes.size() > maxFontFileBytes || !fontTablesFit(bytes)) {
        return;
    }
    int glyphCount = 0;
    GlyphInfo* glyphs = LoadFontData(bytes.data(), static_cast<int>(bytes.size()), gameFontSize, nullptr, 0,
                                     FONT_DEFAULT, &glyphCount);
    UnloadFontData(glyphs, glyphCount);
}

// A refused save file is the normal outcome; an accepted one must hold values
// play can use and must survive encoding and decoding again unchanged.
void saveDecoder(std::span<const uint8_t> bytes) {
    const Result<SaveData> decoded = decodeSaveData(bytes);
    if (!decoded) {
        return;
    }
    if (decoded->maxHealth == 0) {
        panic("a save with maximum health 0 was accepted");
    }
    for (const auto& [key, state] : decoded->quests) {
        const size_t steps = Quest::of(key).steps.size();
        if (state.progress.currentStepState.step >= steps || state.progress.currentStepIndex >= steps) {
            panic("a quest step past the quest's steps was accepted");
        }
    }
    const Result<SaveData> again = decodeSaveData(encodeSaveData(*decoded));
    // NaN start times compare unequal to themselves, so equality is checked
    // on the encoding, which is exact.
    if (!again || encodeSaveData(*again) != encodeSaveData(*decoded)) {
        panic("an accepted save did not survive encoding and decoding");
    }
}

// A ".env" file as the start-up reads it, then a variable looked up in it.
void envFile(std::span<const uint8_t> bytes) {
    if (bytes.size() > maxEnvFileBytes) {
        return;
    }
    const EnvFile parsed =
        parseEnvFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    static_cast<void>(getEnv(parsed, Environment{}, "QM_OVERRIDE_SCENE"));
}

constexpr std::array<Target, 15> all{{
    {"scene", scene},
    {"level", level},
    {"entity-type", entityType},
    {"animation-set", animationSet},
    {"json-value", jsonValue},
    {"save-decoder", saveDecoder},
    {"font-file", fontFile},
    {"scene-play", scenePlay},
    {"project-file", projectFile},
    {"asset-index", assetIndex},
    {"texture-description", textureDescription},
    {"sound-description", soundDescription},
    {"music-description", musicDescription},
    {"font-description", fontDescription},
    {"env-file", envFile},
}};

} // namespace

std::span<const Target> targets() {
    return all;
}

} // namespace zvz::fuzz
