#include "physics/markers.hpp"
#include "player/fireball.hpp"
#include "player/player-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

struct CastWorld : test::StandingWorld {
    size_t fireballs() { return registry.storageFor<Fireball>().set().size(); }
    void pressCast() {
        hold(GameAction::faceUp);
        step();
        release(GameAction::faceUp);
    }
};

TEST(CastFireball, WithTheFireStoneAndNoItemSelectedTheCastSendsARedFireballAheadAndIdles) {
    struct Case {
        bool hasFireBall;
        bool potionSelected;
        bool facingRight;
        size_t fireballs;
    };
    for (const Case c : {Case{true, false, true, 1}, Case{true, false, false, 1}, Case{false, false, true, 0},
                         Case{true, true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hasFireBall << c.potionSelected << c.facingRight);
        CastWorld world;
        world.record().upgrades.hasFireBall = c.hasFireBall;
        if (c.potionSelected) {
            world.record().inventory.selectedUsableItem = UsableItem::healthPotion;
        }
        world.registry.get<HorizontalDirection>(world.player()).facingRight = c.facingRight;
        const Vector2 from = world.body().position();
        world.pressCast();
        ASSERT_EQ(world.fireballs(), c.fireballs);
        EXPECT_EQ(world.movement(), "idle");
        if (c.fireballs == 0) {
            continue;
        }
        const Entity fireball = world.registry.storageFor<Fireball>().set().dense()[0];
        const RigidBody& body = world.registry.get<RigidBody>(fireball);
        EXPECT_EQ(body.velocity().x, c.facingRight ? 100.0f : -100.0f);
        EXPECT_EQ(body.velocity().y, 0.0f);
        EXPECT_EQ(body.position().x, from.x) << "cast where the player stands";
        EXPECT_EQ(body.position().y, from.y);
        EXPECT_FALSE(body.definition.collides);
        EXPECT_TRUE(world.registry.has<NoGravity>(fireball));
        EXPECT_TRUE(world.registry.has<NoAirDrag>(fireball));
        const Color red = world.registry.get<Tint>(fireball).color;
        EXPECT_EQ((std::array{red.r, red.g, red.b, red.a}), (std::array<unsigned char, 4>{230, 41, 55, 255}));
    }
}

} // namespace
} // namespace zvz
