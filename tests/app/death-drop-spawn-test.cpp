#include "entity-world/entity-id.hpp"
#include "state-machine/death-drop.hpp"
#include "state-machine/death.hpp"
#include "state-machine/health.hpp"
#include "state-machine/service-hooks.hpp"
#include "state-machine/spawn-request.hpp"
#include "support/stepped-world.hpp"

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
    test::SteppedWorld world({320, 160});
    Game& game = world.game;
    Registry& registry = world.registry;
    connectDeathHook(registry, game.fixedClock);
    registry.setContext(SceneHooks{materializeDrop});
    world.addStandInPlayer({-100, -50});

    const int gemTemplate = 0;
    const Entity klet = world.addStillBody({12, -4});
    registry.add(klet, HealthComponent{.health = 1, .maxHealth = 1, .pendingDamage = 1});
    registry.add(klet, DeathDrop::ofSingle({&gemTemplate}));

    // The damage pass kills it, its drop is requested, it is removed.
    world.step();
    EXPECT_FALSE(registry.valid(klet));
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 1u);
    EXPECT_EQ(registry.storageFor<Dropped>().set().size(), 0u);

    world.step();
    EXPECT_EQ(registry.storageFor<SpawnComponent>().set().size(), 0u);
    ASSERT_EQ(registry.storageFor<Dropped>().set().size(), 1u);
    const Dropped& gem = registry.get<Dropped>(registry.storageFor<Dropped>().set().dense()[0]);
    EXPECT_EQ(gem.type, &gemTemplate);
    EXPECT_EQ(gem.position.x, 12.0f);
    EXPECT_EQ(gem.position.y, -4.0f);
}

} // namespace
} // namespace zvz
