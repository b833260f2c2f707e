/*
 * Checks that recolouring placeholder sprites reuses one cached texture per colour and leaves the
 * shared checker texture loaded. The global window-and-audio environment gives the tests a
 * graphics context for loading textures. pixelOf reads a texture's top-left pixel back to the CPU,
 * and same compares colours channel by channel. After repeated recolours the test checks the
 * colour cache size, each texture's pixel and size, and that unloading removes both contexts.
 */
#include "assets/placeholder-sprite.hpp"
#include "assets/sprite.hpp"
#include "monsters/monster-operations.hpp"
#include "support/window-environment.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Registered during static initialisation, so the 64 by 64 window exists before any test body
// loads a texture; gtest owns the environment afterwards.
[[maybe_unused]] testing::Environment* const windowAndAudio =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(64, 64, "placeholder colours"));

constexpr Color red{230, 41, 55, 255};
constexpr Color blue{0, 121, 241, 255};

Color pixelOf(Texture2D texture) {
    Image picture = LoadImageFromTexture(texture);
    // Only pixel (0, 0) is sampled; a failed read yields a zeroed colour, which matches neither
    // red, blue nor the checker's opaque black.
    const Color colour = IsImageValid(picture) ? GetImageColor(picture, 0, 0) : Color{};
    UnloadImage(picture);
    return colour;
}

bool same(Color left, Color right) {
    return left.r == right.r && left.g == right.g && left.b == right.b && left.a == right.a;
}

// Monsters recoloured again and again share one texture per colour, and the
// checker they started from stays loaded for every other placeholder.
TEST(PlaceholderColour, EachColourIsOneSharedTextureAndTheCheckerIsNeverUnloaded) {
    Registry registry;
    std::vector<Entity> monsters;
    for (int i = 0; i < 3; ++i) {
        monsters.push_back(registry.create());
        addPlaceholderSprite({&registry, 0.0, monsters.back()}, {16, 16});
    }
    // Captured before any recolouring, so the test can later confirm that the third monster still
    // draws this same texture id.
    const Texture2D checker = registry.context<PlaceholderTexture>().texture;
    // 150 recolour calls in all: if each call created a texture, the cache checked below would
    // hold far more than two.
    for (int round = 0; round < 50; ++round) {
        setPlaceholderColor({&registry, 0.0, monsters[0]}, red);
        setPlaceholderColor({&registry, 0.0, monsters[1]}, red);
        setPlaceholderColor({&registry, 0.0, monsters[0]}, blue);
    }
    const Texture2D first = registry.get<TextureComponent>(monsters[0]).texture;
    const Texture2D second = registry.get<TextureComponent>(monsters[1]).texture;
    EXPECT_NE(first.id, second.id);
    // Two entries, red and blue, whatever the number of calls.
    EXPECT_EQ(registry.context<PlaceholderColours>().textures.size(), 2u);
    EXPECT_EQ(second.width, checker.width);
    EXPECT_EQ(second.height, checker.height);
    EXPECT_TRUE(same(pixelOf(first), blue));
    EXPECT_TRUE(same(pixelOf(second), red));
    // The third still draws the checker, which is still loaded.
    EXPECT_EQ(registry.get<TextureComponent>(monsters[2]).texture.id, checker.id);
    EXPECT_TRUE(same(pixelOf(checker), Color{0, 0, 0, 255}));

    unloadPlaceholderTexture(registry);
    EXPECT_FALSE(registry.hasContext<PlaceholderColours>());
    EXPECT_FALSE(registry.hasContext<PlaceholderTexture>());
}

} // namespace
} // namespace zvz
