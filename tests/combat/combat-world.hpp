// The small world the combat and spawn tests run in: a real physics world
// (bodies, the spatial index and its queries), the death hook, a journal of
// the sounds played and a stand-in player module whose shield rectangle each
// test sets.
#pragma once

#include "actor/death.hpp"
#include "actor/service-hooks.hpp"
#include "assets/sprite.hpp"
#include "entity-world/random-source.hpp"
#include "physics/markers.hpp"
#include "player/player-component.hpp"
#include "state-machine/deferred-actions.hpp"
#include "support/physics-bodies.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace zvz::test {

struct CombatJournal {
    static constexpr std::string_view typeName = "test.CombatJournal";

    std::vector<std::string> sounds;
    std::vector<double> hurts;                   // the durations forceHurt was given
    std::vector<double> beams;                   // when the lens beam was asked for
    GuardRect guard{{1e9f, 1e9f}, {1e9f, 1e9f}}; // far away unless a test places it
};

struct CombatWorld : PhysicsScene {
    double clock = 0.0;

    CombatWorld() : PhysicsScene({640, 320}) {
        registry.add(player, PlayerComponent{});
        registry.setContext(CombatJournal{});
        registry.setContext(Io{});
        registry.setContext(RandomSource{});
        registry.setContext(DeferredActions{});
        AssetHooks assets;
        assets.playAnimation = [](Registry&, Entity, std::string_view, bool, bool, double) { return 0.0; };
        assets.playSound = [](Registry& r, std::string_view name) {
            r.context<CombatJournal>().sounds.emplace_back(name);
        };
        registry.setContext(assets);
        PlayerHooks playerHooks;
        playerHooks.guardRect = [](Registry& r, Entity) { return r.context<CombatJournal>().guard; };
        playerHooks.forceHurt = [](Registry& r, double, double duration) {
            r.context<CombatJournal>().hurts.push_back(duration);
        };
        playerHooks.spawnLensBeam = [](Registry& r, double now) {
            r.context<CombatJournal>().beams.push_back(now);
        };
        registry.setContext(playerHooks);
        connectDeathHook(registry, clock);
    }

    CombatJournal& journal() { return registry.context<CombatJournal>(); }
    size_t soundCount(std::string_view name) {
        return static_cast<size_t>(std::ranges::count(journal().sounds, std::string(name)));
    }

    // Bodies that neither fall nor push each other apart: the tests place
    // what overlaps what.
    Entity body(Vector2 centre, Vector2 size, bool isStatic = false) {
        const Entity entity = registry.create();
        world->addBody(entity, centre, 1.0f, BodyDef{rectangleShape(size), 1.0f, 0.0f, isStatic, false});
        registry.add(entity, NoGravity{});
        return entity;
    }
    // Gives the player its body, facing the given way.
    void placePlayer(Vector2 centre, bool facingRight) {
        world->addBody(player, centre, 1.0f, BodyDef{rectangleShape({8, 16}), 1.0f, 0.0f, false, false});
        registry.add(player, NoGravity{});
        registry.add(player, HorizontalDirection{facingRight});
    }
    // A step of length 0: the spatial index learns where the bodies are.
    void settle() { step(0.0f, clock); }
};

} // namespace zvz::test
