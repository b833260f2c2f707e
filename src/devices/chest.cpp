/*
 * Runs a chest through closed, looting and open states in its entity's default state machine, and
 * makes its loot. A press seen in closedState, or a saved on or press found by openOnEntry, makes
 * a transition whose entry is loot and whose update is afterLoot. Gems come from a spawner that
 * the scene's hooks build. A boulder is made by a deferred action on the forest boss and dropped
 * from above it, and its collision callback hurts the boss once. The chest's state field is set to
 * open by loot and set back to closed whenever playClosed runs.
 */
#include "devices/chest.hpp"

#include "actor/death.hpp"
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "actor/service-hooks.hpp"
#include "actor/spawn-request.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "devices/device-outputs.hpp"
#include "physics/markers.hpp"
#include "physics/on-collision.hpp"
#include "physics/physics-world.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "player/interaction.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"

#include <cmath>

namespace zvz {
namespace {

// Gem loot is 30 gems over 2 seconds; a boulder deals 10 damage before the boss's damage
// multiplier is applied.
constexpr uint64_t gemLootCount = 30;
constexpr double gemLootDuration = 2.0;
constexpr uint32_t boulderDamage = 10;
constexpr Color boulderGrey{130, 130, 130, 255};
constexpr Vector2 boulderSize{32, 32};

bool isBoulderChest(const Chest& chest) {
    return chest.lootType == "boulder";
}

// Resetting the state on each entry is what returns a boulder chest to closed after loot has
// marked it open.
void playClosed(const StateMachineContext& context) {
    showAnimation(context, "closed", false);
    context.get<Chest>().state = ChestState::closed;
}

void playOpen(const StateMachineContext& context) {
    showAnimation(context, "open", false);
}

// The boss to drop a boulder on, or none (with its line) in a scene without
// one: the chest then only closes again.
std::optional<Entity> boulderTarget(Registry& registry) {
    std::optional<Entity> boss;
    if (registry.hasContext<ForestBossHooks>()) {
        boss = registry.context<ForestBossHooks>().find(registry);
    }
    if (!boss) {
        logError("Chest has no forest boss to drop a boulder on");
    }
    return boss;
}

// Marks every kind of chest open; afterLoot then sends a boulder chest back through playClosed.
void loot(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    Chest& chest = context.get<Chest>();
    if (chest.lootType == "gems") {
        Chest::spawnGemLoot(registry, centreOf(registry.get<RigidBody>(context.entity).bounds()),
                            context.time);
    } else if (isBoulderChest(chest)) {
        if (const std::optional<Entity> boss = boulderTarget(registry)) {
            // Without a boss no boulder is made, but the chest still goes through afterLoot and
            // closes.
            DeferredActions::push({&registry, context.time, *boss}, Chest::spawnBoulder);
        }
    } else {
        panic(fmt::format("invalid chest lootType: {}", escapedForLine(chest.lootType)));
    }
    context.get<Chest>().state = ChestState::open;
}

} // namespace

bool Chest::isKnownLootType(std::string_view lootType) {
    return lootType == "gems" || lootType == "boulder";
}

void Chest::start(const StateMachineContext& context, std::string lootType) {
    context.registry->add(context.entity, Chest{std::move(lootType), ChestState::closed});
    setDefaultState(context, init);
}

void Chest::init(const StateMachineContext& context) {
    const Chest& chest = context.get<Chest>();
    // A boulder chest always starts closed, even if a save recorded it open; a gems chest restored
    // as open skips its loot.
    if (!isBoulderChest(chest) && chest.state == ChestState::open) {
        enterOpen(context);
    } else {
        enterClosed(context);
    }
}

void Chest::enterClosed(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {playClosed, closedState, nullptr});
}

void Chest::enterOpen(const StateMachineContext& context) {
    StateMachine::transition(context, "default", {playOpen, noopState, nullptr});
}

void Chest::closedState(const StateMachineContext& context) {
    if (Activation::take(context)) {
        StateMachine::transition(context, "default", {loot, afterLoot, nullptr});
    }
}

