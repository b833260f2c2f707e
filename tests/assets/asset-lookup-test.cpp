/*
 * Tests name lookups over the project's asset index and over the texture and sound registries.
 * findAssetByName takes the last path component of each index entry, whose separators may be
 * mixed, and compares it with the name followed by the kind's suffix such as ".texture.json". It
 * returns the id and path, or NoAssetsFound or MultipleAssetsFound with one logged line. The
 * AssetLookup fixture fills the Project, TextureRegistry and SoundRegistry contexts by hand, so
 * the getters run without a window. Its death test shows that a failed getter logs its lines and
 * exits with status 1.
 */
#include "assets/asset-lookup.hpp"
#include "assets/media-registries.hpp"
#include "assets/numbered-ids.hpp"
#include "support/captured-log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::id;

// Index paths as the project reader stores them: the project directory
// joined with a backslash, the rest with slashes, absolute ones as written.
Project projectWithIndex(std::initializer_list<std::pair<int, std::string_view>> entries) {
    Project project;
    // Each pair puts its path, exactly as written, under the numbered id id(n).
    for (const auto& [n, path] : entries) {
        project.assetIndex.getOrPut(id(n)) = std::string(path);
    }
    return project;
}

// '/' and '\\' both count as separators, and trailing separators are skipped first, so
// "textures\\\\" gives "textures". A bare root or drive gives an empty component.
TEST(LastPathComponent, IsWhatFollowsTheLastSeparatorOfEitherKind) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"/game/proj\\textures/health.png.texture.json", "health.png.texture.json"},
        {"D:\\x\\health.png.texture.json", "health.png.texture.json"},
        {"/game/proj\\health.png.texture.json", "health.png.texture.json"},
        {"health.png.texture.json", "health.png.texture.json"},
        {"/game/proj/textures/", "textures"},
        {"textures\\\\", "textures"},
        {"/", ""},
        {"C:", ""},
        {"C:\\", ""},
    };
    for (const auto& [path, last] : cases) {
        EXPECT_EQ(lastPathComponent(path), last) << path;
    }
}

// Folder depth and separator style do not matter, and neither does a path outside the project such
// as D:/elsewhere. The kind picks the suffix, so "health.png" finds texture 2 as a texture but
// sound 3 as a sound.
TEST(FindAssetByName, FindsTheOneDescriptionOfThatNameInAnyFolder) {
    const Project project = projectWithIndex({
        {1, "/game/proj\\textures/items.png.texture.json"},
        {2, "/game/proj\\ui\\deep/health.png.texture.json"},
        {3, "/game/proj\\health.png.sound.json"},
        {4, "D:/elsewhere/Land.wav.sound.json"},
        {5, "/game/proj\\backslashed\\menu.wav.sound.json"},
    });
    const std::vector<std::tuple<AssetKind, std::string_view, int>> cases{
        {textureAsset, "health.png", 2}, {textureAsset, "items.png", 1}, {soundAsset, "health.png", 3},
        {soundAsset, "Land.wav", 4},     {soundAsset, "menu.wav", 5},
    };
    for (const auto& [kind, name, expected] : cases) {
        // The capture wraps the lookup so that the empty standard error can be checked afterwards.
        const test::CapturedOutput output = test::capturedOutput([&] {
            const Result<AssetMatch> match = findAssetByName(project, kind, name);
            ASSERT_TRUE(match.has_value()) << name;
            EXPECT_EQ(match->id, id(expected)) << name;
            EXPECT_EQ(match->path, *project.assetIndex.get(id(expected)));
        });
        EXPECT_EQ(output.standardError, "");
    }
}

// The misses are a different case, a name already carrying its suffix, and the right name with the
// wrong kind. Two entries of one name in different folders give MultipleAssetsFound. Each failure
// writes exactly one line naming the kind.
TEST(FindAssetByName, ReportsNamesThatMatchNothingOrMoreThanOnce) {
    const Project project = projectWithIndex({
        {1, "/game/proj\\textures/health.png.texture.json"},
        {2, "/game/proj\\a/tile.png.texture.json"},
        {3, "/game/proj\\b\\tile.png.texture.json"},
        {4, "/game/proj\\fonts/Fatality.ttf.font.json"},
        {5, "/game/proj\\fonts/copy/Fatality.ttf.font.json"},
    });
    const std::vector<std::tuple<AssetKind, std::string_view, Error, std::string_view>> cases{
        {textureAsset, "Health.png", Error::NoAssetsFound,
         "error: Could not find asset \"Health.png\" with type \"texture\"\n"},
        {textureAsset, "health.png.texture.json", Error::NoAssetsFound,
         "error: Could not find asset \"health.png.texture.json\" with type \"texture\"\n"},
        {soundAsset, "health.png", Error::NoAssetsFound,
         "error: Could not find asset \"health.png\" with type \"sound\"\n"},
        {textureAsset, "tile.png", Error::MultipleAssetsFound,
         "error: Multiple matches on asset \"tile.png\" with type \"texture\"\n"},
        {fontAsset, "Fatality.ttf", Error::MultipleAssetsFound,
         "error: Multiple matches on asset \"Fatality.ttf\" with type \"font\"\n"},
        {animationsAsset, "klet", Error::NoAssetsFound,
         "error: Could not find asset \"klet\" with type \"animations\"\n"},
    };
    for (const auto& [kind, name, error, line] : cases) {
        const test::CapturedOutput output = test::capturedOutput([&] {
            const Result<AssetMatch> match = findAssetByName(project, kind, name);
            ASSERT_FALSE(match.has_value()) << name;
            EXPECT_EQ(match.error(), error) << name;
        });
        EXPECT_EQ(output.standardError, line);
    }
}

