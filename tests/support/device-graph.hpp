// Scenes of wired devices built in code for the restore's tests and
// benchmark: a graph of devices in scene-file order, materialised into a
// world of its own that runs the real world step without a window, and
// what a player sees of its devices.
#pragma once

#include "actor/debug-draw-queue.hpp"
#include "actor/device-signal.hpp"
#include "actor/entity-spawner.hpp"
#include "actor/spawn-request.hpp"
#include "assets/placeholder-sprite.hpp"
#include "assets/sprite.hpp"
#include "devices/button.hpp"
#include "devices/chest.hpp"
#include "devices/delay-device.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/signal-device.hpp"
#include "devices/timed-toggle.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/physics-world.hpp"
#include "player/pickup.hpp"
#include "save/save-data.hpp"
#include "scene/camera-settings.hpp"
#include "scene/materialize-entity.hpp"
#include "state-machine/state-machine.hpp"
#include "support/scene-stepped-world.hpp"
#include "support/step-loops.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <variant>
#include <vector>

namespace zvz::test {

inline Uuid idNumber(size_t number) {
    return *Uuid::parse(fmt::format("a0000000-0000-4000-8000-{:012x}", number));
}

inline EntityReference referenceTo(const Uuid& id) {
    return {.sceneId = {}, .entityId = id};
}

template <class Value> PropertyRecord<Value> property(Value value) {
    return {.id = {}, .value = std::move(value)};
}

// A scene of devices, in file order, and what a player may press.
struct DeviceGraph {
    std::vector<SceneEntity> entities;
    std::vector<Uuid> pressable;
    // Devices of networks that never run quiet: they must run on after a
    // reload step by step as in play.
    std::vector<Uuid> forever;

    Uuid add(EntityType kind, EntityTypeData::Payload payload) {
        const Uuid id = idNumber(entities.size() + 1);
        const Vector2 position{40.0f * static_cast<float>(entities.size()), 0};
        entities.push_back({.id = id,
                            .type = {.type = kind, .payload = std::move(payload)},
                            .position = position,
                            .scale = {1, 1}});
        return id;
    }
    // A device whose targets are filled in later, once they exist.
    Uuid relay(bool lit) {
        return add(EntityType::signal, EntitySignal{.activates = {}, .initiallyOn = property(lit)});
    }
    Uuid delay(float seconds = 0.3f) {
        return add(EntityType::delayDevice, EntityDelayDevice{.activates = {}, .delay = property(seconds)});
    }
    Uuid toggle(bool on) {
        const Uuid id = add(EntityType::toggle, EntityToggle{.activates = {}, .initialState = property(on)});
        pressable.push_back(id);
        return id;
    }
    Uuid timedToggle(float seconds = 0.6f) {
        const Uuid id =
            add(EntityType::timedToggle, EntityTimedToggle{.activates = {}, .time = property(seconds)});
        pressable.push_back(id);
        return id;
    }
    Uuid button() {
        const Uuid id = add(EntityType::button, EntityButton{});
        pressable.push_back(id);
        return id;
    }
    Uuid door(bool open) {
        return add(EntityType::doorHorizontal, EntityDoor{.initialState = property(open)});
    }
    Uuid block(bool inverted) {
        return add(EntityType::extendingBlockZ, EntityExtendingBlockZ{.initialState = property(inverted)});
    }
    // A wall that only the save blows up, or, `struck`, one a press (a
    // beam) blows up.
    Uuid explosiveWall(bool struck = false) {
        const Uuid id = add(EntityType::deviceExplosiveWall,
                            EntityExplosiveWall{.isFlipped = property(false), .activates = {}});
        if (struck) {
            pressable.push_back(id);
        }
        return id;
    }
    Uuid fog() { return add(EntityType::fogOfWar, std::monostate{}); }
    // A chest of gems, which the hero opens by hand and a signal opens too.
    Uuid chest() {
        const Uuid id = add(EntityType::chest, EntityChest{.lootType = property(std::string("gems"))});
        pressable.push_back(id);
        return id;
    }
    // Devices that only the hero sets off, which signals reach all the same.
    Uuid tile() {
        return add(
            EntityType::destructibleTile,
            EntityDestructibleTile{.animation = property(std::string("idle brown right")), .activates = {}});
    }
    Uuid trigger() {
        return add(EntityType::enterAreaActivator,
                   EntityEnterAreaActivator{
                       .activates = {},
                       .activator = property(StringArray{.items = {property(std::string("player"))}})});
    }
    Uuid cameraArea(bool enabled = false) {
        return add(EntityType::cameraSettings, EntityCameraSettings{.enabled = property(enabled),
                                                                    .locked = {},
                                                                    .priority = property<uint64_t>(0),
                                                                    .zoomFactor = property(1.0f)});
    }

