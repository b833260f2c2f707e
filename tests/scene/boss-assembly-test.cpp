/*
 * Checks how boss scene entities are assembled into several registry entities. For a forest boss
 * these are the body, its controllers and its orbs, with orb attack points looked up in the scene.
 * A mini boss is one placeholder body. A missing point ends the program with an error naming it,
 * and bosses already beaten in the player record are not made. BossWorld gives each test a level
 * with a characters layer, the forest boss animations, a placeholder texture, and a scene holding
 * every mini boss point plus four orb points. Each test compares the live entities before and
 * after one materializeEntity call.
 */
#include "actor/attack.hpp"
#include "actor/health.hpp"
#include "assets/draw-layer.hpp"
#include "assets/entity-type.hpp"
#include "assets/sprite.hpp"
#include "entity-world/entity-id.hpp"
#include "monsters/forest-boss.hpp"
#include "monsters/mini-boss.hpp"
#include "player/player-world.hpp"
#include "scene/boss-assembly.hpp"
#include "scene/level-file.hpp"
#include "scene/materialize-entity.hpp"
#include "scene/spawn-templates.hpp"
#include "state-machine/state-machine.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <set>

namespace zvz {
namespace {

// Only the last id byte is set, so passing different idByte values is what keeps two placed
// entities' ids apart.
SceneEntity placed(EntityType kind, Vector2 position, uint8_t idByte = 1) {
    SceneEntity entity;
    entity.id.bytes[15] = idByte;
    entity.type.type = kind;
    entity.position = position;
    entity.scale = {1, 1};
    return entity;
}

// Every point shares id byte 9, so points are told apart by key alone.
SceneEntity point(std::string_view key, Vector2 position) {
    SceneEntity entity = placed(EntityType::point, position, 9);
    entity.type.payload = EntityPoint{std::string(key)};
    return entity;
}

// The orb points are deliberately out of key order, and "Orb Attack" appears twice, so tests can
// check which point of a key is taken. "Orb Attack 2" is pushed last so that a test can remove it
// with pop_back.
struct BossWorld : test::PlayerWorld {
    BossWorld() {
        Level level;
        level.charactersLayer = charactersLayer;
        registry.setContext(std::move(level));
        registry.context<Animations>().sets[static_cast<size_t>(AnimationSheet::forestBoss)] =
            test::sheetAnimations(AnimationSheet::forestBoss, {});
        // Id 77 lets the mini boss test recognise the placeholder texture on its body.
        Texture2D placeholder{};
        placeholder.id = 77;
        registry.setContext(PlaceholderTexture{placeholder});
        Scene scene;
        for (const std::string_view key : miniBossPointKeys) {
            scene.entities.push_back(point(key, {0, 0}));
        }
        for (const SceneEntity& orbPoint : {point("Orb Attack 3", {30, 3}), point("Orb Attack", {10, 1}),
                                      point("Orb Attack", {99, 99}), point("Orb Attack 2", {20, 2})}) {
            scene.entities.push_back(orbPoint);
        }
        registry.setContext(std::move(scene));
    }

