/*
 * Checks that pauseMenuOpen is true only while game.player names a live entity whose
 * PlayerComponent has menuOpen set.
 */
#include "app/frame-drawing.hpp"
#include "player/player-component.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(FrameDrawing, TheMenuReplacesTheWorldOnlyWhileTheLivePlayerHasItOpen) {
    Game game;
    Registry& registry = game.registry;
    EXPECT_FALSE(pauseMenuOpen(game)); // no player yet

    game.player = registry.createWithComponent(PlayerComponent{});
    EXPECT_FALSE(pauseMenuOpen(game));
    registry.get<PlayerComponent>(game.player).menuOpen = true;
    EXPECT_TRUE(pauseMenuOpen(game));

    // game.player still holds the destroyed handle here, and the check must answer false for it.
    registry.destroy(game.player);
    EXPECT_FALSE(pauseMenuOpen(game));
}

} // namespace
} // namespace zvz
