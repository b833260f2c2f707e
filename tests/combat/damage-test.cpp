/*
 * Exercises the combat passes in a CombatWorld, whose hooks journal sounds and forced hurts and
 * supply the guard rect. applyContactDamage turns DamageOnTouch bodies that overlap the player
 * into pending damage on its HealthComponent, and handles shield blocks. applyDamage turns pending
 * damage into lost health, a timed Invincible or a DeathComponent, and a hit callback can change
 * the amount first. expireInvincibility drops invincibility that has ended and wipes pending
 * damage while it lasts. destroyTouchingBodies removes DestroyOnTouch bodies according to what
 * they overlap, and each test calls one pass directly with an explicit time.
 */
#include "actor/contact-effects.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "assets/animation-set.hpp"
#include "combat-world.hpp"
#include "combat/combat.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace zvz {
namespace {

// The player sits at the origin with an 8 × 16 body facing left, so the guard rects set below, on
// its left, lie in front of it; it has 5 health and 1.5 s of hurt invincibility.
class ContactDamageTest : public testing::Test {
  protected:
    test::CombatWorld world;
    Registry& registry = world.registry;

    ContactDamageTest() {
        world.placePlayer({0, 0}, false);
        registry.add(
            world.player,
            HealthComponent{.hurtInvincibility = 1.5, .health = 5, .maxHealth = 5, .damageMultiplier = 1.0f});
    }

