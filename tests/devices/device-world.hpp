// A small headless world for the devices' tests: the player's world (a
// floor, a player standing on it, sounds recorded) with every device sheet in
// the Animations record, and devices put together as their materialisers
// do, without a scene file. `tick` is one world step including the advance
// of the frame counter that the signal edges are stamped with.
#pragma once

#include "actor/debug-draw-queue.hpp"
#include "actor/device-signal.hpp"
#include "assets/draw-layer.hpp"
#include "assets/property-record.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/frame-counter.hpp"
#include "player/player-world.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zvz::test {

struct DeviceWorld : PlayerWorld {
    DeviceWorld() {
        Animations& animations = registry.context<Animations>();
        for (const AnimationSheet sheet :
             {AnimationSheet::signal, AnimationSheet::toggle, AnimationSheet::timedToggle,
              AnimationSheet::delayDevice, AnimationSheet::button, AnimationSheet::doorHorizontal,
              AnimationSheet::doorVertical, AnimationSheet::extendingBlockZ}) {
            animations.sets[static_cast<size_t>(sheet)] =
                sheetAnimations(sheet, {{"open", 3}, {"close", 3}, {"extending", 2}, {"retracting", 2}});
        }
        registry.setContext(DebugDrawQueue{});
        steps(5); // the player comes to stand
        sounds().clear();
    }

    uint64_t counter() { return registry.context<FrameCounter>().value; }

    // One world step, the frame counter advanced at its end.
    void tick() {
        step();
        ++registry.context<FrameCounter>().value;
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            tick();
        }
    }

    // A device entity as the materialisers make one: id, signal input, the
    // sheet's first animation, a draw layer, optionally a static body in the
    // group "devices" away from the player, then its component and its init
    // as the "default" update.
    template <class Component>
    Entity addDevice(const Uuid& id, AnimationSheet sheet, std::string_view first, Component component,
                     StateFunction init, std::optional<Vector2> bodySize = std::nullopt) {
        const Entity device = registry.create();
        registry.add(device, EntityId{id});
        registry.add(device, DeviceComponent{});
        const AnimationSet& set = registry.context<Animations>().of(sheet).set;
        registry.add(device, set);
        addAnimation(registry, device, set, first, true, false, clock);
        registry.add(device, DrawLayerComponent{charactersLayer, nextDrawOrder(registry)});
        if (bodySize) {
            registry.context<PhysicsWorld>().addBody(
                device, {200, 0}, 1.0f, BodyDef{rectangleShape(*bodySize), 1.0f, 0.0f, true, true});
            groups().add(device, "devices");
        }
        registry.add(device, std::move(component));
        setDefaultState({&registry, clock, device}, init);
        return device;
    }

    // A receiver that only records what reaches it.
    Entity addProbe(const Uuid& id) {
        const Entity probe = registry.create();
        registry.add(probe, EntityId{id});
        registry.add(probe, DeviceComponent{});
        return probe;
    }

    // Writes a signal that is an edge in the coming step, as a send in the
    // step before would have.
    void arrive(Entity device, SignalKind kind) {
        registry.get<DeviceComponent>(device) = {.time = clock,
                                                 .stamp = counter(),
                                                 .kind = kind,
                                                 .isInteractable = false,
                                                 .isLensActivated = false};
    }

    // What was sent to `probe` during the last tick.
    std::optional<SignalKind> sentTo(Entity probe) {
        const DeviceComponent& device = registry.get<DeviceComponent>(probe);
        return device.stamp == counter() && counter() != 0 ? std::optional(device.kind) : std::nullopt;
    }

    std::string animationOf(Entity device) {
        return registry.get<AnimationComponent>(device).animation->name;
    }
    StateFunction updateOf(Entity device) {
        return StateMachine::get({&registry, clock, device}, "default")->update;
    }
    CollisionGroups& groups() { return registry.context<PhysicsWorld>().collisionGroups; }
    bool isSolid(Entity device) { return groups().isMember(device, "devices"); }
    StateMachineContext contextOf(Entity device) { return {&registry, clock, device}; }
};

// One step of a device's signal table: what arrives for the step, then the
// animation it shows and what it sent to its target during the step.
struct SignalRow {
    std::optional<SignalKind> input;
    std::string animation;
    std::optional<SignalKind> sent;
};

// Writes the level a device holds without a signal's edge: a door or a block
// that follows its level reads it in any step.
inline void setLevel(DeviceWorld& world, Entity device, SignalKind kind) {
    world.registry.get<DeviceComponent>(device).kind = kind;
}

inline void expectSignalTable(DeviceWorld& world, Entity device, Entity target,
                              const std::vector<SignalRow>& rows) {
    for (size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        if (rows[row].input) {
            world.arrive(device, *rows[row].input);
        }
        world.tick();
        EXPECT_EQ(world.animationOf(device), rows[row].animation);
        EXPECT_EQ(world.sentTo(target), rows[row].sent);
    }
}

inline constexpr SignalKind on = SignalKind::on;
inline constexpr SignalKind off = SignalKind::off;
inline constexpr SignalKind press = SignalKind::press;

inline const Uuid deviceId = *Uuid::parse("d0000000-0000-4000-8000-000000000001");
inline const Uuid targetId = *Uuid::parse("d0000000-0000-4000-8000-000000000002");
inline const Uuid secondTargetId = *Uuid::parse("d0000000-0000-4000-8000-000000000003");

inline EntityReference reference(const Uuid& id) {
    return {.sceneId = {}, .entityId = id};
}

} // namespace zvz::test