    // `count` relays after `from`, each signalling the next; the last one, or
    // `from` when there are none.
    Uuid relaysAfter(const Uuid& from, size_t count, bool lit) {
        Uuid previous = from;
        for (size_t i = 0; i < count; ++i) {
            const Uuid next = relay(lit);
            wire(previous, next);
            previous = next;
        }
        return previous;
    }

    // From the back: a chain is wired as it is built, to its newest devices.
    SceneEntity& entity(const Uuid& id) {
        return *std::ranges::find(entities | std::views::reverse, id, &SceneEntity::id);
    }
    // `from` signals `to` (after the targets it has).
    void wire(const Uuid& from, const Uuid& to) {
        std::visit(
            [&](auto& properties) {
                if constexpr (requires { properties.activates.value.items; }) {
                    properties.activates.value.items.push_back({.id = {}, .value = referenceTo(to)});
                } else if constexpr (requires { properties.activates.value.entityId; }) {
                    properties.activates.value = referenceTo(to);
                }
            },
            entity(from).type.payload);
    }
    // The ids `from` signals, in its order.
    std::vector<Uuid> targetsOf(const Uuid& from) const {
        std::vector<Uuid> targets;
        for (const SceneEntity& entity : entities) {
            if (entity.id != from) {
                continue;
            }
            std::visit(
                [&](const auto& properties) {
                    if constexpr (requires { properties.activates.value.items; }) {
                        for (const auto& target : properties.activates.value.items) {
                            targets.push_back(target.value.entityId);
                        }
                    } else if constexpr (requires { properties.activates.value.entityId; }) {
                        targets.push_back(properties.activates.value.entityId);
                    }
                },
                entity.type.payload);
        }
        return targets;
    }
    // Every device with its kind and targets, for a failure's trace.
    std::string describe() const {
        std::string text;
        for (const SceneEntity& entity : entities) {
            text += fmt::format("\n  {} {}", fmt::format("{}", entity.id).substr(24),
                                entityTypeName(entity.type.type));
            std::visit(
                [&](const auto& properties) {
                    if constexpr (requires { properties.activates.value.items; }) {
                        for (const auto& target : properties.activates.value.items) {
                            text +=
                                fmt::format(" -> {}", fmt::format("{}", target.value.entityId).substr(24));
                        }
                    } else if constexpr (requires { properties.activates.value.entityId; }) {
                        text += fmt::format(
                            " -> {}", fmt::format("{}", properties.activates.value.entityId).substr(24));
                    }
                    if constexpr (requires { properties.initiallyOn.value; }) {
                        text += properties.initiallyOn.value ? " lit" : " unlit";
                    }
                    if constexpr (requires { properties.initialState.value; }) {
                        text += properties.initialState.value ? " initially on" : " initially off";
                    }
                },
                entity.type.payload);
        }
        return text;
    }

