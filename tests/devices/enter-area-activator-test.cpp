/*
 * Tests the enter-area activator, a trigger with a rectangle, a list of group names and a target
 * reference. When the player, matched by one of the listed groups, overlaps the rectangle, it
 * sends on once to its target and becomes activated. A probe entity stands in the target's place,
 * and sentTo reads what reached it in the last tick. The tests also check the debug rectangles it
 * queues each step, the cases on and just past the boundary, a wrong or empty group list, and a
 * trigger restored as activated.
 */
#include "devices/device-world.hpp"
#include "devices/enter-area-activator.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace test;

// An activator whose area lies `gap` pixels right of the player's body
// (a negative gap overlaps it).
Entity addActivator(DeviceWorld& world, std::vector<std::string> activator, float gap) {
    // The area starts `gap` pixels past the body's right edge, is 32 wide and spans the body's
    // height. A gap of -1 overlaps the body by one pixel; a gap of 0 only shares an edge with it.
    const Bounds player = world.body().bounds();
    const Bounds area{{player.max.x + gap, player.min.y}, {player.max.x + gap + 32, player.max.y}};
    const Entity trigger = world.registry.create();
    world.registry.add(trigger, EntityId{deviceId});
    world.registry.add(trigger, DeviceComponent{});
    // It gets no animation and no body: the rectangle alone decides when it fires.
    world.registry.add(trigger, EnterAreaActivator{.activates = {reference(targetId)},
                                                   .activator = std::move(activator),
                                                   .area = area,
                                                   .state = EnterAreaActivatorState::idle});
    // Init becomes the "default" update, as addDevice does for the other devices.
    setDefaultState(world.contextOf(trigger), EnterAreaActivator::init);
    return trigger;
}

// The queue is cleared after reading, so each call sees only the commands of the steps since the
// last call. Every command is taken to be a DebugRectangle; std::get throws on any other kind.
std::vector<Color> queuedColours(DeviceWorld& world) {
    std::vector<Color> colours;
    for (const DebugDrawCommand& command : world.registry.context<DebugDrawQueue>().commands) {
        colours.push_back(std::get<DebugRectangle>(command).color);
    }
    world.registry.context<DebugDrawQueue>().commands.clear();
    return colours;
}

bool sameColour(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(EnterAreaActivator, FiresOnceWhenThePlayerOverlapsAndShowsItsColours) {
    DeviceWorld world;
    // The player must stop moving first, since the area is placed from the body's bounds at this
    // moment.
    world.steps(20); // the player stands still
    const Entity target = world.addProbe(targetId);
    const Entity trigger = addActivator(world, {"monsters", "player"}, -1);
    // The step that runs init queues no rectangle.
    world.tick(); // init
    EXPECT_TRUE(queuedColours(world).empty());
    // The overlap is seen in the next step: on reaches the probe and the trigger is activated.
    world.tick();
    EXPECT_EQ(world.sentTo(target), on);
    EXPECT_EQ(world.registry.get<EnterAreaActivator>(trigger).state, EnterAreaActivatorState::activated);
    std::vector<Color> colours = queuedColours(world);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_TRUE(sameColour(colours[0], {253, 249, 0, 127}));
    // Three colours follow one another: one in the firing step, another in the step after, and a
    // third in every later step.
    world.tick();
    colours = queuedColours(world);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_TRUE(sameColour(colours[0], {0, 228, 48, 127}));
    EXPECT_EQ(world.sentTo(target), std::nullopt);
    for (int step = 0; step < 5; ++step) {
        world.tick();
        colours = queuedColours(world);
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_TRUE(sameColour(colours[0], {230, 41, 55, 127}));
        EXPECT_EQ(world.sentTo(target), std::nullopt) << "staying inside sends nothing more";
    }
}

TEST(EnterAreaActivator, TouchingEdgesOrAnotherGroupNeverFire) {
    struct Case {
        std::vector<std::string> activator;
        float gap;
        bool fires;
    };
    // Touching at gap 0 does not count as overlap, and the player is only seen through a group
    // that lists it.
    const std::vector<Case> cases{
        {{"player"}, 0, false}, {{"player"}, -1, true}, {{"monsters"}, -1, false}, {{}, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        DeviceWorld world;
        world.steps(20);
        const Entity target = world.addProbe(targetId);
        const Entity trigger = addActivator(world, c.activator, c.gap);
        world.ticks(2);
        EXPECT_EQ(world.sentTo(target) == on, c.fires);
        // A trigger is kept in a save exactly when it has fired.
        EXPECT_EQ(world.registry.get<EnterAreaActivator>(trigger).isKeptInSave(), c.fires);
    }
}

TEST(EnterAreaActivator, ARestoredActivatedTriggerSendsNothing) {
    DeviceWorld world;
    const Entity target = world.addProbe(targetId);
    const Entity trigger = addActivator(world, {"player"}, -1);
    // The activated state is set before init, as a load would leave it.
    world.registry.get<EnterAreaActivator>(trigger).state = EnterAreaActivatorState::activated;
    EnterAreaActivator::init(world.contextOf(trigger));
    world.ticks(3);
    EXPECT_EQ(world.sentTo(target), std::nullopt);
    // The probe's stamp staying 0 shows that nothing was ever written to it, not just nothing in
    // the last tick.
    EXPECT_EQ(world.registry.get<DeviceComponent>(target).stamp, 0u);
}

} // namespace
} // namespace zvz