void Chest::openOnEntry(const StateMachineContext& context, SignalKind kind) {
    const StateMachineInternal* machine = StateMachine::get(context, "default");
    // A missing machine, a chest that is looting and an open chest are all not waiting, so each is
    // left as it stands.
    const bool waiting = machine != nullptr && machine->update == closedState;
    if (waiting && (kind == SignalKind::on || kind == SignalKind::press)) {
        StateMachine::transition(context, "default", {loot, afterLoot, nullptr});
    }
}

void Chest::afterLoot(const StateMachineContext& context) {
    if (isBoulderChest(context.get<Chest>())) {
        enterClosed(context);
    } else {
        enterOpen(context);
    }
}

void Chest::spawnGemLoot(Registry& registry, Vector2 position, double now) {
    // Without scene hooks or a gem spawner nothing is made, yet the chest stays open, so those
    // gems are lost.
    if (!registry.hasContext<SceneHooks>() || registry.context<SceneHooks>().gemSpawnerType == nullptr) {
        logError("Chest cannot make its gems without a scene module");
        return;
    }
    std::shared_ptr<const void> spawner =
        registry.context<SceneHooks>().gemSpawnerType(gemLootCount, gemLootDuration, now);
    registry.createWithComponent(
        SpawnComponent::materialize({Uuid::random(registry), std::move(spawner), position, {0.0f, 0.0f}}));
}

void Chest::spawnBoulder(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    const Entity boss = context.entity;
    // The boss may have gone between the press and the end of the step.
    if (!registry.valid(boss) || !registry.has<RigidBody>(boss)) {
        return;
    }
    const Vector2 centre = centreOf(registry.get<RigidBody>(boss).bounds());
    const Entity boulder = registry.create();
    // loot only defers this call when boulderTarget has found a boss, and that needs these hooks.
    registry.context<ForestBossHooks>().boulderDropped(registry, boss, boulder);
    registry.add(boulder, Tint{boulderGrey});
    if (registry.hasContext<AssetHooks>()) {
        registry.context<AssetHooks>().playSound(registry, "klet-attack.wav");
    }
    PhysicsWorld& world = registry.context<PhysicsWorld>();
    // With the boss centre at (400, 300), the offset (-112, -320) starts the boulder at (288,
    // -20).
    world.addBody(boulder, {centre.x + boulderDropOffset.x, centre.y + boulderDropOffset.y}, 1.0f,
                  BodyDef{rectangleShape(boulderSize), 1.0f, 0.0f, false, true});
    world.collisionGroups.add(boulder, "monsters");
    world.collisionGroups.add(boulder, "onlyCollidesWithBosses");
    registry.add(boulder, NoFriction{});
    // The boss's entity value is the callback data, and boulderHit narrows it back to 32 bits.
    registry.add(boulder, OnCollision{boulderHit, boss.value});
}

void Chest::boulderHit(Registry& registry, Entity boulder, std::optional<Entity> other, const Contact&,
                       uint64_t data, double clock) {
    const Entity boss{static_cast<uint32_t>(data)};
    // A contact with no entity, or with anything but that boss, is ignored and keeps the callback
    // for a later contact.
    if (!other || *other != boss) {
        return;
    }
    // It acts once, and goes at the end of this step.
    registry.remove<OnCollision>(boulder);
    if (!registry.has<DeathComponent>(boulder)) {
        registry.add(boulder, DeathComponent{.until = 0.0, .hasTimer = true});
    }
    if (registry.has<HealthComponent>(boss)) {
        HealthComponent& health = registry.get<HealthComponent>(boss);
        // Damage is set only when none is pending, so the boulder never replaces or adds to a hit
        // that is already waiting.
        if (health.pendingDamage == 0) {
            health.pendingDamage = scaledDamage(boulderDamage, health.damageMultiplier);
        }
    }
    registry.context<ForestBossHooks>().boulderLanded(registry, boss);
    // A player who steers a device gives up control.
    Player::releaseControl(registry, clock);
}

} // namespace zvz
