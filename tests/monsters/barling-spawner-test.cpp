#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "devices/pickups.hpp"
#include "monsters/barling-spawner.hpp"
#include "monsters/barling.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "physics/markers.hpp"
#include "state-machine/state-timer.hpp"
#include "support/captured-log.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace zvz {
namespace {

// A spawner at x 0, its "Spawn" 0.4 s long.
class BarlingSpawnerTest : public testing::Test, protected test::MonsterWorld {
  protected:
    BarlingSpawnerTest() {
        test::addMonsterSheets(registry);
        spawner = spawn(EntityType::barlingSpawner, 0);
        random().scripted.clear(); // its facing is fixed: no draw
        releasePoint = centreOf(registry.get<RigidBody>(spawner).bounds());
        spawnerId = registry.get<EntityId>(spawner).uuid;
    }

    void wake() {
        placePlayer({releasePoint.x + 100, releasePoint.y - 1});
        ASSERT_TRUE(holdsWithin([&] { return state(spawner) == BarlingSpawner::activeState; }, 5));
    }
    // Steps until `left` steps come before the one in which "Spawn" ends.
    void stepUntilBeforeTheEnd(int left) {
        const double until = registry.get<StateTimer>(spawner).until;
        while (now() + fixedStepLength * (left + 1) < until) {
            step();
        }
    }
    std::vector<Entity> barlings() {
        const auto& dense = registry.storageFor<Barling>().set().dense();
        return {dense.begin(), dense.end()};
    }
    void hit() { registry.get<HealthComponent>(spawner).pendingDamage = 1; }

    Entity spawner{};
    Vector2 releasePoint{};
    Uuid spawnerId;
};

TEST_F(BarlingSpawnerTest, AsleepItShrugsOffHits) {
    step();
    ASSERT_EQ(state(spawner), BarlingSpawner::sleepState);
    hit();
    steps(2);
    EXPECT_EQ(registry.get<HealthComponent>(spawner).health, 3u);
    EXPECT_EQ(soundCount("hit-hurt.wav"), 0u);
    EXPECT_TRUE(barlings().empty());
}

// Left alone, a hit during "Spawn", and a hit in the very step "Spawn" ends:
// one burst of four each time, at the spawner's centre plus the looks'
// offsets, the next step; hurt barlings after a hit.
TEST_F(BarlingSpawnerTest, BurstsOnceIntoFourBarlingsTheStepAfterItEnds) {
    struct Case {
        const char* what;
        int hitStepsBeforeTheEnd; // -1: no hit
        uint32_t health;
    };
    const Case cases[] = {
        {"left alone", -1, 3},
        {"hit during Spawn", 20, 2},
        {"hit as Spawn ends", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!registry.valid(spawner)) {
            spawner = spawn(EntityType::barlingSpawner, 0);
            random().scripted.clear();
            spawnerId = registry.get<EntityId>(spawner).uuid;
        }
        for (const Entity old : barlings()) {
            destroyEntity(registry, old);
        }
        wake();
        if (c.hitStepsBeforeTheEnd >= 0) {
            stepUntilBeforeTheEnd(c.hitStepsBeforeTheEnd);
            hit();
        } else {
            stepUntilBeforeTheEnd(0);
        }
        const size_t deathSounds = soundCount("klet-death.wav");
        step();
        EXPECT_FALSE(registry.valid(spawner)) << "gone at the end of its bursting step";
        EXPECT_EQ(soundCount("klet-death.wav"), deathSounds + 1);
        EXPECT_TRUE(barlings().empty()) << "the barlings come a step later";
        step();
        const std::vector<Entity> made = barlings();
        ASSERT_EQ(made.size(), 4u);
        const float offsets[] = {-12.0f, -7.0f, 11.0f, 8.0f};
        std::set<uint8_t> looks;
        std::vector<Uuid> ids;
        for (const Entity barling : made) {
            const uint8_t look = registry.get<Barling>(barling).variant;
            looks.insert(look);
            const Vector2 at = registry.get<RigidBody>(barling).position();
            EXPECT_NEAR(at.x, releasePoint.x + offsets[look], 0.5f);
            EXPECT_EQ(registry.get<HealthComponent>(barling).health, c.health);
            const Uuid id = registry.get<EntityId>(barling).uuid;
            EXPECT_NE(id, spawnerId);
            EXPECT_EQ(std::ranges::count(ids, id), 0);
            EXPECT_EQ(id.bytes[6] >> 4, 4) << "version 4";
            ids.push_back(id);
        }
        EXPECT_EQ(looks.size(), 4u);
        EXPECT_EQ(registry.storageFor<ItemPickup>().set().size(), 0u) << "a spawner drops nothing";
    }
}

// Its barlings come out standing on the floor it stood on, where it stood:
// none is put into the ground, where it would sink and walk about inside it,
// under whatever holds it on the surface.
TEST_F(BarlingSpawnerTest, ItsBarlingsComeOutStandingOnItsFloor) {
    const float spawnerFeet = registry.get<RigidBody>(spawner).bounds().max.y;
    ASSERT_NEAR(spawnerFeet, floorTop, 0.5f);
    wake();
    ASSERT_LT(stepUntil([&] { return barlings().size() == 4u; }, 100), 100);
    for (const Entity barling : barlings()) {
        EXPECT_NEAR(registry.get<RigidBody>(barling).bounds().max.y, floorTop, 0.5f) << "out on the floor";
    }
    steps(50);
    for (const Entity barling : barlings()) {
        const Bounds body = registry.get<RigidBody>(barling).bounds();
        EXPECT_NEAR(body.max.y, floorTop, 0.5f) << "still on it";
        EXPECT_TRUE(registry.has<OnGround>(barling));
        const uint8_t look = registry.get<Barling>(barling).variant;
        const float offsets[] = {-12.0f, -7.0f, 11.0f, 8.0f};
        EXPECT_NEAR(centreOf(body).x, releasePoint.x + offsets[look], 1.0f) << "where it came out";
    }
}

// The hit that bursts it destroys it in that very step; its hit particles
// still show, where it stood, the step after.
TEST_F(BarlingSpawnerTest, TheHitThatBurstsItShowsItsHitParticlesWhereItStood) {
    wake();
    stepUntilBeforeTheEnd(20);
    hit();
    const std::string log = test::capturedLog([&] {
        step();
        ASSERT_FALSE(registry.valid(spawner));
        step();
    });
    EXPECT_EQ(log, "");
    std::vector<Entity> particles;
    for (const Entity entity : registry.storageFor<AnimationComponent>().set().dense()) {
        if (registry.get<AnimationComponent>(entity).animation->name == "Hit Particles") {
            particles.push_back(entity);
        }
    }
    ASSERT_EQ(particles.size(), 1u);
    const RigidBody& body = registry.get<RigidBody>(particles[0]);
    EXPECT_NEAR(centreOf(body.bounds()).x, releasePoint.x, 0.5f);
    EXPECT_NEAR(centreOf(body.bounds()).y, releasePoint.y, 0.5f);
    EXPECT_TRUE(registry.has<TextureComponent>(particles[0]));
}

} // namespace
} // namespace zvz
