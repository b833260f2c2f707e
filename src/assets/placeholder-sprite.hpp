// Sprites for what has no picture of its own: the black and magenta checker
// that stands in for a missing animation set, and the solid-colour
// rectangles some monsters are drawn as. Textures are shared, never one per
// entity: one checker for the whole run, one texture per colour and size,
// each made on first use and unloaded at shutdown, so an entity that goes
// never takes a texture another entity still draws.
#pragma once

#include "entity-world/registry.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <raylib.h>
#include <string_view>
#include <vector>

namespace zvz {

// A black and magenta checker of 1-pixel squares over `size` as the context
// entity's sprite.
void addPlaceholderSprite(const StateMachineContext& context, Vector2 size);

// The run's one checker texture, a context record made by the first
// placeholder sprite (tests may register one beforehand).
struct PlaceholderTexture {
    static constexpr std::string_view typeName = "placeholder-sprite.PlaceholderTexture";

    Texture2D texture{};
};

// The solid-colour textures made so far, one per colour and size.
struct PlaceholderColours {
    static constexpr std::string_view typeName = "placeholder-sprite.PlaceholderColours";

    struct Made {
        Color colour{};
        int width = 0;
        int height = 0;
        Texture2D texture{};
    };
    std::vector<Made> textures;
};

// The shared texture of `colour`, `width` x `height` pixels, made the first
// time it is asked for; a texture that does not load is fatal ("LoadTexture").
Texture2D placeholderColourTexture(Registry& registry, Color colour, int width, int height);

// Unloads the checker and every colour texture made; for the shutdown.
void unloadPlaceholderTexture(Registry& registry);

} // namespace zvz
