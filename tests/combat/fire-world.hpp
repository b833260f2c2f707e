// A game world stepped by the real world step, with what burning needs: the
// "fire" sheet, the death hook, and flammable boxes whose hits are written
// down as they land (the time and the damage each hit brought).
#pragma once

#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/offset.hpp"
#include "assets/animations.hpp"
#include "combat/burning.hpp"
#include "support/step-loops.hpp"
#include "support/stepped-world.hpp"

#include <vector>

namespace zvz::test {

struct LandedHit {
    double time = 0.0;
    uint32_t damage = 0;
};

struct HitJournal {
    static constexpr std::string_view typeName = "test.HitJournal";
    std::vector<LandedHit> hits;
};

inline void journalHit(const StateMachineContext& context, uint32_t damage) {
    context.registry->context<HitJournal>().hits.push_back({context.time, damage});
}

struct FireWorld : SteppedWorld, StepLoops<FireWorld> {
    FireWorld() {
        addStandInPlayer({-250, -100});
        connectDeathHook(registry, game.fixedClock);
        Animations animations;
        animations.sets[static_cast<size_t>(AnimationSheet::fire)].set =
            sheetAnimations(registry, {{"burn", 2}, {"Idle", 1}, {"Death", 1}}, 0.1f);
        registry.setContext(std::move(animations));
        registry.setContext(HitJournal{});
    }

    // A still 16 x 16 box with `health` that reacts to fire with `onFire`.
    Entity flammable(Vector2 centre, uint32_t health, StateFunction onFire, bool stopsFireball = true) {
        const Entity entity = addStillBody(centre, {16, 16});
        registry.add(entity, HealthComponent{.hitCallback = journalHit, .health = health, .maxHealth = health});
        registry.add(entity, FireSettings{.onFire = onFire, .stopsFireball = stopsFireball});
        return entity;
    }

    StateMachineContext contextOf(Entity entity) { return {&registry, game.fixedClock, entity}; }
    std::vector<LandedHit>& hits() { return registry.context<HitJournal>().hits; }
    // The fires burning on `entity`.
    std::vector<Entity> firesOn(Entity entity) {
        std::vector<Entity> fires;
        for (const Entity fire : registry.storageFor<Offset>().set().dense()) {
            if (registry.get<Offset>(fire).parent == entity) {
                fires.push_back(fire);
            }
        }
        return fires;
    }
};

} // namespace zvz::test
