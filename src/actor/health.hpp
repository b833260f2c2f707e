// An entity's health. Damage is two-phase: attacks, touches and state
// functions only set `pendingDamage`; the damage pass of the world step
// applies it. An entity whose pending damage is at least its health already
// counts as dying (`isDeadOrDying`).
#pragma once

#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <string_view>

namespace zvz {

struct HealthComponent {
    static constexpr std::string_view typeName = "health.HealthComponent";

    // Called before pending damage is applied; may change it.
    using HitCallback = void (*)(const StateMachineContext&, uint32_t damage);

    double hurtInvincibility = 0.0; // seconds granted after a non-lethal hit; 0 or less grants none
    HitCallback hitCallback = nullptr;
    uint32_t health = 0; // never below 0; 0 means dead
    uint32_t maxHealth = 0;
    uint32_t pendingDamage = 0;
    float damageMultiplier = 1.0f; // applied by attacks and touches when they set pending damage
};

// ceil(damage x multiplier) in single precision. A product that a 32-bit
// count cannot hold is clamped: below 0 or not a number gives 0, 2^32 or more
// the largest count, never an undefined conversion.
uint32_t scaledDamage(uint32_t damage, float multiplier);

// A hit or touch: the first one in a step sets the pending damage, scaled by
// the entity's multiplier; later ones, and damage 0, add nothing.
void inflictDamage(HealthComponent& health, uint32_t damage);

} // namespace zvz
