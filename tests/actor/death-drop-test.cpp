/*
 * Tests chooseWeightedIndex and spawnDeathDrops. Weighted choice splits the weights' sum into
 * consecutive intervals, a point on a boundary going to the later weight, and an empty list, a
 * non-finite sum or a broken drop panics with exit code 3. A dying entity that has a body, in a
 * registry that has BodyHooks, gets one drop request at its body's centre and loses its DeathDrop.
 * A local worldStep shows the request becoming an item one step after the owner starts dying.
 */
#include "actor/death-drop.hpp"
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "support/behaviour-world.hpp"

#include <array>
#include <cmath>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <limits>

namespace zvz {
namespace {

using test::DropRequest;
using test::FakeBody;

// Stand-ins for the scene module's templates: only their addresses matter.
const std::array<int, 3> templateData{};
const DropTemplate smallGem{&templateData[0]};
const DropTemplate blueberry{&templateData[1]};
const DropTemplate raspberry{&templateData[2]};
const std::array<DropTemplate, 3> kletTemplates{smallGem, blueberry, raspberry};
// The weights sum to 32: r in [0, 30/32) picks the first template, [30/32, 31/32) the second and
// [31/32, 1) the third.
const std::array<float, 3> kletWeights{30, 1, 1};

TEST(WeightedChoice, APointOnABoundaryGoesToTheLaterWeight) {
    struct Case {
        std::vector<float> weights;
        float r;
        size_t index;
    };
    // The largest float below 1, the top of the range nextUnitFloat may return.
    const float justBelowOne = 1.0f - 0x1p-24f;
    // All-zero weights fall back on index 0. In {0, 1, 0, 1} the zero weights have empty
    // intervals, so 0.0 goes to index 1 and the boundary point 0.5 skips index 2 and goes to 3.
    const Case cases[] = {
        {{30, 1, 1}, 0.0f, 0},
        {{30, 1, 1}, 29.0f / 32, 0},
        {{30, 1, 1}, std::nextafter(30.0f / 32, 0.0f), 0},
        {{30, 1, 1}, 30.0f / 32, 1},
        {{30, 1, 1}, std::nextafter(31.0f / 32, 0.0f), 1},
        {{30, 1, 1}, 31.0f / 32, 2},
        {{30, 1, 1}, justBelowOne, 2},
        {{0, 0, 0}, 0.5f, 0},
        {{0, 0, 0}, justBelowOne, 0},
        {{0, 1, 0, 1}, 0.0f, 1},
        {{0, 1, 0, 1}, 0.5f, 3},
        {{0, 1, 0, 1}, justBelowOne, 3},
        {{5}, justBelowOne, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseWeightedIndex(c.weights, c.r), c.index) << fmt::format("{} r={}", c.weights, c.r);
    }
}

TEST(WeightedChoiceDeathTest, NoWeightsOrASumThatIsNotFiniteIsFatal) {
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> broken = {{}, {infinity}, {1, infinity}, {std::nanf(""), 1}};
    for (const std::vector<float>& weights : broken) {
        EXPECT_EXIT(chooseWeightedIndex(weights, 0.5f), testing::ExitedWithCode(3),
                    "panic: reached unreachable code")
            << fmt::format("{}", weights);
    }
    // A point of 0 still panics with an infinite sum, so the sum is rejected whatever r selects.
    EXPECT_EXIT(chooseWeightedIndex(std::vector<float>{infinity}, 0.0f), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

class DeathDropTest : public testing::Test {
  protected:
    test::BehaviourWorld world;
    Registry& registry = world.registry;

    // Test 650 removes this context to show that without it nothing drops.
    DeathDropTest() { registry.setContext(test::fakeBodyHooks()); }

    // By default the entity is dying and has a FakeBody centred at (12, 25.5); the flags leave out
    // either part.
    Entity droppingEntity(DeathDrop drop, bool dying = true, bool body = true) {
        const Entity entity = registry.createWithComponent(drop);
        if (body) {
            registry.add(entity, FakeBody{{12, 25.5f}, {}});
        }
        if (dying) {
            registry.add(entity, DeathComponent{});
        }
        return entity;
    }
    std::vector<DropRequest> requests() { return test::dropRequests(registry); }
};

TEST_F(DeathDropTest, ADyingEntityWithABodyAsksOnceForItsDropAtItsBodysCentre) {
    const Entity entity = droppingEntity(DeathDrop::ofSingle(blueberry));
    spawnDeathDrops(registry);
    const std::vector<DropRequest> made = requests();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].dropped, blueberry);
    EXPECT_EQ(made[0].position.x, 12.0f);
    EXPECT_EQ(made[0].position.y, 25.5f);
    // A death drop requests no scale and no barling.
    EXPECT_EQ(made[0].scale.x, 0.0f);
    EXPECT_EQ(made[0].scale.y, 0.0f);
    EXPECT_FALSE(made[0].barling.has_value());
    EXPECT_EQ(made[0].id.toString()[14], '4');
    // Removing the DeathDrop is what keeps the second call from asking again.
    EXPECT_FALSE(registry.has<DeathDrop>(entity));
    spawnDeathDrops(registry);
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(DeathDropTest, NoDropWithoutDyingOrWithoutABody) {
    const Entity alive = droppingEntity(DeathDrop::ofSingle(smallGem), false, true);
    const Entity bodiless = droppingEntity(DeathDrop::ofSingle(smallGem), true, false);
    const Entity destroyed = droppingEntity(DeathDrop::ofSingle(smallGem));
    // A destroyed entity asks for nothing; the other two keep their DeathDrop, so they can still
    // drop once they die or get a body.
    destroyEntity(registry, destroyed);
    spawnDeathDrops(registry);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(registry.has<DeathDrop>(alive));
    EXPECT_TRUE(registry.has<DeathDrop>(bodiless));
}

TEST_F(DeathDropTest, WithoutAPhysicsWorldNothingDrops) {
    registry.removeContext<BodyHooks>();
    const Entity entity = droppingEntity(DeathDrop::ofSingle(smallGem));
    spawnDeathDrops(registry);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(registry.has<DeathDrop>(entity));
}

TEST_F(DeathDropTest, AWeightedDropDrawsFromTheRandomSource) {
    std::seed_seq seed{7, 11, 13};
    RandomGenerator generator(seed);
    RandomSource twin{generator};
    registry.removeContext<RandomSource>();
    // The test relies on twin yielding the same floats as the registry's source, one draw per
    // weighted drop, so each request can be predicted.
    registry.setContext(RandomSource{generator});
    for (int i = 0; i < 40; ++i) {
        droppingEntity(DeathDrop::ofWeighted(kletTemplates, kletWeights));
        spawnDeathDrops(registry);
        const float r = twin.nextUnitFloat();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        EXPECT_EQ(requests().back().dropped, kletTemplates[chooseWeightedIndex(kletWeights, r)]) << i;
    }
}

TEST_F(DeathDropTest, MoreThanAHundredDropsInOneStepAllDropOnceInViewOrder) {
    std::vector<Entity> entities;
    for (int i = 0; i < 150; ++i) {
        entities.push_back(droppingEntity(DeathDrop::ofSingle(smallGem)));
        // Each centre's x records the entity's creation index, so the order of the requests can be
        // read back.
        registry.get<FakeBody>(entities.back()).centre = {float(i), 0};
    }
    spawnDeathDrops(registry);
    const std::vector<DropRequest> made = requests();
    ASSERT_EQ(made.size(), 150u);
    for (size_t i = 0; i < made.size(); ++i) {
        // The view walks its driving storage from the last entity to the first.
        EXPECT_EQ(made[i].position.x, float(149 - i)) << i;
    }
    // Every one of the 150 lost its DeathDrop in the single call.
    EXPECT_EQ(registry.storageFor<DeathDrop>().set().size(), 0u);
}

// One world step, as far as drops go: requests made by earlier steps are
// carried out first; then the damage pass starts the dying, the drops are
// requested and the dead removed.
void worldStep(Registry& registry, double now) {
    // Runs before this step's deaths, so a request made in this step waits for the next one.
    test::carryOutDropRequests(registry);
    for (const Entity entity : registry.view<HealthComponent, FakeBody>()) {
        HealthComponent& health = registry.get<HealthComponent>(entity);
        // The dying starts only once: an entity already carrying DeathComponent is not added to
        // again.
        if (health.pendingDamage >= health.health && !registry.has<DeathComponent>(entity)) {
            health.health = 0;
            registry.add(entity, DeathComponent{});
        }
    }
    spawnDeathDrops(registry);
    removeDeadEntities(registry, now);
}

TEST_F(DeathDropTest, TheDropComesIntoTheWorldOneStepAfterItsOwnerStartsDying) {
    const Entity klet = droppingEntity(DeathDrop::ofSingle(raspberry), false);
    registry.add(klet, HealthComponent{.health = 2, .pendingDamage = 2});
    worldStep(registry, 0.01);
    // The owner is removed in the same step that requested its drop; the request outlives it, and
    // the item does not exist yet.
    EXPECT_FALSE(registry.valid(klet));
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(registry.storageFor<test::DroppedItem>().set().size(), 0u);
    worldStep(registry, 0.02);
    // The second step's carrying out empties the request list and creates the one item with the
    // raspberry template.
    EXPECT_TRUE(requests().empty());
    ASSERT_EQ(registry.storageFor<test::DroppedItem>().set().size(), 1u);
    const Entity item = registry.storageFor<test::DroppedItem>().set().dense()[0];
    EXPECT_EQ(registry.get<test::DroppedItem>(item).dropped, raspberry);
}

TEST(DeathDropDeathTest, BrokenDropsAreFatal) {
    const std::array<DropTemplate, 1> tooFew{smallGem};
    // Every point falls in the second weight.
    const std::array<float, 2> secondOnly{0, 1};
    struct Case {
        const char* name;
        DeathDrop drop;
    };
    const Case cases[] = {
        {"fewer templates than weights", DeathDrop::ofWeighted(tooFew, secondOnly)},
        {"no weights", DeathDrop::ofWeighted(kletTemplates, {})},
    };
    for (const Case& c : cases) {
        // A fresh world per case, since each EXPECT_EXIT runs the panicking call in its own
        // exiting process.
        test::BehaviourWorld world;
        world.registry.setContext(test::fakeBodyHooks());
        const Entity entity = world.registry.createWithComponent(c.drop);
        world.registry.add(entity, FakeBody{});
        world.registry.add(entity, DeathComponent{});
        EXPECT_EXIT(spawnDeathDrops(world.registry), testing::ExitedWithCode(3),
                    "panic: reached unreachable code")
            << c.name;
    }
}

} // namespace
} // namespace zvz
