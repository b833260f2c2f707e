/*
 * Tests the player's mist ability in a world that expires invincibility before the state machines
 * and applies pending damage after them, so a hit set by a test resolves within the next step.
 * Each test presses the right trigger for one step, advances the clock, then reads the "mist"
 * machine's current state function together with the player's Tint, Intangible, Invincible and
 * health. The cases cover the timing and greys of startup and active, the cooldown that drops
 * presses, and how a hit before or during the mist interacts with it.
 */
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "combat/combat.hpp"
#include "player/player-world.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace zvz {
namespace {

// A standing player with the world step's invincibility and damage stages
// around the state machines, so that hits land as they do in the game.
struct MistWorld : test::PlayerWorld {
    // The stages are set before the five settling steps, so those steps already run them the way
    // every later step does.
    MistWorld() {
        beforeMachines = expireInvincibility;
        afterMachines = applyDamage;
        steps(5);
    }

    // Names the phase by comparing the "mist" machine's update function pointer with each known
    // state; any other state reads "unknown".
    std::string_view phase() {
        const StateFunction current = StateMachine::get(context(), "mist")->update;
        if (current == Mist::readyState) {
            return "ready";
        }
        if (current == Mist::startupState) {
            return "startup";
        }
        return current == Mist::activeState ? "active" : "unknown";
    }
    std::optional<Color> tint() {
        if (!registry.has<Tint>(player())) {
            return std::nullopt;
        }
        return registry.get<Tint>(player()).color;
    }
    // Returns a copy, so a test can read its `timed` flag without holding a reference into the
    // registry.
    std::optional<Invincible> invincible() {
        if (!registry.has<Invincible>(player())) {
            return std::nullopt;
        }
        return registry.get<Invincible>(player());
    }
    // Presence alone is not enough: the component must also hold at the current clock.
    bool intangible() { return registry.has<Intangible>(player()) && registry.get<Intangible>(player()).holdsAt(clock); }
    // The trigger is down for exactly one step and is released before the next latch, so the
    // machine sees a single press.
    void pressMist() {
        hold(GameAction::rightTrigger);
        step();
        release(GameAction::rightTrigger);
    }
    // A hit registered before the state machines of the next step.
    void hit() { registry.get<HealthComponent>(player()).pendingDamage = 1; }
    uint32_t health() { return registry.get<HealthComponent>(player()).health; }
    MistState& mist() { return registry.get<MistState>(player()); }
};

// An absent tint never matches; otherwise all four channels must be equal.
bool sameColor(std::optional<Color> a, Color b) {
    return a && a->r == b.r && a->g == b.g && a->b == b.b && a->a == b.a;
}

constexpr Color startupGrey{80, 80, 80, 255};
constexpr Color activeGrey{130, 130, 130, 255};

TEST(PlayerMist, StartupActiveAndCooldownEachShowTheirGreyAndProtection) {
    MistWorld world;
    world.pressMist();
    // Row times count from the clock after the press step, so startup ends between 0.25 s and 0.35
    // s after it and active ends between 2.25 s and 2.35 s.
    const double pressed = world.clock;
    struct Row {
        double at; // seconds after the press
        std::string_view phase;
        std::optional<Color> tint;
        bool intangible;
        bool invincible;
    };
    const Row rows[] = {
        {0.0, "startup", startupGrey, false, false},
        {0.25, "startup", startupGrey, false, false},
        {0.35, "active", activeGrey, true, true},
        {2.25, "active", activeGrey, true, true},
        {2.35, "ready", std::nullopt, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        // The 1e-9 slack lets a clock built from many 0.01 additions reach, for example, 0.35
        // despite rounding.
        world.stepUntil([&] { return world.clock >= pressed + row.at - 1e-9; });
        EXPECT_EQ(world.phase(), row.phase);
        EXPECT_EQ(world.tint().has_value(), row.tint.has_value());
        if (row.tint) {
            EXPECT_TRUE(sameColor(world.tint(), *row.tint));
        }
        EXPECT_EQ(world.intangible(), row.intangible);
        EXPECT_EQ(world.invincible().has_value(), row.invincible);
        // Each hit here costs one extra step of 0.01 s, which later rows absorb because they wait
        // on the clock.
        if (row.invincible) {
            EXPECT_FALSE(world.invincible()->timed);
            // A hit on the mist does nothing at all.
            world.hit();
            world.step();
            EXPECT_EQ(world.health(), 3u);
            EXPECT_EQ(world.movement(), "idle");
        }
    }
    // The cooldown: a press is ignored until it is over.
    world.pressMist();
    EXPECT_EQ(world.phase(), "ready");
    world.stepUntil([&] { return world.clock >= world.mist().cooldownEnd; });
    world.pressMist();
    EXPECT_EQ(world.phase(), "startup");
}

TEST(PlayerMist, APressInTheCooldownIsDroppedEvenWhenTheGroundStatesStopReadingIt) {
    MistWorld world;
    world.pressMist();
    // The 300-step cap bounds the wait for the whole startup and active run, about 2.3 s.
    world.stepUntil([&] { return world.phase() == "ready"; }, 300);
    // Pressed just before the cooldown ends, then a swing that outlasts it:
    // the swing reads no mist press, and the stale one must not start it.
    world.stepUntil([&] { return world.clock >= world.mist().cooldownEnd - 0.05; });
    // The press lands about 0.05 s before the cooldown ends, and the swing that follows lasts
    // longer than that.
    world.pressMist();
    world.hold(GameAction::faceLeft);
    world.step();
    world.release(GameAction::faceLeft);
    ASSERT_EQ(world.movement(), "attack");
    world.stepUntil([&] { return world.movement() == "idle"; }, 200);
    world.steps(5);
    // Even after the swing ends and the cooldown is long over, no press from earlier has been kept
    // to start the mist.
    EXPECT_EQ(world.phase(), "ready");
}

TEST(PlayerMist, AHitInTheStartupHurtsCancelsTheMistAndStartsTheCooldown) {
    MistWorld world;
    world.pressMist();
    // Ten steps is 0.1 s, still inside the startup.
    world.steps(10);
    world.hit();
    world.step();
    EXPECT_EQ(world.health(), 2u);
    EXPECT_EQ(world.movement(), "hurt");
    // The mist reacts to the hurt one step after the damage lands.
    world.step();
    EXPECT_EQ(world.phase(), "ready");
    EXPECT_FALSE(world.tint());
    EXPECT_FALSE(world.registry.has<Intangible>(world.player()));
    EXPECT_FALSE(world.invincible()) << "the cooldown takes the hit's own invincibility too";
    // The cooldown runs 2.0 s from the clock of the step that cancelled the mist.
    EXPECT_NEAR(world.mist().cooldownEnd, world.clock + 2.0, 1e-9);
}

TEST(PlayerMist, AHitLandingAsTheStartupEndsHurtsAndLeavesTheMistUntouchable) {
    MistWorld world;
    world.pressMist();
    const double startupEnd = world.mist().startupEnd;
    // Stops one step short of startupEnd, so the hit's step is the one that crosses into active.
    world.stepUntil([&] { return world.clock + 0.01 >= startupEnd - 1e-9; });
    world.hit();
    world.step();
    ASSERT_EQ(world.phase(), "active");
    EXPECT_EQ(world.health(), 2u);
    EXPECT_EQ(world.movement(), "hurt");
    ASSERT_TRUE(world.invincible());
    EXPECT_FALSE(world.invincible()->timed) << "the endless one outlasts the hurt's 1.5 s";
    // Once the mist is over, the endless invincibility is gone too.
    world.stepUntil([&] { return world.phase() == "ready"; }, 300);
    EXPECT_FALSE(world.invincible());
}

TEST(PlayerMist, AHitTakenBeforeTheMistWasAskedForDoesNotCancelIt) {
    MistWorld world;
    world.hit();
    world.step();
    ASSERT_EQ(world.movement(), "hurt");
    // Waits until the hurt and its timed invincibility are both over, so nothing from the hit is
    // still around when the mist is pressed.
    world.stepUntil([&] { return world.movement() == "idle" && !world.invincible(); }, 300);
    world.pressMist();
    // 40 steps, 0.4 s, is past the startup, which ends between 0.25 s and 0.35 s after the press.
    world.steps(40);
    EXPECT_EQ(world.phase(), "active");
}

} // namespace
} // namespace zvz
