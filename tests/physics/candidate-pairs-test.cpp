/*
 * Tests the search for body pairs that may touch. CandidatePairs builds pairs from reach boxes and
 * contact roles, and the tests check it against a brute-force search over random scenes. They also
 * check covers, which tells whether a box stays within an item's reach, and reachOf, which must
 * cover the box after every substep of a motion. The later tests compare the index's
 * CandidateSearch lists with a plain tree walk filtered by role and self. These comparisons run
 * over random scenes with rebuilds and refreshes, both threading modes, a rebuild done by the
 * index itself, and buffers left behind by an earlier walk.
 */
#include "physics/candidate-pairs.hpp"
#include "physics/candidate-search.hpp"
#include "physics/exact-values.hpp"
#include "support/physics-bodies.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace zvz {
namespace {

using test::addBox;
using test::inf;
using test::nan;
using test::PhysicsScene;
using test::sameFloat;

// Each partner relation is stored as (lower, higher), so a pair listed from both ends counts once;
// an item must never list itself.
std::set<std::pair<uint32_t, uint32_t>> pairsOf(const CandidatePairs& pairs) {
    std::set<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t item = 0; item < pairs.itemCount(); ++item) {
        for (const uint32_t other : pairs.partners(item)) {
            EXPECT_NE(other, item);
            found.insert({std::min(item, other), std::max(item, other)});
        }
    }
    return found;
}

TEST(CandidatePairs, FindsExactlyThePairsWhoseReachesOverlapStrictlyAndWhoseRolesCanMeet) {
    // Each seed varies the spread. Even seeds give small boxes and odd seeds wide ones, a seed
    // divisible by 3 squashes the vertical positions, and heights are a fifth of a size draw.
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> at(-200, 200);
        std::uniform_real_distribution<float> size(0, seed % 2 == 0 ? 40 : 400); // wide or tall spreads
        std::vector<Bounds> reaches;
        for (int i = 0; i < 150; ++i) {
            const Vector2 min{at(random), at(random) * (seed % 3 == 0 ? 0.1f : 1.0f)};
            reaches.push_back({min, {min.x + size(random), min.y + size(random) * 0.2f}});
        }
        // Edge cases follow the random boxes: an infinite box, a NaN box, an empty box, a
        // duplicate, and two boxes sharing the edge x = -5.
        reaches.push_back({{-inf, -inf}, {inf, inf}});
        reaches.push_back({{nan, 0}, {10, 10}});
        reaches.push_back({{0, 0}, {0, 0}});       // empty: overlaps nothing
        reaches.push_back(reaches.front());        // the same box twice
        reaches.push_back({{-10, -10}, {-5, -5}}); // touching the next one only
        reaches.push_back({{-5, -10}, {0, -5}});
        std::vector<ContactRole> roles;
        // A draw of 0 gives none and 1 gives fixed, while 2 to 5 give moving, so about two thirds
        // of the bodies move.
        std::uniform_int_distribution<int> role(0, 5);
        for (size_t i = 0; i < reaches.size(); ++i) {
            const int r = role(random);
            roles.push_back(r == 0 ? ContactRole::none : r == 1 ? ContactRole::fixed : ContactRole::moving);
        }
        CandidatePairs pairs;
        pairs.build(reaches, roles);

        // Brute force over every a < b pair: the expected set is each pair whose roles can meet
        // and whose reaches overlap strictly.
        std::set<std::pair<uint32_t, uint32_t>> expected;
        for (uint32_t a = 0; a < reaches.size(); ++a) {
            for (uint32_t b = a + 1; b < reaches.size(); ++b) {
                if (CandidatePairs::canMeet(roles[a], roles[b]) && overlapsStrictly(reaches[a], reaches[b])) {
                    expected.insert({a, b});
                }
            }
        }
        EXPECT_EQ(pairsOf(pairs), expected) << "seed " << seed;
        EXPECT_TRUE(pairs.validate());
        // Equal to the set's size, so build stores no pair twice.
        EXPECT_EQ(pairs.pairCount(), expected.size());
    }
}