    // Returns, in liveEntities order, the handles not present in before. The tests read creation
    // order from this order.
    std::vector<Entity> made(const std::set<uint32_t>& before) {
        std::vector<Entity> entities;
        for (const Entity entity : registry.liveEntities()) {
            if (!before.contains(entity.value)) {
                entities.push_back(entity);
            }
        }
        return entities;
    }
    std::set<uint32_t> live() {
        std::set<uint32_t> handles;
        for (const Entity entity : registry.liveEntities()) {
            handles.insert(entity.value);
        }
        return handles;
    }
};

TEST(BossAssembly, TheForestBossIsItsBodyTwoControllersAMoverAndThreeOrbsInThatOrder) {
    BossWorld world;
    const std::set<uint32_t> before = world.live();
    materializeEntity(world.registry, placed(EntityType::forestBoss, {200, -50}), false, 4.0);
    const std::vector<Entity> made = world.made(before);
    // Seven entities: the body, minion controller, projectile controller, mover, and three orbs.
    ASSERT_EQ(made.size(), 7u);
    const Entity body = made[0];
    Registry& registry = world.registry;

    const ForestBoss& boss = registry.get<ForestBoss>(body);
    EXPECT_EQ(boss.minionController, made[1]);
    EXPECT_EQ(boss.projectileController, made[2]);
    EXPECT_TRUE(registry.has<StateMachine>(made[3])); // the mover controller
    EXPECT_EQ(boss.orbs[0], made[4]);
    EXPECT_EQ(boss.orbs[1], made[5]);
    EXPECT_EQ(boss.orbs[2], made[6]);
    EXPECT_EQ(boss.createdAt, 4.0);
    // The first orb attack falls due 9 seconds after creation: 4.0 + 9 = 13.0.
    EXPECT_EQ(boss.nextOrbAttackAt, 13.0);
    EXPECT_FALSE(boss.orbAttackActive);
    EXPECT_FALSE(boss.lowHealthPhase);
    // The first point of each key in file order.
    const Vector2 points[] = {{10, 1}, {20, 2}, {30, 3}};
    // orbAttackPoints is ordered by key ("Orb Attack", "Orb Attack 2", "Orb Attack 3"), not by
    // file order, and the duplicate "Orb Attack" at {99, 99} is ignored because it comes later.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boss.orbAttackPoints[i].x, points[i].x);
        EXPECT_EQ(boss.orbAttackPoints[i].y, points[i].y);
        const Vector2 orb = world.body(boss.orbs[i]).position();
        // Every orb sits 42 pixels from the body's position {200, -50}.
        EXPECT_NEAR(std::hypot(orb.x - 200.0f, orb.y + 50.0f), 42.0f, 1e-3f) << "orb " << i;
        EXPECT_EQ(registry.get<OrbState>(boss.orbs[i]).index, i);
        EXPECT_EQ(registry.get<HealthComponent>(boss.orbs[i]).health, 1u);
        EXPECT_FALSE(registry.has<EntityId>(boss.orbs[i]));
        EXPECT_FALSE(registry.has<TextureComponent>(boss.orbs[i]));
    }
    // The third orb sits straight along x from the body: 200 + 42 = 242.
    EXPECT_EQ(world.body(boss.orbs[2]).position().x, 242.0f);

