// Solid colours without a window: a test world's placeholder checker is a
// made-up texture of a set size, so every colour a monster takes is looked
// up among the textures of that size already made. These give each colour a made-up texture id, so
// that the colour an entity shows can be read back from its sprite.
#pragma once

#include "assets/placeholder-sprite.hpp"
#include "assets/sprite.hpp"
#include "entity-world/registry.hpp"

#include <optional>
#include <raylib.h>
#include <vector>

namespace zvz::test {

// `size`: the placeholder checker's width and height in that world.
inline void standInColours(Registry& registry, const std::vector<Color>& colours, int size = 2) {
    PlaceholderColours made;
    unsigned int id = 1000;
    for (const Color colour : colours) {
        Texture2D texture{};
        texture.id = id++;
        texture.width = size;
        texture.height = size;
        made.textures.push_back({colour, size, size, texture});
    }
    registry.setContext(std::move(made));
}

// The colour the entity's sprite shows, when it is one of the stand-ins.
inline std::optional<Color> shownColour(Registry& registry, Entity entity) {
    const unsigned int id = registry.get<TextureComponent>(entity).texture.id;
    for (const PlaceholderColours::Made& made : registry.context<PlaceholderColours>().textures) {
        if (made.texture.id == id) {
            return made.colour;
        }
    }
    return std::nullopt;
}

inline bool sameColour(std::optional<Color> shown, Color expected) {
    return shown && shown->r == expected.r && shown->g == expected.g && shown->b == expected.b &&
           shown->a == expected.a;
}

} // namespace zvz::test