TEST(CandidatePairs, CoversBoxesWithinTheReachAndBoxesWithANaN) {
    CandidatePairs pairs;
    pairs.build(std::vector<Bounds>{{{0, 0}, {10, 10}}, {{0, 0}, {10, 10}}},
                std::vector<ContactRole>{ContactRole::moving, ContactRole::none});
    EXPECT_TRUE(pairs.covers(1, {{-50, 0}, {1, 1}})) << "a body in no contact needs no reach";
    struct Case {
        Bounds box;
        bool covered;
    };
    // For item 0, whose reach is (0,0)-(10,10), the boundary is inclusive. A box poking past any
    // side by even half a pixel is not covered. A NaN coordinate counts as covered, while an
    // infinite one does not.
    const std::vector<Case> cases{
        {{{0, 0}, {10, 10}}, true},    {{{1, 1}, {9, 9}}, true},   {{{-0.5f, 0}, {9, 9}}, false},
        {{{1, 1}, {9, 10.5f}}, false}, {{{nan, 1}, {2, 2}}, true}, {{{-inf, 1}, {2, 2}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pairs.covers(0, c.box), c.covered) << c.box.min.x << " " << c.box.max.y;
    }
}

TEST(CandidatePairs, AReachHoldsEveryBoxTheMotionLeadsTo) {
    struct Case {
        BodyMotion motion;
        float substepLength;
        int substeps;
    };
    // Each case runs one motion over a number of substeps; the last case has a substep length of
    // 0, so the box never moves but is still checked each substep.
    const std::vector<Case> cases{
        {{{0, 0}, {0, 0}, 0, 0}, 0.00125f, 7},
        {{{120, -40}, {0, 313.92f}, 0, 0}, 0.00125f, 7},
        {{{-3000, 5000}, {-900, -7000}, 0, 0}, 0.00125f, 7},
        {{{0, 0}, {0, 0}, 30, 0}, 0.00125f, 7},
        {{{10, 0}, {0, 0}, -2, 400}, 0.00125f, 3},
        {{{10, 10}, {5, 5}, 0, 0}, 0.0f, 7},
    };
    for (const Case& c : cases) {
        // A 20 x 10 rectangle centred on (5, 7) moving as the substeps move it.
        Vector2 position{5, 7};
        Vector2 velocity = c.motion.velocity;
        float rotation = 0.3f;
        float spin = c.motion.spin;
        // The bounding box of the 20 x 10 rectangle turned by `angle`: half extents of
        // 10|cos|+5|sin| by 10|sin|+5|cos|, which at angle 0 are 10 by 5.
        const auto boxAt = [](Vector2 centre, float angle) {
            const float halfWidth = 10 * std::fabs(std::cos(angle)) + 5 * std::fabs(std::sin(angle));
            const float halfHeight = 10 * std::fabs(std::sin(angle)) + 5 * std::fabs(std::cos(angle));
            return Bounds{{centre.x - halfWidth, centre.y - halfHeight},
                          {centre.x + halfWidth, centre.y + halfHeight}};
        };
        CandidatePairs pairs;
        pairs.build(
            std::vector<Bounds>{reachOf(boxAt(position, rotation), c.motion, c.substepLength, c.substeps)},
            std::vector<ContactRole>{ContactRole::moving});
        // Velocity and spin are updated before position and rotation in each substep, and the
        // reach must hold the box after every one of them.
        for (int s = 0; s < c.substeps; ++s) {
            velocity.x += c.motion.acceleration.x * c.substepLength;
            velocity.y += c.motion.acceleration.y * c.substepLength;
            position.x += velocity.x * c.substepLength;
            position.y += velocity.y * c.substepLength;
            spin += c.motion.spinUp * c.substepLength;
            rotation += spin * c.substepLength;
            EXPECT_TRUE(pairs.covers(0, boxAt(position, rotation))) << "substep " << s;
        }
    }
}

// Maps a body definition to its role the way these tests expect: a body that does not collide has
// none, a static one is fixed, and any other is moving.
ContactRole roleOf(Registry& registry, Entity entity) {
    const BodyDef& definition = registry.get<RigidBody>(entity).definition;
    return !definition.collides  ? ContactRole::none
           : definition.isStatic ? ContactRole::fixed
                                 : ContactRole::moving;
}

// The lists of `search` are those the tree walk gives, entry for entry, less
// the candidates that cannot make a contact with their body (itself among
// them), and so is where each list's overflow part begins.
void expectSameLists(Registry& registry, const Quadtree& tree, const CandidateSearch& search,
                     const std::string& where) {
    // The reference walk always runs on the calling thread.
    CandidateSearch walk;
    walk.threading = CandidateSearch::Threading::callingThread;
    walk.run(tree);
    ASSERT_EQ(search.listCount(), walk.listCount()) << where;
    for (uint32_t item = 0; item < walk.listCount(); ++item) {
        const CandidateList& expectedList = walk.list(item);
        const CandidateList& actualList = search.list(item);
        const ContactRole role = roleOf(registry, tree.ids[item]);
        std::vector<Candidate> expected;
        size_t expectedOverflowBegin = 0;
        // `position` indexes the walk's whole buffer. Kept entries that fall before the walk's
        // overflowBegin give the expected overflow offset. For example, with five entries,
        // overflow starting at the third, and the body itself first, the offset is 1.
        size_t position = expectedList.begin;
        for (const Candidate& candidate : walk.candidates(expectedList)) {
            if (candidate.entity != tree.ids[item] &&
                CandidatePairs::canMeet(role, roleOf(registry, candidate.entity))) {
                expected.push_back(candidate);
                expectedOverflowBegin += position < expectedList.overflowBegin;
            }
            ++position;
        }
        const std::span<const Candidate> actual = search.candidates(actualList);
        ASSERT_EQ(actual.size(), expected.size()) << where << ", item " << item;
        EXPECT_EQ(actualList.overflowBegin - actualList.begin, expectedOverflowBegin)
            << where << ", item " << item;
        for (size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(actual[k].entity, expected[k].entity) << where << ", item " << item << ", entry " << k;
            EXPECT_TRUE(sameFloat(actual[k].depth, expected[k].depth));
            EXPECT_TRUE(sameFloat(actual[k].normal.x, expected[k].normal.x));
            EXPECT_TRUE(sameFloat(actual[k].normal.y, expected[k].normal.y));
        }
    }
}

// Boxes of many sizes crowding a small level, many across its centre lines,
// moved between substeps by small drifts and by jumps that carry them out of
// their nodes, out of the root and beyond their reaches.
TEST(CandidatePairs, TheSearchAmongPairsGivesTheTreeWalksListsOnRandomScenes) {
    // Counted over all seeds so the test can fail if the random scenes never reach the overflow
    // list or never move an item to another node.
    size_t overflowSeen = 0;
    size_t climbsSeen = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        for (const auto threading :
             {CandidateSearch::Threading::callingThread, CandidateSearch::Threading::pool}) {
            PhysicsScene scene({320, 320});
            SpatialIndex& index = *scene.index;
            index.candidateSearch.threading = threading;
            index.substepLength = 0.00125f;
            std::mt19937 random(seed);
            std::uniform_real_distribution<float> at(-170, 170);
            // Seeds divisible by 4 allow boxes up to 90 wide; the others allow up to 30.
            std::uniform_real_distribution<float> size(2, seed % 4 == 0 ? 90 : 30);
            std::uniform_real_distribution<float> drift(-3, 3);
            std::uniform_real_distribution<float> speed(-400, 400);
            std::bernoulli_distribution sometimes(0.05);
            std::vector<Entity> bodies;
            const size_t count = 40 + 30 * seed;
            for (size_t i = 0; i < count; ++i) {
                Vector2 centre{at(random), at(random)};
                // Every ninth body sits on the vertical centre line, every thirteenth on y = 80,
                // every seventeenth is static and every eleventh does not collide.
                if (i % 9 == 0) {
                    centre.x = 0;
                } else if (i % 13 == 0) {
                    centre.y = 80; // a centre line of the upper quadrants' children
                }
                const Entity body = addBox(scene.registry, centre, {size(random), size(random)}, i % 17 == 0);
                if (i % 11 == 0) {
                    scene.body(body).definition.collides = false;
                }
                *scene.body(body).velocityX = speed(random);
                *scene.body(body).velocityY = speed(random);
                bodies.push_back(body);
            }
            for (int rebuild = 0; rebuild < 3; ++rebuild) {
                for (int substep = 0; substep < 8; ++substep) {
                    for (const Entity entity : bodies) {
                        RigidBody& body = scene.body(entity);
                        *body.positionX += *body.velocityX * index.substepLength;
                        *body.positionY += *body.velocityY * index.substepLength;
                        // About 5% of the time a body jumps up to 60 on each axis, far enough to
                        // leave its node or the root; otherwise it drifts up to 0.6 in x.
                        if (sometimes(random)) {
                            *body.positionX += 20 * drift(random);
                            *body.positionY += 20 * drift(random);
                        } else {
                            *body.positionX += drift(random) * 0.2f;
                        }
                        // The bounds must be refreshed before the index update reads them.
                        body.updateBounds();
                    }
                    // A copy of each item's node before the update, used to count items that moved
                    // to another node; substep 0 is skipped because a rebuild places every item
                    // anew.
                    const std::vector<uint32_t> before = index.tree.itemNodes;
                    // The first substep of each round rebuilds the tree under the level bounds,
                    // and the rest only refresh it.
                    index.update(substep == 0 ? QuadtreeUpdate::rebuildUnder(scene.world->levelBounds)
                                              : QuadtreeUpdate::refresh());
                    for (size_t item = 0; substep != 0 && item < before.size(); ++item) {
                        climbsSeen += before[item] != index.tree.itemNodes[item];
                    }
                    overflowSeen += index.tree.overflow.size();
                    ASSERT_TRUE(index.tree.validate());
                    ASSERT_TRUE(index.candidatePairs.validate());
                    expectSameLists(scene.registry, index.tree, index.candidateSearch,
                                    "seed " + std::to_string(seed) + ", rebuild " + std::to_string(rebuild) +
                                        ", substep " + std::to_string(substep));
                    // An ASSERT inside expectSameLists leaves only the helper, so the nested loops
                    // are left here to stop checking a broken state.
                    if (testing::Test::HasFatalFailure()) {
                        return;
                    }
                }
            }
        }
    }
    EXPECT_GT(overflowSeen, 0u);
    EXPECT_GT(climbsSeen, 0u);
}

