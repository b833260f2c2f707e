#include "app/combat.hpp"
#include "app/context-records.hpp"
#include "app/game.hpp"
#include "app/spawn-requests.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/physics-world.hpp"
#include "state-machine/death-drop.hpp"
#include "state-machine/death.hpp"
#include "state-machine/health.hpp"
#include "state-machine/service-hooks.hpp"
#include "state-machine/spawn-request.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

struct Dropped {
    static constexpr std::string_view typeName = "test.Dropped";
    const void* type;
    Vector2 position;
};

void materializeDrop(Registry& registry, const SceneEntityRequest& entity, std::optional<bool>, double) {
    const Entity made = registry.createWithComponent(Dropped{entity.type.get(), entity.position});
    registry.add(made, EntityId{entity.id});
}

// The records the game's start-up registers, and nothing a test makes up
// besides the scene module's materialiser: a monster's drop needs no seam of
// its own any more.
TEST(DeathDropSpawn, AKilledMonstersDropComesAliveInTheStepAfterItsDeath) {
    Game game;
    registerContextRecords(game);
    PhysicsWorld::create(game.registry, Vector2{320, 160});
    connectDeathHook(game.registry, game.fixedClock);
    Registry& registry = game.registry;
    registry.setContext(SceneHooks{materializeDrop});

    const int gemTemplate = 0;
    const Entity klet = registry.create();
    registry.context<PhysicsWorld>().addBody(klet, {12, -4}, 1.0f,
                                             BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, false, true});
    registry.add(klet, HealthComponent{.health = 1, .maxHealth = 1, .pendingDamage = 1});
    registry.add(klet, DeathDrop::ofSingle({&gemTemplate}));

    // Step one: the damage pass kills it, its drop is requested, it is removed.
    const auto step = [&](double now) {
        game.fixedClock = now;
        runSpawnRequests(registry, now);
        runSpawners(registry, now);
        destroySpawnRequests(registry);
        applyDamage(registry, now);
        spawnDeathDrops(registry);
        removeDeadEntities(registry, now);
    };
    step(0.01);
    EXPECT_FALSE(registry.valid(klet));
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 1u);
    EXPECT_EQ(registry.storageFor<Dropped>().set().size(), 0u);

    step(0.02);
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 0u);
    ASSERT_EQ(registry.storageFor<Dropped>().set().size(), 1u);
    const Dropped& gem = registry.get<Dropped>(registry.storageFor<Dropped>().set().dense()[0]);
    EXPECT_EQ(gem.type, &gemTemplate);
    EXPECT_EQ(gem.position.x, 12.0f);
    EXPECT_EQ(gem.position.y, -4.0f);
}

} // namespace
} // namespace zvz
