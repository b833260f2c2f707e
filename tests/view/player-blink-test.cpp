/*
 * Tests blinkPlayer, which toggles the player's Invisible tag on each call while the player is
 * Invincible, clears it once invincibility ends, and leaves a destroyed player alone.
 */
#include "actor/invincibility.hpp"
#include "assets/sprite.hpp"
#include "view/world-drawing.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

TEST(PlayerBlink, HiddenEveryOtherDrawnFrameWhileInvincibleAndShownOnceItEnds) {
    Game game;
    Registry& registry = game.registry;
    game.player = registry.create();
    registry.add(game.player, Invincible{.until = 5.0, .timed = true});

    std::vector<bool> hidden;
    for (int frame = 0; frame < 4; ++frame) {
        blinkPlayer(game);
        hidden.push_back(registry.has<Invisible>(game.player));
    }
    EXPECT_EQ(hidden, (std::vector<bool>{true, false, true, false}));

    // The fifth call hides the player again; removing Invincible must then show the player and
    // keep it shown on later calls.
    blinkPlayer(game);
    ASSERT_TRUE(registry.has<Invisible>(game.player));
    registry.remove<Invincible>(game.player);
    blinkPlayer(game);
    EXPECT_FALSE(registry.has<Invisible>(game.player));
    blinkPlayer(game);
    EXPECT_FALSE(registry.has<Invisible>(game.player));
}

TEST(PlayerBlink, ADestroyedPlayerIsLeftAlone) {
    Game game;
    game.player = game.registry.create();
    game.registry.add(game.player, Invincible{});
    game.registry.destroy(game.player);
    // Must not touch the stale handle; the player stays invalid.
    blinkPlayer(game);
    EXPECT_FALSE(game.registry.valid(game.player));
}

} // namespace
} // namespace zvz