// The three new boxes sit at x = 60, 64 and 68, each 16 wide, so they overlap pairwise and give
// exactly 3 contacts once the tree is rebuilt over its own root rectangle and refreshed.
TEST(CandidatePairs, ARefreshAfterARebuildOfItsOwnFindsThePairsOfTheNewTree) {
    PhysicsScene scene({320, 320});
    SpatialIndex& index = *scene.index;
    std::vector<Entity> bodies;
    for (int i = 0; i < 6; ++i) {
        bodies.push_back(addBox(scene.registry, {-100.0f + 40 * static_cast<float>(i), -100}, {16, 16}));
    }
    index.update(QuadtreeUpdate::rebuildUnder(scene.world->levelBounds));
    // As many bodies, in other places and overlapping, and on the centre
    // lines; the tree is rebuilt as the end of a step rebuilds it.
    for (int i = 0; i < 3; ++i) {
        scene.world->removeEntity(bodies[i]);
        addBox(scene.registry, {60 + 4 * static_cast<float>(i), 0}, {16, 16});
    }
    index.rebuildTree(index.tree.nodes[0].rect);
    const std::vector<Contact>& contacts = index.update(QuadtreeUpdate::refresh());
    expectSameLists(scene.registry, index.tree, index.candidateSearch, "after the rebuild");
    EXPECT_EQ(contacts.size(), 3u);
}

