#include "actor/death-drop.hpp"
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/service-hooks.hpp"
#include "actor/spawn-request.hpp"
#include "assets/animations.hpp"
#include "assets/draw-layer.hpp"
#include "devices/pickups.hpp"
#include "entity-world/entity-id.hpp"
#include "player/pickup.hpp"
#include "player/player-world.hpp"
#include "scene/level-file.hpp"
#include "scene/materialize-entity.hpp"
#include "support/physics-bodies.hpp"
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

// The game's own materialiser end to end: a klet made from its scene entity
// dies, and its default drop comes alive as a pickup where it fell.
TEST(DeathDropSpawn, AKilledKletsDefaultDropBecomesAPickupWhereItDied) {
    test::SteppedWorld world({320, 160});
    Game& game = world.game;
    Registry& registry = world.registry;
    connectDeathHook(registry, game.fixedClock);
    registerSceneHooks(registry);
    Level level;
    level.charactersLayer = 3;
    registry.setContext(std::move(level));
    TextureRegistry textures;
    textures.put(test::playerSheetTexture, Texture2D{});
    registry.setContext(std::move(textures));
    registry.setContext(test::playerAnimations());
    Animations& animations = registry.context<Animations>();
    animations.sets[static_cast<size_t>(AnimationSheet::klet)] =
        test::sheetAnimations(AnimationSheet::klet, {{"Death", 5}});
    // A floor from y = 48 down and the player in the klet's sight, so that
    // it wakes and can be hurt.
    test::addFloor(registry, 48);
    world.addStandInPlayer({160, 36});

    const Uuid kletId = *Uuid::parse("7b0c1d2e-3f4a-4b5c-8d6e-7f8091a2b3c4");
    materializeEntity(registry, SceneEntity{kletId, {EntityType::klet, {}}, {40, -20}, {16, 16}}, false,
                      game.fixedClock);
    const Entity klet = *findEntityByUuid(registry, kletId);
    world.step();
    for (int i = 0; i < 200 && registry.has<Invincible>(klet); ++i) {
        world.step();
    }
    ASSERT_FALSE(registry.has<Invincible>(klet)) << "the klet woke";
    const Vector2 fell = world.positionOf(klet);
    registry.get<HealthComponent>(klet).pendingDamage = 6;

    // The damage pass starts its death and its drop is requested; the
    // request is carried out in the following step.
    world.step();
    world.step();
    ASSERT_EQ(registry.storageFor<ItemPickup>().set().size(), 1u);
    const Entity drop = registry.storageFor<ItemPickup>().set().dense()[0];
    EXPECT_TRUE(registry.has<Pickup>(drop));
    EXPECT_EQ(registry.get<DrawLayerComponent>(drop).layer, 5u);
    EXPECT_NEAR(world.positionOf(drop).x, fell.x, 1.0f);
    EXPECT_NEAR(world.positionOf(drop).y, fell.y, 2.0f);
}

} // namespace
} // namespace zvz
