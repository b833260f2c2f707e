/*
 * Tests fog of war made from a 64 by 32 scene entity. It is drawn opaque but never as a sprite
 * until an on or a press reveals it; an off does nothing. The fade runs one second from the step
 * the signal is read, and the fog is saved destroyed from that step. Once the fade ends it is no
 * longer drawn, revealEnd goes back to 0 and it gets a DeathComponent while staying valid.
 */
#include "actor/death.hpp"
#include "devices/fog-of-war.hpp"
#include "scene-device-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using World = test::SceneDeviceWorld;

// Materialises the fog and runs one step so it is settled before any signal.
struct FoggedWorld : World {
    Entity fog;
    FoggedWorld() {
        const SceneEntity made = sceneEntity(EntityType::fogOfWar, std::monostate{}, {0, 0}, {64, 32});
        fog = materializeFogOfWar(registry, made, now());
        step();
    }
    const FogOfWar& record() { return registry.get<FogOfWar>(fog); }
    void signal(SignalKind kind) { World::signal(fog, kind); }
};

TEST(FogOfWar, ASignalFadesItOverOneSecondAndItIsGoneForGood) {
    FoggedWorld world;
    EXPECT_TRUE(world.record().isDrawn());
    EXPECT_EQ(world.record().alphaAt(world.now() + 100.0), 1.0) << "opaque while hidden";
    EXPECT_TRUE(world.registry.has<Invisible>(world.fog)) << "never shown as a sprite";

    world.signal(SignalKind::off);
    world.step();
    EXPECT_FALSE(world.record().isRevealing) << "an off does nothing";

    world.signal(SignalKind::on);
    world.step();
    const double start = world.now();
    EXPECT_TRUE(world.record().isRevealing);
    EXPECT_EQ(world.record().state, FogOfWarState::destroyed) << "saved as destroyed from the start of the fade";
    EXPECT_NEAR(world.record().alphaAt(start - 0.2), 1.0, 1e-9) << "clamped to 1 when drawn";
    // Alpha falls linearly, so halfway through the one-second fade it is 0.5; before the start it
    // stays clamped at 1.
    EXPECT_NEAR(world.record().alphaAt(start + 0.5), 0.5, 1e-9);

    // Further signals change nothing.
    world.signal(SignalKind::press);
    int steps = 0;
    // Steps until the fog stops being drawn, capped at 200 steps.
    for (; world.record().isDrawn() && steps < 200; ++steps) {
        world.step();
    }
    EXPECT_GE(world.now(), start + 1.0 - 1e-9);
    // Drawing stops in the first step at or past start plus one second, less than one 0.01 s step
    // later.
    EXPECT_LT(world.now(), start + 1.0 + 0.01 - 1e-9) << "not drawn from the step that reaches the end";
    EXPECT_EQ(world.record().revealEnd, 0.0);
    EXPECT_TRUE(world.registry.has<DeathComponent>(world.fog));
    world.signal(SignalKind::press);
    world.steps(3);
    EXPECT_TRUE(world.registry.valid(world.fog)) << "dying but kept";
    EXPECT_FALSE(world.record().isDrawn());
}

TEST(FogOfWar, APressRevealsItLikeAnOn) {
    FoggedWorld world;
    world.signal(SignalKind::press);
    world.step();
    EXPECT_TRUE(world.record().isRevealing);
}

// Fog loaded as destroyed is never drawn and starts dying in its first step.
TEST(FogOfWar, AFogThatStartsDestroyedIsNeverDrawn) {
    World world;
    const SceneEntity made = world.sceneEntity(EntityType::fogOfWar, std::monostate{}, {0, 0}, {64, 32});
    const Entity fog = materializeFogOfWar(world.registry, made, world.now());
    world.registry.get<FogOfWar>(fog).state = FogOfWarState::destroyed;
    world.step();
    EXPECT_FALSE(world.registry.get<FogOfWar>(fog).isDrawn());
    EXPECT_TRUE(world.registry.has<DeathComponent>(fog));
}

} // namespace
} // namespace zvz
