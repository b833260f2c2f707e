/*
 * Tests how the candidate search splits and runs its work. The tests cover the task plan for a
 * body count, serial and pooled runs giving the same contacts in the same order, and index lists
 * matching the tree's own queries entry for entry. They also cover pairs found once in overflow, a
 * body that climbs out of the root being met once, and the list stride widening as lists grow.
 * Crowd builds reproducible falling scenes that log every contact through a registry context.
 */
#include "physics/candidate-search.hpp"
#include "physics/exact-values.hpp"
#include "physics/on-collision.hpp"
#include "support/physics-bodies.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace zvz {
namespace {

using test::addBox;
using test::PhysicsScene;
using test::sameFloat;

TEST(CandidateSearch, TasksAsTheBodyCountAsks) {
    struct Case {
        size_t bodies;
        std::vector<CandidateTask> tasks;
    };
    // Below 30 bodies there are no tasks. At 30 there are two tasks of 15, and any remainder goes
    // to the last task, as 31 gives 15 and 16. 100 bodies give six tasks of 16, with the last one
    // taking 20.
    const std::vector<Case> cases{
        {0, {}},
        {29, {}},
        {30, {{0, 15}, {15, 15}}},
        {31, {{0, 15}, {15, 16}}},
        {100, {{0, 16}, {16, 16}, {32, 16}, {48, 16}, {64, 16}, {80, 20}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planCandidateTasks(c.bodies), c.tasks) << c.bodies << " bodies";
    }
    // From 300 bodies upward the plan has 20 tasks, and the last one ends at the body count.
    for (const size_t bodies : {300u, 301u, 3000u}) {
        const std::vector<CandidateTask> tasks = planCandidateTasks(bodies);
        ASSERT_EQ(tasks.size(), 20u);
        EXPECT_EQ(tasks.back().firstBody + tasks.back().bodyCount, bodies);
    }
}

TEST(CandidateSearch, TasksPlannedIntoAKeptListReplaceItsContents) {
    std::vector<CandidateTask> kept{{7, 7}, {14, 7}};
    // Planning into an existing list replaces its contents outright, down to empty for 0 bodies.
    for (const size_t bodies : {100u, 31u, 0u, 3000u}) {
        planCandidateTasks(bodies, kept);
        EXPECT_EQ(kept, planCandidateTasks(bodies)) << bodies << " bodies";
    }
}

// Every field must match, with floats compared through sameFloat.
bool sameContact(const Contact& a, const Contact& b) {
    return a.kind == b.kind && a.bodyA == b.bodyA && a.bodyB == b.bodyB &&
           sameFloat(a.normal.x, b.normal.x) && sameFloat(a.normal.y, b.normal.y) &&
           sameFloat(a.depth, b.depth) && sameFloat(a.velocityABefore.x, b.velocityABefore.x) &&
           sameFloat(a.velocityABefore.y, b.velocityABefore.y) &&
           sameFloat(a.velocityBBefore.x, b.velocityBBefore.x) &&
           sameFloat(a.velocityBBefore.y, b.velocityBBefore.y);
}

// Every contact the step hands to a callback, in the order handed.
struct ContactLog {
    static constexpr std::string_view typeName = "test.ContactLog";
    std::vector<Contact> contacts;
};

// Appends the contact to the registry's ContactLog context; the other arguments are ignored.
void logContact(Registry& registry, Entity, std::optional<Entity>, const Contact& contact, uint64_t, double) {
    registry.context<ContactLog>().contacts.push_back(contact);
}

// `bodies` boxes of 16 x 16, seeded at random in a band above a floor and
// falling onto it, so that many overlap; every seventh sits on the level's
// vertical centre line and every eleventh on its horizontal one, where the
// tree cannot hold them.
struct Crowd : PhysicsScene {
    // The level is at least 320 wide, or 8 per body when that is more, so 100 bodies get 800.
    explicit Crowd(size_t bodies, CandidateSearch::Threading threading)
        : PhysicsScene({std::max(320.0f, 8.0f * static_cast<float>(bodies)), 320}) {
        index->candidateSearch.threading = threading;
        registry.setContext(ContactLog{});
        test::addFloor(registry, 128);
        const Bounds level = world->levelBounds;
        // Seeded by the body count, so a serial crowd and a pooled crowd of the same size start
        // identical.
        std::mt19937 random(static_cast<uint32_t>(bodies));
        std::uniform_real_distribution<float> x(level.min.x + 8, level.max.x - 8);
        std::uniform_real_distribution<float> y(60, 121);
        for (size_t i = 0; i < bodies; ++i) {
            Vector2 at{x(random), y(random)};
            // Bodies with i % 7 == 3 go on x = 0 and those with i % 11 == 5 go on y = 0.
            if (i % 7 == 3) {
                at.x = 0;
            } else if (i % 11 == 5) {
                at.y = 0;
            }
            const Entity box = addBox(registry, at, {16, 16});
            *body(box).velocityY = 100;
            // Even bodies join the items group and odd ones the ground group.
            if (i % 2 == 0) {
                world->collisionGroups.add(box, "items");
            } else {
                world->collisionGroups.add(box, "ground");
            }
            registry.add(box, OnCollision{&logContact, 0});
        }
    }

    const std::vector<Contact>& contacts() { return registry.context<ContactLog>().contacts; }
};

TEST(CandidateSearch, SerialAndPooledSearchesGiveTheSameContactsInTheSameOrder) {
    // The counts straddle the 30-body threshold at which tasks begin.
    for (const size_t bodies : {29u, 30u, 31u, 100u, 300u}) {
        Crowd serial(bodies, CandidateSearch::Threading::callingThread);
        Crowd pooled(bodies, CandidateSearch::Threading::pool);
        for (int step = 0; step < 10; ++step) {
            serial.step();
            pooled.step();
        }
        EXPECT_FALSE(serial.index->tree.overflow.empty()) << "the crowd must reach the overflow list";
        const std::vector<Contact>& expected = serial.contacts();
        const std::vector<Contact>& actual = pooled.contacts();
        ASSERT_EQ(actual.size(), expected.size()) << bodies << " bodies";
        // More than ten contacts per body over ten steps, so the comparison covers a touching
        // crowd.
        EXPECT_GT(expected.size(), 10 * bodies) << "a crowd that touches";
        EXPECT_TRUE(std::ranges::any_of(expected, [](const Contact& c) { return c.isLevel(); }));
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_TRUE(sameContact(actual[i], expected[i])) << bodies << " bodies, contact " << i;
        }
    }
}

// The lists as the tree's own searches give them, without the search's indexes.
std::vector<Candidate> plainList(const Quadtree& tree, uint32_t item) {
    std::vector<Candidate> found;
    const Bounds& box = tree.items[item];
    const uint32_t held = tree.itemNodes[item];
    if (held != noNode) {
        for (uint32_t node = held; node != noNode; node = tree.nodes[node].parent) {
            tree.queryNode(item, box, node, found);
        }
        tree.queryDescendants(item, box, held, found);
    } else if (overlapsStrictly(box, tree.nodes[0].rect)) {
        tree.queryNode(item, box, 0, found);
        tree.queryDescendants(item, box, 0, found);
    }
    tree.queryOverflow(box, found);
    return found;
}

TEST(CandidateSearch, TheIndexesFindWhatTheTreeFindsInItsOrder) {
    Crowd crowd(600, CandidateSearch::Threading::pool);
    // Walls across the centre lines, wider than the index sorts.
    test::addBox(crowd.registry, {0, 0}, {crowd.world->levelBounds.max.x, 12}, true);
    test::addBox(crowd.registry, {0, 0}, {12, 300}, true);
    test::addBox(crowd.registry, {crowd.world->levelBounds.max.x / 2, 0}, {100, 100}, true);
    crowd.step();
    crowd.step();
    const Quadtree& tree = crowd.index->tree;
    // More overflow entries than one SortedBoxBlock holds, so the search must cross a block
    // boundary.
    ASSERT_GT(tree.overflow.size(), SortedBoxBlock::capacity) << "two blocks of overflow entries";
    ASSERT_GT(tree.nodes[0].itemCount, 20u);
    CandidateSearch& search = crowd.index->candidateSearch;
    search.run(tree);
    size_t total = 0;
    for (uint32_t item = 0; item < tree.ids.size(); ++item) {
        const std::vector<Candidate> expected = plainList(tree, item);
        const std::span<const Candidate> actual = search.candidates(search.list(item));
        ASSERT_EQ(actual.size(), expected.size()) << "item " << item;
        for (size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(actual[k].entity, expected[k].entity) << "item " << item;
            EXPECT_TRUE(sameFloat(actual[k].depth, expected[k].depth));
            EXPECT_TRUE(sameFloat(actual[k].normal.x, expected[k].normal.x));
            EXPECT_TRUE(sameFloat(actual[k].normal.y, expected[k].normal.y));
        }
        total += expected.size();
    }
    // More candidates than items overall, so the comparison covers lists with several entries.
    EXPECT_GT(total, tree.ids.size());
}

// `count` boxes all overlapping one another around `centre`.
std::vector<Entity> addCluster(Registry& registry, Vector2 centre, size_t count) {
    std::vector<Entity> cluster;
    for (size_t i = 0; i < count; ++i) {
        // Steps of 0.25 across 16-wide boxes: even 40 boxes span only 9.75, so every box overlaps
        // every other.
        cluster.push_back(addBox(registry, {centre.x + 0.25f * static_cast<float>(i), centre.y}, {16, 16}));
    }
    return cluster;
}

// Each unordered pair once, as (lower item, higher item), none of a body with itself.
void expectEveryPairOnce(const std::vector<Contact>& contacts, const std::vector<Entity>& cluster) {
    std::set<std::pair<uint32_t, uint32_t>> pairs;
    for (const Contact& contact : contacts) {
        ASSERT_NE(contact.bodyA, contact.bodyB);
        EXPECT_TRUE(pairs
                        .insert({std::min(contact.bodyA.value, contact.bodyB.value),
                                 std::max(contact.bodyA.value, contact.bodyB.value)})
                        .second);
    }
    // n(n-1)/2 distinct pairs; for 40 boxes, 780.
    EXPECT_EQ(pairs.size(), cluster.size() * (cluster.size() - 1) / 2);
}

TEST(CandidateSearch, APairInOverflowIsFoundOnceAndNoBodyMeetsItself) {
    for (const auto threading :
         {CandidateSearch::Threading::callingThread, CandidateSearch::Threading::pool}) {
        PhysicsScene scene;
        scene.index->candidateSearch.threading = threading;
        // On the centre of the level: every box crosses both centre lines.
        const std::vector<Entity> cluster = addCluster(scene.registry, {0, 0}, 40);
        const std::vector<Contact>& contacts =
            scene.index->update(QuadtreeUpdate::rebuildUnder(scene.world->levelBounds));
        // Every box crosses both centre lines, so all of them land in overflow.
        EXPECT_EQ(scene.index->tree.overflow.size(), cluster.size());
        expectEveryPairOnce(contacts, cluster);
        // The first contact is found as (cluster[0], cluster[1]), and that order is kept.
        EXPECT_EQ(contacts.front().bodyA, cluster[0]) << "the first order found is kept";
        EXPECT_EQ(contacts.front().bodyB, cluster[1]);
    }
}

TEST(CandidateSearch, ABodyThatClimbsOutOfTheRootIsMetOnce) {
    PhysicsScene scene;
    // Both in the lower right quadrant; the second then leaves the level
    // downwards while its old node still lists it.
    const Entity low = addBox(scene.registry, {100, 59.5f}, {16, 39});
    const Entity leaving = addBox(scene.registry, {100, 50}, {16, 20});
    scene.index->update(QuadtreeUpdate::rebuildUnder(scene.world->levelBounds));
    ASSERT_TRUE(scene.index->tree.overflow.empty());
    RigidBody& body = scene.body(leaving);
    *body.positionY = 80;
    body.updateBounds();
    const std::vector<Contact>& contacts = scene.index->update(QuadtreeUpdate::refresh());
    ASSERT_EQ(scene.index->tree.overflow.size(), 1u);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].bodyA, low);
    EXPECT_EQ(contacts[0].bodyB, leaving);
}

TEST(CandidateSearch, TheStrideWidensToTheCandidatesFound) {
    PhysicsScene scene;
    const size_t initialStride = scene.index->candidateSearch.stride();
    // Inside one quadrant, so the tree holds them and lists grow long.
    const std::vector<Entity> cluster = addCluster(scene.registry, {60, 40}, 24);
    const std::vector<Contact>& contacts =
        scene.index->update(QuadtreeUpdate::rebuildUnder(scene.world->levelBounds));
    expectEveryPairOnce(contacts, cluster);
    EXPECT_GT(scene.index->candidateSearch.stride(), initialStride);
    // The buffer stays within 2n² entries, 1152 for 24 boxes.
    EXPECT_LE(scene.index->candidateSearch.bufferLength(), cluster.size() * 2 * cluster.size());
}

} // namespace
} // namespace zvz
