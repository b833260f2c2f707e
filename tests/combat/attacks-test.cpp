/*
 * Tests updateAttacks. On each call it checks live AttackComponents against hittable bodies,
 * records hits, sets pending damage and marks finished attacks dead. An attack hits only from its
 * start time until its end, within its area, which is offset by the owner's centre when
 * relativeToOwner is set. It hits only targets its HitFilter allows, each target once, up to
 * maxHits in all. Tests place bodies and call settle() before updating. A blockable strike aimed
 * at the player alone can be stopped by the shield's guard.
 */
#include "actor/attack.hpp"
#include "actor/health.hpp"
#include "combat-world.hpp"
#include "combat/combat.hpp"
#include "entity-world/hit-filter.hpp"
#include "player/player-component.hpp"

#include <array>
#include <gtest/gtest.h>
#include <set>

namespace zvz {
namespace {

// Stands in for the devices module's tile component, known to filters by name.
struct TestDestructibleTile {
    // Only typeName matters here: filters recognise a destructible tile by this name, so a bare
    // struct carrying it counts as a tile.
    static constexpr std::string_view typeName = destructibleTileTypeName;
};

// A one-filter list, so that anyOf can be built holding nothing but the player filter.
constexpr std::array<HitFilter, 1> onlyPlayer{HitFilter::player()};

class AttackTest : public testing::Test {
  protected:
    test::CombatWorld world;
    Registry& registry = world.registry;