    // A 4 × 4 body that neither falls nor is pushed; near the origin it overlaps the player's
    // body, which spans x −4 to 4 and y −8 to 8.
    Entity toucher(Vector2 centre, DamageOnTouch touch) {
        const Entity entity = world.body(centre, {4, 4});
        registry.add(entity, touch);
        return entity;
    }
    uint32_t playerPending() { return registry.get<HealthComponent>(world.player).pendingDamage; }
    bool hasHit(Entity entity) { return registry.get<DamageOnTouch>(entity).hasHit; }
};

void countTouch(Registry& registry) {
    registry.context<test::CombatJournal>().sounds.emplace_back("touch callback");
}

// Two active bodies overlap the player. Whichever the check meets first sets the pending damage (3
// here, the second's), yet both mark hasHit, force a 0.4 s hurt and run the callback. The far
// body's stale hasHit is cleared. The inactive and dying bodies add nothing, since their damage of
// 9 never shows even though they were created last.
TEST_F(ContactDamageTest, TheFirstTouchingBodySetsTheDamageAndEveryTouchHurtsAndCallsBack) {
    const DamageOnTouch touch{
        .hurtDuration = 0.4, .callPlayerHurt = true, .callback = countTouch, .damage = 2, .hasHit = false};
    const Entity first = toucher({1, 1}, touch);
    const Entity second = toucher({-1, 1}, DamageOnTouch{touch.hurtDuration, true, countTouch, 3});
    const Entity away = toucher({50, 0}, touch);
    registry.get<DamageOnTouch>(away).hasHit = true;
    const Entity inactive = toucher({0, 2}, DamageOnTouch{.damage = 9, .active = false});
    const Entity dying = toucher({0, 3}, DamageOnTouch{.damage = 9});
    registry.add(dying, DeathComponent{.until = 100.0});

    applyContactDamage(registry, world.player, 0.0);
    // The view walks the last of its storage first.
    EXPECT_EQ(playerPending(), 3u);
    EXPECT_TRUE(hasHit(first));
    EXPECT_TRUE(hasHit(second));
    EXPECT_FALSE(hasHit(away)); // cleared by the check
    EXPECT_FALSE(hasHit(inactive));
    EXPECT_EQ(world.journal().hurts, (std::vector<double>{0.4, 0.4}));
    EXPECT_EQ(world.soundCount("touch callback"), 2u);
}

// An Invincible whose until lies long past still blocks: the check returns before it clears the
// stale hasHit, deals damage or forces a hurt.
TEST_F(ContactDamageTest, AnyInvincibilityOfThePlayerSkipsTheWholeCheck) {
    const Entity monster = toucher({1, 1}, DamageOnTouch{.callPlayerHurt = true, .damage = 1});
    registry.get<DamageOnTouch>(monster).hasHit = true;
    // Long expired, yet still held: the expiry comes later in the step.
    registry.add(world.player, Invincible{.until = -5.0, .timed = true});
    applyContactDamage(registry, world.player, 0.0);
    EXPECT_EQ(playerPending(), 0u);
    EXPECT_TRUE(hasHit(monster));
    EXPECT_TRUE(world.journal().hurts.empty());
}

// The player faces left, so the guard rect lies in front of it. Three blockable bodies overlap the
// guard: the two with DestroyOnTouch are removed, one shield sound plays for the whole check, and
// no damage is taken.
TEST_F(ContactDamageTest, ShieldedProjectilesVanishWithOneSoundAndOneFromBehindHurts) {
    world.journal().guard = {{-10, -6}, {-2, 4}};
    const Entity blockedA = toucher({-4, 0}, DamageOnTouch{.damage = 1, .blockable = true});
    registry.add(blockedA, DestroyOnTouch{DestroyOnTouch::Kind::player});
    const Entity blockedB = toucher({-3, -2}, DamageOnTouch{.damage = 1, .blockable = true});
    registry.add(blockedB, DestroyOnTouch{DestroyOnTouch::Kind::player});
    const Entity blockedBody = toucher({-4, 2}, DamageOnTouch{.damage = 1, .blockable = true});
    applyContactDamage(registry, world.player, 0.0);
    EXPECT_FALSE(registry.valid(blockedA));
    EXPECT_FALSE(registry.valid(blockedB));
    EXPECT_TRUE(registry.valid(blockedBody)); // blocked, but nothing makes it vanish
    EXPECT_EQ(world.soundCount("shield-block.wav"), 1u);
    EXPECT_EQ(playerPending(), 0u);

    // At x 3 the body is behind the player and outside the guard, so it hurts for its 1 damage.
    const Entity behind = toucher({3, 0}, DamageOnTouch{.damage = 1, .blockable = true});
    applyContactDamage(registry, world.player, 0.0);
    EXPECT_EQ(playerPending(), 1u);
    EXPECT_TRUE(hasHit(behind));
}

struct UnblockableTouch {
    bool callPlayerHurt;
    std::vector<double> hurts;
};

class UnblockableTouchTest : public ContactDamageTest, public testing::WithParamInterface<UnblockableTouch> {};

// A body the guard may not block hurts through the shield, and forces a hurt
// only when it says so.
TEST_P(UnblockableTouchTest, HurtsThroughTheGuardAndForcesAHurtOnlyWhenAsked) {
    world.journal().guard = {{-10, -6}, {-2, 4}};
    const Entity monster =
        toucher({-4, 0}, DamageOnTouch{.hurtDuration = 0.25, .callPlayerHurt = GetParam().callPlayerHurt, .damage = 1});
    applyContactDamage(registry, world.player, 0.0);
    EXPECT_EQ(playerPending(), 1u);
    EXPECT_TRUE(hasHit(monster));
    EXPECT_EQ(world.soundCount("shield-block.wav"), 0u);
    EXPECT_EQ(world.journal().hurts, GetParam().hurts);
}

// Without callPlayerHurt no hurt is forced; with it, one hurt of the body's 0.25 s is forced.
INSTANTIATE_TEST_SUITE_P(Cases, UnblockableTouchTest,
                         testing::Values(UnblockableTouch{false, {}}, UnblockableTouch{true, {0.25}}));

// Each row builds a fresh world with a floor, the player at the origin, a Ground wall at x 100 and
// a plain static body at x −100. It then puts a 4 × 4 DestroyOnTouch body on one of them, or at
// (200, 0) where it touches nothing.
TEST(DestroyOnTouch, EachKindVanishesOnWhatItNamesUnlessThePlayerIsIntangible) {
    struct Case {
        DestroyOnTouch::Kind kind;
        bool intangible;
        bool onPlayer; // overlapping the player
        bool onWall;   // overlapping a static boundary wall
        bool onTile;   // overlapping solid tiles
        bool onOther;  // overlapping a static body that is no wall
        bool destroyed;
    };
    using enum DestroyOnTouch::Kind;
    // Reading the rows: player reacts only to the player; ground reacts to the Ground wall and
    // floor tiles but not to other static bodies; playerOrGround reacts to all three.
    // Intangibility spares a projectile only on the player.
    const Case cases[] = {
        {playerOrGround, false, true, false, false, false, true},
        {playerOrGround, false, false, true, false, false, true},
        {playerOrGround, false, false, false, true, false, true},
        {playerOrGround, true, true, false, false, false, false},
        {playerOrGround, true, false, true, false, false, true},
        {player, false, true, false, false, false, true},
        {player, true, true, false, false, false, false},
        {player, false, false, true, true, false, false},
        {ground, false, true, false, false, false, false},
        {ground, false, false, true, false, false, true},
        {ground, false, false, false, true, false, true},
        {ground, false, false, false, false, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        test::CombatWorld world;
        Registry& registry = world.registry;
        test::addFloor(registry, 64);
        world.placePlayer({0, 0}, true);
        if (c.intangible) {
            // Intangible from 0.5 s, so it already holds at the 1.0 s the destroy pass is given.
            registry.add(world.player, Intangible{.from = 0.5, .active = true});
        }
        const Entity wall = world.body({100, 0}, {8, 64}, true);
        registry.add(wall, Ground{});
        world.body({-100, 0}, {8, 64}, true); // a static body without Ground
        Vector2 at{200, 0};
        if (c.onPlayer) {
            at = {2, 0};
        } else if (c.onWall) {
            at = {100, 0};
        } else if (c.onTile) {
            // The floor is made from y 64 down, so a body centred at y 66 sits in its tiles.
            at = {200, 66};
        } else if (c.onOther) {
            at = {-100, 0};
        }
        const Entity projectile = world.body(at, {4, 4});
        registry.add(projectile, DestroyOnTouch{c.kind});
        world.settle();
        destroyTouchingBodies(registry, world.player, 1.0);
        EXPECT_EQ(!registry.valid(projectile), c.destroyed) << "case " << i;
    }
}

// A death animation of six frames of 0.1 s.
AnimationSet setWithDeath() {
    auto file = std::make_shared<AnimationFile>();
    Animation death;
    death.name = "Death";
    death.frameDuration = 0.1f;
    death.frames.assign(6, AnimationFrame{.durationScale = 1.0f});
    file->animations.push_back(death);
    return {Uuid{}, file};
}

void cancelDamage(const StateMachineContext& context, uint32_t /*damage*/) {
    context.get<HealthComponent>().pendingDamage = 0;
}

// Integer division: 3 pending becomes 1.
void halveDamage(const StateMachineContext& context, uint32_t damage) {
    context.get<HealthComponent>().pendingDamage = damage / 2;
}

// At clock 2.0: survivor has 5 − 2 = 3 and is invincible until 2.0 + 1.5 = 3.5. Stoic, without
// hurtInvincibility, loses 1 and gets no invincibility. Animated takes 5 on 3 health, stops at 0
// and dies until 2.0 + 0.6 s of death animation = 2.6. Cancelled keeps 2 health with neither
// invincibility nor death, because its callback zeroes the damage. Halved loses 3 / 2 = 1.
TEST(Damage, PendingDamageLowersHealthGrantsInvincibilityOrStartsDying) {
    test::CombatWorld world;
    Registry& registry = world.registry;
    world.clock = 2.0;
    const Entity survivor = registry.createWithComponent(
        HealthComponent{.hurtInvincibility = 1.5, .health = 5, .maxHealth = 5, .pendingDamage = 2});
    const Entity stoic =
        registry.createWithComponent(HealthComponent{.health = 5, .maxHealth = 5, .pendingDamage = 1});
    const Entity animated = world.body({0, 0}, {4, 4});
    registry.add(animated, HealthComponent{.health = 3, .maxHealth = 3, .pendingDamage = 5});
    registry.add(animated, setWithDeath());
    registry.add(animated,
                 DeathSettingsComponent{.animation = "Death", .sound = std::nullopt, .destroyWhenDue = true});
    const Entity kept =
        registry.createWithComponent(HealthComponent{.health = 1, .maxHealth = 1, .pendingDamage = 1});
    registry.add(kept, setWithDeath());
    registry.add(
        kept, DeathSettingsComponent{.animation = "Death", .sound = std::nullopt, .destroyWhenDue = false});
    const Entity cancelled = registry.createWithComponent(HealthComponent{
        .hurtInvincibility = 1.0, .hitCallback = cancelDamage, .health = 2, .pendingDamage = 2});
    const Entity halved = registry.createWithComponent(
        HealthComponent{.hitCallback = halveDamage, .health = 4, .maxHealth = 4, .pendingDamage = 3});

    applyDamage(registry, 2.0);
    EXPECT_EQ(registry.get<HealthComponent>(survivor).health, 3u);
    EXPECT_EQ(registry.get<HealthComponent>(survivor).pendingDamage, 0u);
    ASSERT_TRUE(registry.has<Invincible>(survivor));
    EXPECT_EQ(registry.get<Invincible>(survivor).until, 3.5);
    EXPECT_FALSE(registry.has<Invincible>(stoic));
    EXPECT_EQ(registry.get<HealthComponent>(stoic).health, 4u);

    EXPECT_EQ(registry.get<HealthComponent>(animated).health, 0u);
    ASSERT_TRUE(registry.has<DeathComponent>(animated));
    EXPECT_NEAR(registry.get<DeathComponent>(animated).until, 2.6, 1e-6);
    EXPECT_TRUE(registry.get<DeathComponent>(animated).hasTimer);
    // Without destroy-when-due the death animation sets no delay.
    EXPECT_EQ(registry.get<DeathComponent>(kept).until, 0.0);

    EXPECT_EQ(registry.get<HealthComponent>(cancelled).health, 2u);
    EXPECT_FALSE(registry.has<Invincible>(cancelled));
    EXPECT_FALSE(registry.has<DeathComponent>(cancelled));
    EXPECT_EQ(registry.get<HealthComponent>(halved).health, 3u);

    // A dying entity is no longer touched.
    registry.get<HealthComponent>(animated).pendingDamage = 1;
    applyDamage(registry, 2.01);
    EXPECT_EQ(registry.get<HealthComponent>(animated).pendingDamage, 1u);
}

// An untimed Invincible stays untimed. A timed one ending at 1.0 is pushed to 0.5 + 1.5 = 2.0, the
// later of the two ends.
TEST(Damage, AHitOnAnEntityThatIsAlreadyInvincibleKeepsTheLongerInvincibility) {
    test::CombatWorld world;
    Registry& registry = world.registry;
    const Entity lasting = registry.createWithComponent(
        HealthComponent{.hurtInvincibility = 1.5, .health = 5, .maxHealth = 5, .pendingDamage = 1});
    registry.add(lasting, Invincible{.timed = false});
    const Entity shortLived = registry.createWithComponent(
        HealthComponent{.hurtInvincibility = 1.5, .health = 5, .maxHealth = 5, .pendingDamage = 1});
    registry.add(shortLived, Invincible{.until = 1.0, .timed = true});
    // Damage set by a state function after the expiry of this step.
    applyDamage(registry, 0.5);
    EXPECT_FALSE(registry.get<Invincible>(lasting).timed);
    EXPECT_EQ(registry.get<Invincible>(shortLived).until, 2.0);
}

// The timed Invincible still holds at 0.99 and wipes the damage. At 1.0 it is removed because
// until is reached, and the damage stays. The untimed one never expires and keeps wiping.
TEST(Damage, InvincibilityWipesPendingDamageUntilItRunsOut) {
    test::CombatWorld world;
    Registry& registry = world.registry;
    const Entity timed = registry.createWithComponent(HealthComponent{.health = 5, .pendingDamage = 2});
    registry.add(timed, Invincible{.until = 1.0, .timed = true});
    const Entity untimed = registry.createWithComponent(HealthComponent{.health = 5, .pendingDamage = 2});
    registry.add(untimed, Invincible{.until = 0.0, .timed = false});

    expireInvincibility(registry, 0.99);
    EXPECT_EQ(registry.get<HealthComponent>(timed).pendingDamage, 0u);
    EXPECT_TRUE(registry.has<Invincible>(timed));

    registry.get<HealthComponent>(timed).pendingDamage = 2;
    expireInvincibility(registry, 1.0);
    EXPECT_FALSE(registry.has<Invincible>(timed));
    EXPECT_EQ(registry.get<HealthComponent>(timed).pendingDamage, 2u); // this step's damage goes through
    EXPECT_TRUE(registry.has<Invincible>(untimed));
    EXPECT_EQ(registry.get<HealthComponent>(untimed).pendingDamage, 0u);
}

} // namespace
} // namespace zvz
