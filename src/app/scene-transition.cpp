#include "app/scene-transition.hpp"

namespace zvz {

Vector2 exitArrivalOffset(Vector2 position, Vector2 areaMin, Vector2 areaMax, bool isVertical) {
    const Vector2 centre{areaMin.x + (areaMax.x - areaMin.x) * 0.5f,
                         areaMin.y + (areaMax.y - areaMin.y) * 0.5f};
    const Vector2 mirror = isVertical ? Vector2{1.0f, -1.0f} : Vector2{-1.0f, 1.0f};
    return {(position.x - centre.x) * mirror.x, (position.y - centre.y) * mirror.y};
}

void changeScene(Game& game, std::string_view scenePath, const EntranceSelector& entrance, Vector2 offset,
                 Vector2 velocity) {
    game.carriedPlayer = carryPlayer(game);
    // World save: SaveData::collectDeviceStates over the scene being left, or SaveData::fromWorld.
    game.unloadScene();
    game.enterScene(std::nullopt, scenePath, entrance, offset, velocity, game.fixedClock);
}

} // namespace zvz
