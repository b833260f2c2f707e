/*
 * Tests the placeholder sprite. addPlaceholderSprite gives each entity a TextureComponent that
 * uses one 2 x 2 checker texture, held in the registry's PlaceholderTexture context, with a source
 * rectangle sized to the requested hitbox. unloadPlaceholderTexture frees the texture and drops
 * the context, and calling it again does nothing.
 */
#include "assets/sprite.hpp"
#include "assets/placeholder-sprite.hpp"
#include "support/window-environment.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

[[maybe_unused]] testing::Environment* const windowAndAudio =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(64, 64, "placeholder"));

// raylib's Color is a plain struct without ==, so its four channels are compared one by one.
bool sameColour(Color left, Color right) {
    return left.r == right.r && left.g == right.g && left.b == right.b && left.a == right.a;
}

TEST(PlaceholderSprite, EveryPlaceholderSharesOneCheckerTextureUntilShutdown) {
    Registry registry;
    const Entity wide = registry.create();
    const Entity small = registry.create();
    addPlaceholderSprite({&registry, 0.0, wide}, {32, 16});
    addPlaceholderSprite({&registry, 0.0, small}, {16, 16});
    const TextureComponent& sprite = registry.get<TextureComponent>(wide);
    // Both entities, though their sizes differ, use the same GPU texture id.
    EXPECT_EQ(sprite.texture.id, registry.get<TextureComponent>(small).texture.id);
    EXPECT_EQ(sprite.texture.width, 2);
    EXPECT_EQ(sprite.texture.height, 2);
    // The source spans the hitbox, so the 2 x 2 checker repeats over it in 1-pixel squares.
    EXPECT_EQ(sprite.sourceMax.x, 32);
    EXPECT_EQ(sprite.sourceMax.y, 16);
    EXPECT_TRUE(sprite.hasSource);

    // The texture is read back from the GPU to check its pixels: black on the diagonal and magenta
    // off it.
    Image picture = LoadImageFromTexture(sprite.texture);
    ASSERT_TRUE(IsImageValid(picture));
    EXPECT_TRUE(sameColour(GetImageColor(picture, 0, 0), Color{0, 0, 0, 255}));
    EXPECT_TRUE(sameColour(GetImageColor(picture, 1, 0), Color{255, 0, 255, 255}));
    EXPECT_TRUE(sameColour(GetImageColor(picture, 0, 1), Color{255, 0, 255, 255}));
    EXPECT_TRUE(sameColour(GetImageColor(picture, 1, 1), Color{0, 0, 0, 255}));
    UnloadImage(picture);

    unloadPlaceholderTexture(registry);
    EXPECT_FALSE(registry.hasContext<PlaceholderTexture>());
    // Unloading twice (a shutdown after nothing used one) does nothing.
    unloadPlaceholderTexture(registry);
}

// Five hundred further spawns each reuse the texture made by the first, so spawning never loads
// another texture.
TEST(PlaceholderSprite, ManySpawnsMakeNoFurtherTextures) {
    Registry registry;
    addPlaceholderSprite({&registry, 0.0, registry.create()}, {16, 16});
    const unsigned int first = registry.context<PlaceholderTexture>().texture.id;
    for (int i = 0; i < 500; ++i) {
        const Entity entity = registry.create();
        addPlaceholderSprite({&registry, 0.0, entity}, {16, 16});
        ASSERT_EQ(registry.get<TextureComponent>(entity).texture.id, first);
    }
    unloadPlaceholderTexture(registry);
}

} // namespace
} // namespace zvz