    // The same scene with its entities listed the other way round.
    DeviceGraph reversed() const {
        DeviceGraph other = *this;
        std::ranges::reverse(other.entities);
        return other;
    }
};

// What a player does, a step each: a press of the device with the id, or a
// step of waiting.
using Moves = std::vector<std::optional<Uuid>>;

// Presses and waits in turn: an id is a press, a number that many steps.
inline Moves script(std::initializer_list<std::variant<Uuid, int>> moves) {
    Moves made;
    for (const auto& move : moves) {
        if (const Uuid* press = std::get_if<Uuid>(&move)) {
            made.emplace_back(*press);
        } else {
            made.insert(made.end(), static_cast<size_t>(std::get<int>(move)), std::nullopt);
        }
    }
    return made;
}

// A lever, then `relays` relays in a chain, then the door they open; the
// lever is the first entity and the door the last.
inline DeviceGraph leverBeforeRelays(size_t relays) {
    DeviceGraph graph;
    graph.entities.reserve(relays + 2);
    const Uuid last = graph.relaysAfter(graph.toggle(false), relays, false);
    graph.wire(last, graph.door(false));
    return graph;
}

// `relays` relays lit from the start, each signalling the next, the last a
// door: a scene just entered sends every first announcement down the rest.
inline DeviceGraph litRelayChain(size_t relays) {
    DeviceGraph graph;
    graph.entities.reserve(relays + 1);
    const Uuid last = graph.relaysAfter(graph.relay(true), relays - 1, true);
    graph.wire(last, graph.door(false));
    return graph;
}

// `relays` relays lit from the start in a ring, each signalling the next:
// their announcements echo round it for ever.
inline DeviceGraph echoingRing(size_t relays) {
    DeviceGraph graph = litRelayChain(relays);
    graph.entities.pop_back();
    graph.entities.back().type.payload = EntitySignal{.activates = {}, .initiallyOn = property(true)};
    graph.wire(graph.entities.back().id, graph.entities.front().id);
    return graph;
}

// The save of the chain with its lever switched on and its door open, as
// the version before wrote it, which names no scene as collected.
inline SaveData leverOnDoorOpen(const DeviceGraph& graph) {
    SaveData save;
    save.version = quietVersion;
    save.maxHealth = 3;
    save.toggles.put(graph.entities.front().id, ToggleState::on);
    save.doors.put(graph.entities.back().id, DoorState::open);
    return save;
}

// The scene's devices in a world of their own, stepped as the game steps.
struct DeviceScene : SceneSteppedWorld, StepLoops<DeviceScene> {
    explicit DeviceScene(const DeviceGraph& graph) : SceneSteppedWorld({4000, 320}, {-300, 0}) {
        for (const AnimationSheet sheet :
             {AnimationSheet::signal, AnimationSheet::toggle, AnimationSheet::timedToggle,
              AnimationSheet::button, AnimationSheet::delayDevice, AnimationSheet::doorHorizontal,
              AnimationSheet::extendingBlockZ, AnimationSheet::deviceExplosiveWall, AnimationSheet::fogOfWar,
              AnimationSheet::chest, AnimationSheet::destructibleTile}) {
            addSheet(sheet);
        }
        // A trigger has no sheet of its own; a made-up texture stands in.
        registry.setContext(PlaceholderTexture{Texture2D{}});
        // Where a trigger draws its area; nothing here draws or empties it.
        registry.setContext(DebugDrawQueue{});
        for (const SceneEntity& made : graph.entities) {
            materializeEntity(registry, made, false, now());
        }
    }

    Entity find(const Uuid& id) { return *findEntityByUuid(registry, id); }
    void press(const Uuid& id) {
        pressOwnDevice(context(find(id)));
        step();
    }
    // What the hero can do to the device: press it by hand where it is one
    // to press, or hold the lens beam on it, which presses it while its
    // level is off. Then a step.
    void heroPress(const Uuid& id) {
        DeviceComponent& device = registry.get<DeviceComponent>(find(id));
        if (device.isInteractable || (device.isLensActivated && device.kind == SignalKind::off)) {
            sendSignal(device, context(find(id)), SignalKind::press);
        }
        step();
    }

    // The world's device entries over `previous`'s, as a save collects them.
    SaveData save(const SaveData& previous = {}) {
        SaveData record = previous;
        record.maxHealth = 3;
        SaveData::collectDeviceStates(record, registry, game.deviceClock());
        return record;
    }

    // What a player sees of every device and what stands in his way; or,
    // `stateOnly`, each device's kind and the state it stands in, without
    // its look or solidity.
    static constexpr bool stateOnly = true;
    std::map<std::string, std::string> looks(bool onlyStates = false) {
        std::map<std::string, std::string> seen;
        TypedStorage<DeviceComponent>& devices = registry.storageFor<DeviceComponent>();
        for (const Entity device : devices.set().dense()) {
            const std::string id = fmt::format("{}", registry.get<EntityId>(device).uuid);
            seen[id] = onlyStates ? stateOf(device) : lookOf(device);
        }
        return seen;
    }
    // Every state a device holds that play can change and the hero can meet:
    // its look and solidity, its kind's state, the level of its input (which
    // the lens reads), a pulse running or not, and the loot out in the world.
    std::map<std::string, std::string> everyState() {
        std::map<std::string, std::string> seen;
        for (const Entity device : registry.storageFor<DeviceComponent>().set().dense()) {
            seen[fmt::format("{}", registry.get<EntityId>(device).uuid)] = everyStateOf(device);
        }
        // Whether loot came out; how much of it lies about depends on when.
        seen["loot"] = registry.storageFor<Pickup>().set().size() == 0 &&
                               registry.storageFor<SpawnComponent>().set().size() == 0 &&
                               registry.storageFor<EntitySpawner>().set().size() == 0
                           ? "none"
                           : "some";
        return seen;
    }
    // The same of the devices `ids` only.
    std::map<std::string, std::string> everyState(const std::vector<Uuid>& ids) {
        std::map<std::string, std::string> some;
        for (const Uuid& id : ids) {
            some[fmt::format("{}", id)] = everyStateOf(find(id));
        }
        return some;
    }