    // The body: 116 x 116, static, in "bosses", six hit points, not hittable.
    const Bounds box = world.body(body).bounds();
    EXPECT_EQ(box.max.x - box.min.x, 116.0f);
    EXPECT_TRUE(world.body(body).definition.isStatic);
    EXPECT_TRUE(registry.context<PhysicsWorld>().collisionGroups.isMember(body, "bosses"));
    EXPECT_EQ(registry.get<HealthComponent>(body).maxHealth, 6u);
    EXPECT_FALSE(registry.has<Hittable>(body));
    EXPECT_EQ(registry.get<DrawLayerComponent>(body).layer, test::PlayerWorld::charactersLayer);
    EXPECT_EQ(registry.get<DeathSettingsComponent>(body).animation, "idle");
}

TEST(BossAssembly, TwoForestBossesEachKeepTheirOwnOrbs) {
    BossWorld world;
    materializeEntity(world.registry, placed(EntityType::forestBoss, {0, 0}, 1), false, 0.0);
    materializeEntity(world.registry, placed(EntityType::forestBoss, {300, 0}, 2), false, 0.0);
    const auto bosses = world.registry.storageFor<ForestBoss>().set().dense();
    ASSERT_EQ(bosses.size(), 2u);
    const ForestBoss& second = world.registry.get<ForestBoss>(bosses[1]);
    // The second boss at x = 300 has its third orb at 342, so orbs are placed relative to their
    // own boss.
    EXPECT_EQ(world.body(second.orbs[2]).position().x, 342.0f);
    EXPECT_NE(world.registry.get<ForestBoss>(bosses[0]).orbs[0], second.orbs[0]);
}

TEST(BossAssembly, AMissingOrbPointEndsTheProgramNamingIt) {
    BossWorld world;
    // Removes the last scene entity pushed by BossWorld, which is the "Orb Attack 2" point. The
    // expected message names exactly that key.
    world.registry.context<Scene>().entities.pop_back(); // "Orb Attack 2"
    EXPECT_EXIT(materializeEntity(world.registry, placed(EntityType::forestBoss, {0, 0}), false, 0.0),
                testing::ExitedWithCode(1), "^error: Could not find point \"Orb Attack 2\"\n$");
}

TEST(BossAssembly, TheMiniBossIsOnePlaceholderBodyWithItsDefaultRecord) {
    BossWorld world;
    const std::set<uint32_t> before = world.live();
    materializeEntity(world.registry, placed(EntityType::miniBoss, {5, 6}), false, 0.0);
    const std::vector<Entity> made = world.made(before);
    ASSERT_EQ(made.size(), 1u);
    Registry& registry = world.registry;
    const MiniBoss& boss = registry.get<MiniBoss>(made[0]);
    EXPECT_EQ(boss.volleySize, 10u);
    EXPECT_EQ(boss.volleyInterval, 0.5);
    EXPECT_EQ(registry.get<TextureComponent>(made[0]).texture.id, 77u);
    EXPECT_EQ(registry.get<HealthComponent>(made[0]).maxHealth, 1u);
    EXPECT_TRUE(registry.has<Hittable>(made[0]));
    EXPECT_TRUE(registry.has<StateMachine>(made[0]));
}

TEST(BossAssembly, AMissingMiniBossPointEndsTheProgramNamingItBeforeTheBossIsMade) {
    for (const std::string_view key : {"top_left", "center", "trap_flame_right"}) {
        BossWorld world;
        // Each pass starts from a fresh world and removes one mini boss point key, so every key's
        // lookup is checked on its own.
        std::erase_if(world.registry.context<Scene>().entities, [&](const SceneEntity& entity) {
            return entity.type.type == EntityType::point && entity.type.as<EntityPoint>().key == key;
        });
        EXPECT_EXIT(materializeEntity(world.registry, placed(EntityType::miniBoss, {0, 0}), false, 0.0),
                    testing::ExitedWithCode(1), fmt::format("^error: Could not find point \"{}\"\n$", key));
    }
}

TEST(BossAssembly, ACustomEntityNamedForestBossKeepsTheTemplateHitbox) {
    BossWorld world;
    const Uuid typeId = *Uuid::parse("00000000-0000-4000-8000-0000000000f0");
    EntityTypeRegistry types;
    // The custom type's own size {10, 20} and offset {0, -4} are given so the test can show that
    // the forest boss template's 116-pixel box is used instead.
    types.types[typeId] = {"boss-type", "forestBoss", {10, 20}, {0, -4}};
    world.registry.setContext(std::move(types));
    JsonValue properties;
    properties.kind = JsonValue::Kind::object;
    SceneEntity custom = placed(EntityType::custom, {0, 0});
    custom.type.payload = EntityCustom{typeId, std::move(properties)};
    materializeEntity(world.registry, custom, false, 0.0);
    const auto bosses = world.registry.storageFor<ForestBoss>().set().dense();
    ASSERT_EQ(bosses.size(), 1u);
    const Bounds box = world.body(bosses[0]).bounds();
    // Half of 116 is 58, so the body spans -58 to 58 around the origin.
    EXPECT_EQ(box.min.x, -58.0f);
    EXPECT_EQ(box.max.y, 58.0f);
    EXPECT_EQ(world.registry.get<EntityId>(bosses[0]).uuid, custom.id);
}

TEST(BossAssembly, BeatenBossesAreNotMadeAgain) {
    BossWorld world;
    // With both flags set in the player record, neither boss type creates any entity.
    world.record().progression.defeatedForestBoss = true;
    world.record().upgrades.hasFireBall = true;
    const std::set<uint32_t> before = world.live();
    materializeEntity(world.registry, placed(EntityType::forestBoss, {0, 0}), false, 0.0);
    materializeEntity(world.registry, placed(EntityType::miniBoss, {0, 0}), false, 0.0);
    EXPECT_TRUE(world.made(before).empty());
}

} // namespace
} // namespace zvz
