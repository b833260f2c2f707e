// Notifications live on the game clock: five seconds of world steps, and no
// time at all while the pause menu holds the world still.
#include "actor/notification.hpp"
#include "game/game.hpp"
#include "support/stepped-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

class NotificationLifetime : public testing::Test, protected test::SteppedWorld {
  protected:
    NotificationLifetime() { addStandInPlayer({-200, -100}); }

    // Frames at 100 a second, each running one step unless paused.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frameStart += 0.01;
            game.advanceFrame(frameStart, 0.01f);
        }
    }

    double frameStart = 0.0;
};

TEST_F(NotificationLifetime, LastsFiveSecondsOfGameTimeAndWaitsWhilePaused) {
    frames(30);
    const double created = game.fixedClock;
    const Entity notification =
        spawnNotification(registry, "Find the key", NotificationKind::questAccepted, created);

    frames(200);
    const double pausedAt = game.fixedClock;
    game.paused = true;
    frames(1000);
    EXPECT_EQ(game.fixedClock, pausedAt);
    EXPECT_TRUE(registry.valid(notification));

    game.paused = false;
    frames(298);
    EXPECT_TRUE(registry.valid(notification)) << game.fixedClock - created;
    frames(3);
    EXPECT_FALSE(registry.valid(notification)) << game.fixedClock - created;
    EXPECT_EQ(registry.storageFor<Notification>().set().size(), 0u);
}

} // namespace
} // namespace zvz