    // The doors and blocks away from their starting state: those a save keeps.
    std::vector<std::string> keptInSave() {
        std::vector<std::string> kept;
        const auto collect = [&]<class Device>(TypedStorage<Device>& storage) {
            for (const Entity device : storage.set().dense()) {
                if (storage.valueOf(device).isKeptInSave()) {
                    kept.push_back(fmt::format("{}", registry.get<EntityId>(device).uuid));
                }
            }
        };
        collect(registry.storageFor<DoorDevice>());
        collect(registry.storageFor<ExtendingBlockZ>());
        return kept;
    }

  private:
    std::string everyStateOf(Entity device) {
        return fmt::format("{} level {} {}", lookOf(device),
                           static_cast<int>(registry.get<DeviceComponent>(device).kind),
                           machineStateOf(device));
    }

    // What a device's behaviour is doing, where its look may not say.
    std::string machineStateOf(Entity device) {
        const StateMachineInternal* machine = StateMachine::get(context(device), "default");
        const StateFunction update = machine == nullptr ? nullptr : machine->update;
        if (registry.has<TimedToggleDevice>(device)) {
            return update == TimedToggle::onState ? "window open" : "window shut";
        }
        if (registry.has<Button>(device)) {
            return update == Button::pressedState ? "button down" : "button up";
        }
        if (registry.has<DelayDevice>(device)) {
            const DelayDevice& delay = registry.get<DelayDevice>(device);
            return fmt::format("delay {} queue {}", delay.isOn ? "on" : "off", delay.queue.size());
        }
        if (registry.has<Chest>(device)) {
            return registry.get<Chest>(device).state == ChestState::open ? "chest open" : "chest closed";
        }
        if (registry.has<DestructibleTile>(device)) {
            return registry.get<DestructibleTile>(device).state == DestructibleTileState::idle
                       ? "tile whole"
                       : "tile broken";
        }
        if (registry.has<EnterAreaActivator>(device)) {
            return registry.get<EnterAreaActivator>(device).state == EnterAreaActivatorState::idle
                       ? "trigger idle"
                       : "trigger fired";
        }
        return "";
    }

    std::string animationOf(Entity device) {
        return registry.has<AnimationComponent>(device)
                   ? registry.get<AnimationComponent>(device).animation->name
                   : std::string();
    }

    std::string lookOf(Entity device) {
        // A blown-up wall is gone from sight, whatever its last animation.
        std::string look = registry.has<Invisible>(device) ? "unseen" : animationOf(device);
        if (registry.context<PhysicsWorld>().collisionGroups.isMember(device, "devices")) {
            look += " solid";
        }
        if (registry.has<DoorDevice>(device)) {
            look += fmt::format(" door {}", static_cast<int>(registry.get<DoorDevice>(device).state));
        }
        if (registry.has<ToggleDevice>(device)) {
            look += fmt::format(" toggle {}", static_cast<int>(registry.get<ToggleDevice>(device).state));
        }
        if (registry.has<ExtendingBlockZ>(device)) {
            look += fmt::format(" block {}", static_cast<int>(registry.get<ExtendingBlockZ>(device).state));
        }
        if (registry.has<SignalDevice>(device)) {
            look += registry.get<SignalDevice>(device).isOff ? " unlit" : " lit";
        }
        if (registry.has<CameraSettings>(device)) {
            look += registry.get<CameraSettings>(device).active ? " active" : " inactive";
        }
        if (registry.has<ExplosiveWallDevice>(device)) {
            look += registry.get<ExplosiveWallDevice>(device).state == ExplosiveWallState::destroyed
                        ? " wall destroyed"
                        : " wall standing";
        }
        if (registry.has<FogOfWar>(device)) {
            look += registry.get<FogOfWar>(device).isDrawn() ? " fog shown" : " fog gone";
        }
        return look;
    }

    std::string stateOf(Entity device) {
        if (registry.has<DoorDevice>(device)) {
            return registry.get<DoorDevice>(device).state == DoorState::open ? "door open" : "door closed";
        }
        if (registry.has<ExtendingBlockZ>(device)) {
            return registry.get<ExtendingBlockZ>(device).state == ExtendingBlockZState::extended
                       ? "block extended"
                       : "block retracted";
        }
        if (registry.has<ToggleDevice>(device)) {
            return registry.get<ToggleDevice>(device).state == ToggleState::on ? "toggle on" : "toggle off";
        }
        if (registry.has<SignalDevice>(device)) {
            return registry.get<SignalDevice>(device).isOff ? "relay unlit" : "relay lit";
        }
        if (registry.has<DelayDevice>(device)) {
            return "delay " + animationOf(device);
        }
        if (registry.has<CameraSettings>(device)) {
            return registry.get<CameraSettings>(device).active ? "area active" : "area inactive";
        }
        return "device " + animationOf(device);
    }
};

} // namespace zvz::test
