/*
 * Turns the player's presses into action requests. pollActionRequest tries interact-or-focus, then
 * fireball, then exit, and returns the first it finds. Only when none is found does it use a
 * health potion and poll mist. actOnRequest then runs interact at once and starts focus or the
 * fireball cast. Exit needs no work there, because useExit already recorded the scene change.
 */
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "actor/notification.hpp"
#include "entity-world/input-state.hpp"
#include "player/activated-exit.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "player/talk-hooks.hpp"

#include <algorithm>

namespace zvz::Player {
namespace {

constexpr uint32_t potionHealing = 5;

// The slot a lock names, or none for a slot the inventory does not have.
const ItemSlot* lockedSlot(Inventory& inventory, const LockedSlot& locked) {
    return inventory.slot(locked.category, locked.slotIndex);
}

// The first slot of the lock that holds nothing, if any.
bool isLocked(Registry& registry, Entity exit, Inventory& inventory) {
    if (!registry.has<Lock>(exit)) {
        return false;
    }
    for (const LockedSlot& locked : registry.get<Lock>(exit).slots) {
        const ItemSlot* slot = lockedSlot(inventory, locked);
        // A slot the inventory lacks counts as locked, as does an empty one. A single such slot
        // keeps the exit shut.
        if (slot == nullptr || slot->amount == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool useExit(const StateMachineContext& context) {
    Registry& registry = *context.registry;
    InputState& input = registry.context<InputState>();
    if (!Input::takePressed(input, input.bindings.enter)) {
        return false;
    }
    PlayerComponent& player = context.get<PlayerComponent>();
    if (!player.exitTarget) {
        return false;
    }
    const Entity exit = *player.exitTarget;
    // Every exit target must carry ExitEntrance, because it is read with get before the lock is
    // checked.
    const EntityReference& entrance = registry.get<ExitEntrance>(exit).entrance;
    if (isLocked(registry, exit, player.inventory)) {
        // The enter press is already taken. A locked exit still returns false, so this frame goes
        // on to the potion and mist.
        spawnNotification(registry, "Locked!", NotificationKind::plainText, context.time);
        return false;
    }
    player.pendingTransition = ToScene{.sceneId = entrance.sceneId, .entranceId = entrance.entityId};
    return true;
}

void useHealthPotion(const StateMachineContext& context) {
    InputState& input = context.registry->context<InputState>();
    if (!Input::takePressed(input, input.bindings.useItem)) {
        return;
    }
    Inventory& inventory = context.get<PlayerComponent>().inventory;
    // Potions are always the first usable slot.
    ItemSlot& potions = inventory.usables[0];
    if (!inventory.selectedUsableItem || potions.amount == 0) {
        return;
    }
    HealthComponent& health = context.get<HealthComponent>();
    // At full health with no pending damage, the potion is not spent.
    if (health.health == health.maxHealth && health.pendingDamage == 0) {
        return;
    }
    potions.amount = std::min<uint16_t>(potions.amount - 1, potions.max) & itemSlotValueMask;
    // Emptying the last potion clears the selection. That lets pollFireball fire again, since it
    // requires no selected usable item.
    if (potions.amount == 0) {
        inventory.selectedUsableItem.reset();
    }
    // Pending damage absorbs the healing first. With pending 3 and health 7 of 10, pending drops
    // to 0 and health rises by min(5, 3) to 10.
    if (health.pendingDamage >= potionHealing) {
        health.pendingDamage -= potionHealing;
    } else {
        health.pendingDamage = 0;
        // min(maximum, health + 5) without the sum running past 32 bits.
        health.health = health.health >= health.maxHealth
                            ? health.maxHealth
                            : health.health + std::min(potionHealing, health.maxHealth - health.health);
    }
}

void interact(const StateMachineContext& context, Entity target) {
    Registry& registry = *context.registry;
    // The target was chosen before the state machines ran; something that
    // went in between is no longer there to talk to or press.
    if (!registry.valid(target)) {
        return;
    }
    // A character takes precedence over a device. A target that is neither is ignored.
    if (isCharacter(registry, target)) {
        registry.context<TalkHooks>().startNpcDialogue(registry, target, context.get<PlayerComponent>(),
                                                         context.time);
    } else if (registry.has<DeviceComponent>(target)) {
        sendSignal(registry.get<DeviceComponent>(target), {context.registry, context.time, target},
                   SignalKind::press);
    }
}

std::optional<ActionRequest> pollActionRequest(const StateMachineContext& context) {
    if (std::optional<ActionRequest> request = pollInteractOrFocus(context)) {
        return request;
    }
    if (std::optional<ActionRequest> request = pollFireball(context)) {
        return request;
    }
    if (useExit(context)) {
        return ActionRequest{.kind = ActionRequest::Kind::exit, .target = {}};
    }
    useHealthPotion(context);
    pollMist(context);
    return std::nullopt;
}

std::optional<ActionRequest> pollInteractOrFocus(const StateMachineContext& context) {
    InputState& input = context.registry->context<InputState>();
    if (!Input::takePressed(input, input.bindings.interact)) {
        return std::nullopt;
    }
    const PlayerComponent& player = context.get<PlayerComponent>();
    if (player.interactionTarget) {
        return ActionRequest{.kind = ActionRequest::Kind::interact, .target = *player.interactionTarget};
    }
    // With nothing to interact with, the interact press becomes focus once the focus lens is
    // owned. Otherwise the press is spent with no request.
    if (player.upgrades.hasFocusLens) {
        return ActionRequest{.kind = ActionRequest::Kind::focus, .target = {}};
    }
    return std::nullopt;
}

std::optional<ActionRequest> pollFireball(const StateMachineContext& context) {
    const InputState& input = context.registry->context<InputState>();
    const PlayerComponent& player = context.get<PlayerComponent>();
    // Not consumed: the use-item command shares the button and may read it later.
    if (player.upgrades.hasFireBall && !player.inventory.selectedUsableItem &&
        Input::isPressed(input, input.bindings.fireball)) {
        return ActionRequest{.kind = ActionRequest::Kind::fireball, .target = {}};
    }
    return std::nullopt;
}

// Returns false for no request and for interact, and true for focus, exit and fireball.
bool actOnRequest(const StateMachineContext& context, std::optional<ActionRequest> request) {
    if (!request) {
        return false;
    }
    switch (request->kind) {
    case ActionRequest::Kind::interact:
        // Talking or pressing what is near leaves the player free to walk on.
        interact(context, request->target);
        return false;
    case ActionRequest::Kind::focus:
        toFocus(context);
        return true;
    case ActionRequest::Kind::exit:
        return true;
    case ActionRequest::Kind::fireball:
        castFireball(context);
        return true;
    }
    // No listed kind reaches this line.
    return false;
}

} // namespace zvz::Player