// One byte over the key's capacity is a panic with status 3 rather than NoAssetsFound. The exact
// fit still searches, and fails normally on the empty project.
TEST(FindAssetByNameDeathTest, ANameLongerThanTheKeyHoldsBreaksTheContract) {
    const Project project;
    // 243 bytes and ".texture.json" fill the 256-byte key exactly.
    const std::string longest(243, 'x');
    // The capture keeps the expected not-found line out of the test's output.
    test::capturedOutput(
        [&] { EXPECT_EQ(findAssetByName(project, textureAsset, longest).error(), Error::NoAssetsFound); });
    EXPECT_EXIT(findAssetByName(project, textureAsset, longest + "x"), testing::ExitedWithCode(3),
                "panic: asset name too long");
}

// A texture value as raylib would hand it out, without a window.
Texture2D texture(unsigned int glId) {
    // The width is set too, so the lookup test can check that more than the id comes back out of
    // the registry.
    Texture2D value{};
    value.id = glId;
    value.width = 16;
    return value;
}

// Lookups of loaded assets, on registries filled by hand: no window needed.
class AssetLookup : public testing::Test {
  protected:
    // items.png's texture is stored under id 13 rather than its index key 3, so looking it up by
    // name fails while getTextureById(13) succeeds. Only id 2 has a sound, so menu.wav (id 4) is
    // found in the index but not in the registry.
    AssetLookup() {
        Project project = projectWithIndex({
            {1, "/game/proj\\textures/health.png.texture.json"},
            {2, "/game/proj\\sounds/Land.wav.sound.json"},
            // Its description carries another id than its index key.
            {3, "/game/proj\\textures/items.png.texture.json"},
            {4, "/game/proj\\sounds/menu.wav.sound.json"},
        });
        registry.setContext(std::move(project));
        TextureRegistry textures;
        textures.put(id(1), texture(11));
        textures.put(id(13), texture(13));
        registry.setContext(std::move(textures));
        SoundRegistry sounds;
        Sound land{};
        land.frameCount = 22;
        sounds.put(id(2), land);
        registry.setContext(std::move(sounds));
    }

    Registry registry;
};

// A name lookup goes through the index to the id and then to the registry, so the values stored by
// hand come back with their width and frame count.
TEST_F(AssetLookup, FindsTexturesAndSoundsByNameAndTexturesById) {
    const Texture2D health = getTextureByName(registry, "health.png");
    EXPECT_EQ(health.id, 11u);
    EXPECT_EQ(health.width, 16);
    EXPECT_EQ(getSoundByName(registry, "Land.wav").frameCount, 22u);
    EXPECT_EQ(getTextureById(registry, id(13)).id, 13u);
}

using AssetLookupDeathTest = AssetLookup;

// Every failure exits with status 1. A name missing from the index logs the find line and then the
// getter's line with the error name. An index hit with no registry entry logs one line with the id
// as a UUID. The trailing $ forbids any further output.
TEST_F(AssetLookupDeathTest, AFailedLookupEndsTheProgramWithItsLines) {
    EXPECT_EXIT(getTextureByName(registry, "missing.png"), testing::ExitedWithCode(1),
                "error: Could not find asset \"missing.png\" with type \"texture\"\n"
                "error: Could not get texture entry with name \"missing.png\": error.NoAssetsFound\n$");
    EXPECT_EXIT(getTextureByName(registry, "items.png"), testing::ExitedWithCode(1),
                "error: Could not get texture with id 00000000-0000-0000-0000-000000000003\n$");
    EXPECT_EXIT(getSoundByName(registry, "missing.wav"), testing::ExitedWithCode(1),
                "error: Could not find asset \"missing.wav\" with type \"sound\"\n"
                "error: Could not get sound entry with name \"missing.wav\": error.NoAssetsFound\n$");
    EXPECT_EXIT(playSound(registry, "menu.wav"), testing::ExitedWithCode(1),
                "error: Could not find sound with id 00000000-0000-0000-0000-000000000004\n$");
    EXPECT_EXIT(getTextureById(registry, id(7)), testing::ExitedWithCode(1),
                "error: Could not find texture with id 00000000-0000-0000-0000-000000000007\n$");
}

} // namespace
} // namespace zvz