// The search among pairs leaves the lists of bodies without partners alone
// from one substep to the next, so a walk over every body in between (which
// lists the two overlapping walls, a pair that cannot meet) must not leave
// its lists behind.
TEST(CandidatePairs, TheSearchAfterATreeWalkOnTheSameBuffersGivesTheWalksLists) {
    // Two overlapping static walls, a pair that cannot meet, and two overlapping moving boxes.
    PhysicsScene scene({320, 320});
    SpatialIndex& index = *scene.index;
    addBox(scene.registry, {-60, -60}, {40, 40}, true);
    addBox(scene.registry, {-50, -60}, {40, 40}, true);
    addBox(scene.registry, {60, 60}, {16, 16});
    addBox(scene.registry, {66, 60}, {16, 16});
    index.update(QuadtreeUpdate::rebuildUnder(scene.world->levelBounds));
    // A direct walk over the same buffers lists the walls as partners of each other.
    index.candidateSearch.run(index.tree);
    ASSERT_EQ(index.candidateSearch.candidates(index.candidateSearch.list(0)).size(), 1u) << "the walls meet";
    // The refresh must clear item 0's list even though the search among pairs has no pair for the
    // walls.
    index.update(QuadtreeUpdate::refresh());
    expectSameLists(scene.registry, index.tree, index.candidateSearch, "after the walk");
    EXPECT_TRUE(index.candidateSearch.candidates(index.candidateSearch.list(0)).empty());
    EXPECT_EQ(index.candidateSearch.candidates(index.candidateSearch.list(2)).size(), 1u);
}

} // namespace
} // namespace zvz
