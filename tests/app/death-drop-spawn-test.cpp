#include "app/context-records.hpp"
#include "app/game.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/physics-world.hpp"
#include "player/player-component.hpp"
#include "state-machine/death-drop.hpp"
#include "state-machine/death.hpp"
#include "state-machine/health.hpp"
#include "state-machine/service-hooks.hpp"
#include "state-machine/spawn-request.hpp"
#include "support/physics-bodies.hpp"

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

// The records the game's start-up registers and its world step, with
// nothing made up besides the scene module's materialiser: a monster's drop
// needs no seam of its own.
TEST(DeathDropSpawn, AKilledMonstersDropComesAliveInTheStepAfterItsDeath) {
    Game game;
    registerContextRecords(game);
    PhysicsWorld::create(game.registry, Vector2{320, 160});
    connectDeathHook(game.registry, game.fixedClock);
    Registry& registry = game.registry;
    registry.setContext(SceneHooks{materializeDrop});
    test::registerGroundFlagsHolder(registry);
    game.player = registry.createWithComponent(test::GroundFlagsHolder{});
    registry.add(game.player, PlayerComponent{});
    registry.context<PhysicsWorld>().addBody(game.player, {-100, -50}, 1.0f,
                                             BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, true, false});

    const int gemTemplate = 0;
    const Entity klet = registry.create();
    registry.context<PhysicsWorld>().addBody(klet, {12, -4}, 1.0f,
                                             BodyDef{rectangleShape({8, 8}), 1.0f, 0.0f, true, false});
    registry.add(klet, HealthComponent{.health = 1, .maxHealth = 1, .pendingDamage = 1});
    registry.add(klet, DeathDrop::ofSingle({&gemTemplate}));

    const auto step = [&] {
        game.fixedClock += fixedStepLength;
        game.update(static_cast<float>(fixedStepLength));
    };
    // The damage pass kills it, its drop is requested, it is removed.
    step();
    EXPECT_FALSE(registry.valid(klet));
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 1u);
    EXPECT_EQ(registry.storageFor<Dropped>().set().size(), 0u);

    step();
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 0u);
    ASSERT_EQ(registry.storageFor<Dropped>().set().size(), 1u);
    const Dropped& gem = registry.get<Dropped>(registry.storageFor<Dropped>().set().dense()[0]);
    EXPECT_EQ(gem.type, &gemTemplate);
    EXPECT_EQ(gem.position.x, 12.0f);
    EXPECT_EQ(gem.position.y, -4.0f);
}

} // namespace
} // namespace zvz