    // An 8 x 8 body facing left unless told otherwise, used as an attack's owner.
    Entity monster(Vector2 centre, bool facingRight = false) {
        const Entity entity = world.body(centre, {8, 8});
        registry.add(entity, HorizontalDirection{facingRight});
        return entity;
    }
    // A 4 x 4 hittable body with 10 health. The multiplier scales the damage it takes.
    Entity target(Vector2 centre, float multiplier = 1.0f) {
        const Entity entity = world.body(centre, {4, 4});
        registry.add(entity, Hittable{});
        registry.add(entity, HealthComponent{.health = 10, .maxHealth = 10, .damageMultiplier = multiplier});
        return entity;
    }
    // An attack of `owner` over the world rectangle `min`..`max`, live from 0 to 10.
    Entity attack(Entity owner, HitFilter filter, Vector2 min, Vector2 max, uint32_t damage = 1) {
        // Blockable, so the shield rules apply. Fields not named keep AttackComponent's defaults.
        return registry.createWithComponent(AttackComponent{.areaMin = min,
                                                            .areaMax = max,
                                                            .filter = filter,
                                                            .start = 0.0,
                                                            .end = 10.0,
                                                            .owner = owner,
                                                            .damage = damage,
                                                            .blockable = true});
    }
    AttackComponent& attackOf(Entity entity) { return registry.get<AttackComponent>(entity); }
    uint32_t pending(Entity entity) { return registry.get<HealthComponent>(entity).pendingDamage; }
};

// Each filter gets a fresh world holding the player, a hittable body, a tile-named body and a
// plain body, all inside one large swing, plus floor tiles. hitCount must equal the named hits, so
// in every case the floor tiles and the plain body go unhit. The player's own attack filters reach
// hittables and tiles but not the player.
TEST_F(AttackTest, AFilterHitsWhatItAllowsAndSkipsTiles) {
    struct Case {
        const char* name;
        HitFilter filter;
        std::set<std::string> hit;
    };
    const Case cases[] = {
        {"player's swing", HitFilter::anyOf(playerAttackFilters), {"hittable", "tile"}},
        {"destructible tile", HitFilter::destructibleTile(), {"tile"}},
        {"hittable", HitFilter::hittable(), {"hittable"}},
        {"player", HitFilter::player(), {"player"}},
        {"empty any-of", HitFilter::anyOf({}), {}},
    };
    for (const Case& c : cases) {
        test::CombatWorld fresh;
        Registry& r = fresh.registry;
        test::addFloor(r, 32);
        const Entity owner = fresh.body({-100, 0}, {8, 8});
        r.add(owner, HorizontalDirection{true});
        fresh.placePlayer({0, 16}, true);
        const Entity hittable = fresh.body({10, 20}, {4, 4});
        r.add(hittable, Hittable{});
        const Entity tile = fresh.body({20, 20}, {4, 4});
        r.add(tile, TestDestructibleTile{});
        const Entity plain = fresh.body({30, 20}, {4, 4});
        fresh.settle();
        // Reaches below the floor's top, so the query finds solid tiles too.
        const Entity swing = r.createWithComponent(AttackComponent{
            .areaMin = {-10, 0}, .areaMax = {40, 40}, .filter = c.filter, .end = 1.0, .owner = owner});
        // The swing must already be live at time 0, since its window ends at 1.
        updateAttacks(r, 0.0);
        const AttackComponent& made = r.get<AttackComponent>(swing);
        std::set<std::string> hit;
        const std::array<std::pair<Entity, const char*>, 4> named{
            {{fresh.player, "player"}, {hittable, "hittable"}, {tile, "tile"}, {plain, "plain"}}};
        for (const auto& [entity, name] : named) {
            if (made.hasHit(entity)) {
                hit.insert(name);
            }
        }
        EXPECT_EQ(hit, c.hit) << c.name;
        EXPECT_EQ(made.hitCount, c.hit.size()) << c.name;
    }
}

// The strike's area of -8..8 is taken relative to the owner at (100, 50), giving 92..108 by
// 42..58. That holds the target at (104, 50) but not the one at the origin.
TEST_F(AttackTest, AnAttackHitsOnlyInsideItsTimeWindowAndEndsWithItsOwner) {
    const Entity owner = monster({100, 50});
    const Entity inReach = target({104, 50});
    const Entity atOrigin = target({0, 0});
    world.settle();
    const Entity strike = attack(owner, HitFilter::hittable(), {-8, -8}, {8, 8});
    attackOf(strike).relativeToOwner = true;
    attackOf(strike).start = 1.2;
    attackOf(strike).end = 1.5;

    updateAttacks(registry, 1.19);
    EXPECT_EQ(attackOf(strike).hitCount, 0u);
    EXPECT_EQ(pending(inReach), 0u);

    // Start is inclusive: at exactly 1.2 the target in reach takes 1 damage and the strike stays
    // alive.
    updateAttacks(registry, 1.2);
    EXPECT_TRUE(attackOf(strike).hasHit(inReach));
    EXPECT_FALSE(attackOf(strike).hasHit(atOrigin));
    EXPECT_EQ(pending(inReach), 1u);
    EXPECT_FALSE(registry.has<DeathComponent>(strike));

    // Reaching end marks the strike dead, and removeDeadEntities then destroys it.
    updateAttacks(registry, 1.5);
    ASSERT_TRUE(registry.has<DeathComponent>(strike));
    removeDeadEntities(registry, 1.5);
    EXPECT_FALSE(registry.valid(strike));

    // A pending strike whose owner starts dying ends in that step, unhit.
    const Entity pendingStrike = attack(owner, HitFilter::hittable(), {90, 40}, {110, 60});
    // Its start of 5 is still ahead, so the owner's dying ends the strike before it can hit.
    attackOf(pendingStrike).start = 5.0;
    registry.add(owner, DeathComponent{.until = 100.0});
    updateAttacks(registry, 2.0);
    EXPECT_TRUE(registry.has<DeathComponent>(pendingStrike));
    EXPECT_EQ(attackOf(pendingStrike).hitCount, 0u);
    // One whose owner is gone, likewise.
    const Entity orphan = attack(inReach, HitFilter::hittable(), {90, 40}, {110, 60});
    destroyEntity(registry, inReach);
    updateAttacks(registry, 2.0);
    EXPECT_TRUE(registry.has<DeathComponent>(orphan));
}

// Forty targets in an 8 by 5 grid, 6 apart, span (0, 0) to (42, 24), all inside the swing's
// -10..60 by -10..40 area. Only maxHits of them are taken, each with exactly 1 damage.
TEST_F(AttackTest, EachTargetIsHitOnceInTheAttacksLifeAndAtMost32InAll) {
    const Entity owner = monster({-200, 0});
    std::vector<Entity> targets;
    for (int i = 0; i < 40; ++i) {
        targets.push_back(target({float(i % 8) * 6, float(i / 8) * 6}));
    }
    world.settle();
    const Entity swing = attack(owner, HitFilter::hittable(), {-10, -10}, {60, 40});
    updateAttacks(registry, 0.0);
    EXPECT_EQ(attackOf(swing).hitCount, AttackComponent::maxHits);
    size_t damaged = 0;
    for (const Entity entity : targets) {
        if (pending(entity) == 1) {
            ++damaged;
            EXPECT_TRUE(attackOf(swing).hasHit(entity));
        }
        // Pending damage is cleared so the second update's effect can be seen on its own.
        registry.get<HealthComponent>(entity).pendingDamage = 0;
    }
    EXPECT_EQ(damaged, AttackComponent::maxHits);

    // Staying in the swing hits nobody again, and the full list takes no one new.
    updateAttacks(registry, 0.01);
    for (const Entity entity : targets) {
        EXPECT_EQ(pending(entity), 0u);
    }
}

// After the first hit and the clearing, later updates in the same window leave the target's
// pending damage at zero.
TEST_F(AttackTest, ATargetStayingInTheSwingTakesItsDamageOnce) {
    const Entity owner = monster({-200, 0});
    const Entity struck = target({0, 0});
    world.settle();
    attack(owner, HitFilter::hittable(), {-10, -10}, {10, 10});
    updateAttacks(registry, 0.0);
    EXPECT_EQ(pending(struck), 1u);
    registry.get<HealthComponent>(struck).pendingDamage = 0;
    for (const double now : {0.01, 0.02, 0.5}) {
        updateAttacks(registry, now);
        EXPECT_EQ(pending(struck), 0u) << now;
    }
}

// Damage times the multiplier is rounded up: 3 x 0.5 = 1.5 gives 2, and 3 x 2.5 = 7.5 gives 8. The
// second attack's 7 would give 4 and 18, but only the first hit of a step sets pending damage. The
// body without health is still recorded as hit by both attacks.
TEST_F(AttackTest, TheFirstHitOfAStepSetsPendingDamageScaledByTheMultiplier) {
    const Entity owner = monster({-200, 0});
    const Entity halved = target({0, 0}, 0.5f);
    const Entity doubled = target({40, 0}, 2.5f);
    const Entity healthless = world.body({20, 0}, {4, 4});
    registry.add(healthless, Hittable{});
    world.settle();
    const Entity first = attack(owner, HitFilter::hittable(), {-5, -5}, {45, 5}, 3);
    const Entity second = attack(owner, HitFilter::hittable(), {-5, -5}, {45, 5}, 7);
    updateAttacks(registry, 0.0);
    EXPECT_EQ(pending(halved), 2u);  // ceil(1.5)
    EXPECT_EQ(pending(doubled), 8u); // ceil(7.5), the second attack adds nothing
    // Recorded whatever the damage did.
    for (const Entity swing : {first, second}) {
        EXPECT_TRUE(attackOf(swing).hasHit(halved));
        EXPECT_TRUE(attackOf(swing).hasHit(doubled));
        EXPECT_TRUE(attackOf(swing).hasHit(healthless));
    }
}

// The replacement takes the destroyed target's index, as the assert confirms, yet it takes damage
// as a new target. Hits are therefore told apart by the whole entity handle, not by the slot
// alone.
TEST_F(AttackTest, ANewEntityInADestroyedTargetsSlotIsANewTarget) {
    const Entity owner = monster({-200, 0});
    const Entity first = target({0, 0});
    world.settle();
    const Entity swing = attack(owner, HitFilter::hittable(), {-5, -5}, {5, 5});
    updateAttacks(registry, 0.0);
    ASSERT_TRUE(attackOf(swing).hasHit(first));

    destroyEntity(registry, first);
    const Entity second = target({0, 0});
    ASSERT_EQ(second.index(), first.index());
    world.settle();
    updateAttacks(registry, 0.01);
    EXPECT_TRUE(attackOf(swing).hasHit(second));
    EXPECT_EQ(pending(second), 1u);
}

// gone is destroyed after settle() but before the update, so only stays is hit and counted.
TEST_F(AttackTest, ATargetDestroyedAfterTheTreeWasBuiltIsSkipped) {
    const Entity owner = monster({-200, 0});
    const Entity gone = target({0, 0});
    const Entity stays = target({10, 0});
    world.settle();
    destroyEntity(registry, gone);
    const Entity swing = attack(owner, HitFilter::hittable(), {-5, -5}, {15, 5});
    updateAttacks(registry, 0.0);
    EXPECT_EQ(attackOf(swing).hitCount, 1u);
    EXPECT_TRUE(attackOf(swing).hasHit(stays));
}

// A klet left of the player strikes right at it; the player's shield covers
// (guard) the strike's area unless a case moves it.
TEST_F(AttackTest, TheShieldBlocksAFacingBlockableStrikeForGoodWithOneSound) {
    struct Case {
        const char* name;
        HitFilter filter;
        bool blockable;
        bool playerFacesRight;
        GuardRect guard;
        bool blocked;
    };
    // The strike spans x -10..0 and y 0..16. The covering guard reaches x -4..4 and overlaps it.
    // The touching guard starts at x 0 and meets it only at its edge, which is not enough to
    // block.
    const Bounds area{{-10, 0}, {0, 16}};
    const GuardRect covering{{-4, 2}, {4, 12}};
    const GuardRect touching{{0, 2}, {8, 12}};
    // A block needs all of four things: the player facing the klet (left), a blockable strike, a
    // filter that is the plain player filter rather than an any-of holding it, and a guard that
    // overlaps the area.
    const Case cases[] = {
        {"facing each other", HitFilter::player(), true, false, covering, true},
        {"turned away", HitFilter::player(), true, true, covering, false},
        {"not blockable", HitFilter::player(), false, false, covering, false},
        {"player inside an any-of", HitFilter::anyOf(onlyPlayer), true, false, covering, false},
        {"guard only touching", HitFilter::player(), true, false, touching, false},
    };
    for (const Case& c : cases) {
        test::CombatWorld fresh;
        Registry& r = fresh.registry;
        const Entity klet = fresh.body({-20, 8}, {8, 8});
        r.add(klet, HorizontalDirection{true});
        fresh.placePlayer({2, 8}, c.playerFacesRight);
        r.add(fresh.player, HealthComponent{.health = 5, .maxHealth = 5});
        fresh.journal().guard = c.guard;
        fresh.settle();
        const Entity strike = r.createWithComponent(AttackComponent{.areaMin = area.min,
                                                                    .areaMax = area.max,
                                                                    .filter = c.filter,
                                                                    .end = 10.0,
                                                                    .owner = klet,
                                                                    .damage = 1,
                                                                    .blockable = c.blockable});
        updateAttacks(r, 0.0);
        const AttackComponent& made = r.get<AttackComponent>(strike);
        const uint32_t pendingDamage = r.get<HealthComponent>(fresh.player).pendingDamage;
        // A blocked strike is deactivated, plays the shield sound once, and neither damages nor
        // records the player.
        EXPECT_EQ(!made.active, c.blocked) << c.name;
        EXPECT_EQ(fresh.soundCount("shield-block.wav"), c.blocked ? 1u : 0u) << c.name;
        EXPECT_EQ(pendingDamage, c.blocked ? 0u : 1u) << c.name;
        EXPECT_EQ(made.hitCount, c.blocked ? 0u : 1u) << c.name;
        if (c.blocked) {
            // Lowering the shield later lets nothing through: the strike is spent.
            fresh.journal().guard = touching;
            updateAttacks(r, 0.01);
            EXPECT_EQ(r.get<HealthComponent>(fresh.player).pendingDamage, 0u);
            EXPECT_EQ(fresh.soundCount("shield-block.wav"), 1u);
        }
    }
}

} // namespace
} // namespace zvz
