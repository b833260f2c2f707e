/*
 * Makes and caches the placeholder textures, which are kept as registry context records. The
 * checker is made once by the first placeholder sprite, and solid-colour textures are made on
 * demand and looked up by colour and size. Both go through textureOf, which uploads a generated
 * image, frees the image and ends the program when the upload fails. Unloading frees every cached
 * texture and removes both records, so a later call makes them afresh.
 */
#include "assets/placeholder-sprite.hpp"

#include "assets/sprite.hpp"
#include "platform/panic.hpp"

namespace zvz {
namespace {

// The image is unloaded before the validity check, so its pixels are freed whether or not the
// upload worked; the caller must not use the image afterwards.
Texture2D textureOf(Image image) {
    const Texture2D texture = LoadTextureFromImage(image);
    UnloadImage(image);
    if (!IsTextureValid(texture)) {
        panicUnwrap(Error::LoadTexture);
    }
    return texture;
}

Texture2D makePlaceholderTexture() {
    // A 2 x 2 image of 1-pixel squares alternating black and magenta; point filtering keeps each
    // square hard-edged instead of blending it into its neighbours.
    const Texture2D texture = textureOf(GenImageChecked(2, 2, 1, 1, Color{0, 0, 0, 255}, Color{255, 0, 255, 255}));
    SetTextureFilter(texture, TEXTURE_FILTER_POINT);
    return texture;
}

// Raylib's Color has no equality operator, so all four channels are compared; a colour that
// differs only in alpha gets its own texture.
bool sameColour(Color left, Color right) {
    return left.r == right.r && left.g == right.g && left.b == right.b && left.a == right.a;
}

} // namespace

void addPlaceholderSprite(const StateMachineContext& context, Vector2 size) {
    Registry& registry = *context.registry;
    // Only the first placeholder sprite makes the checker; every later one shares it.
    if (!registry.hasContext<PlaceholderTexture>()) {
        registry.setContext(PlaceholderTexture{makePlaceholderTexture()});
    }
    // The source is larger than the 2 x 2 image, so the checker repeats over the box.
    registry.add(context.entity, TextureComponent{.sourceMin = {0, 0},
                                                  .sourceMax = size,
                                                  .sourceTag = 1,
                                                  .hasSource = true,
                                                  .origin = {0, 0},
                                                  .texture = registry.context<PlaceholderTexture>().texture,
                                                  .flipped = false});
}

Texture2D placeholderColourTexture(Registry& registry, Color colour, int width, int height) {
    if (!registry.hasContext<PlaceholderColours>()) {
        registry.setContext(PlaceholderColours{});
    }
    PlaceholderColours& colours = registry.context<PlaceholderColours>();
    // Linear search keyed on colour, width and height together. Example: red 8 x 8 asked for twice
    // returns the first texture, while red 8 x 16 adds a second entry.
    for (const PlaceholderColours::Made& made : colours.textures) {
        if (sameColour(made.colour, colour) && made.width == width && made.height == height) {
            return made.texture;
        }
    }
    // A failed upload ends the program inside textureOf, so the cache never gets an invalid
    // texture.
    const Texture2D texture = textureOf(GenImageColor(width, height, colour));
    colours.textures.push_back({colour, width, height, texture});
    return texture;
}

void unloadPlaceholderTexture(Registry& registry) {
    if (registry.hasContext<PlaceholderColours>()) {
        for (const PlaceholderColours::Made& made : registry.context<PlaceholderColours>().textures) {
            UnloadTexture(made.texture);
        }
        // The record is removed after its textures are unloaded, so a later request cannot return
        // a freed texture; the call does nothing when neither record exists.
        registry.removeContext<PlaceholderColours>();
    }
    if (registry.hasContext<PlaceholderTexture>()) {
        UnloadTexture(registry.context<PlaceholderTexture>().texture);
        registry.removeContext<PlaceholderTexture>();
    }
}

} // namespace zvz
