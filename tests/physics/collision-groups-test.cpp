/*
 * Checks the collision group registry. Entities join named groups with add, group pairs are linked
 * with addPair, and members leave with leave or removeEverywhere. canCollide answers for any two
 * entities. Each test starts from a fresh default set, changes it, checks the answers and then
 * checks that validate() still passes. CollisionMasks copies the answers for a chosen list of
 * entities through take, and must take again to see later changes to the groups. Bad calls are
 * checked by the exact text they log.
 */
#include "physics/collision-groups.hpp"
#include "support/captured-log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::capturedLog;
using testing::ElementsAre;
using testing::IsEmpty;

// Gives every test its own registry with the default groups and pairs, so no test sees another's
// members.
CollisionGroups defaultGroups() {
    CollisionGroups groups;
    groups.addDefaultGroupsAndPairs();
    return groups;
}

// The matrix in the next test reads its rows and columns from defaultCollisionGroups in this same
// creation order.
TEST(CollisionGroups, GroupsInCreationOrder) {
    EXPECT_THAT(defaultGroups().groupNames(),
                ElementsAre("player", "playerMist", "ground", "monsters", "bosses", "items", "devices",
                            "environment", "onlyCollidesWithGround", "onlyCollidesWithBosses",
                            "onlyCollidesWithMonsters", "onlyCollidesWithPlayer"));
}

// The matrix is symmetric and its diagonal is empty, so members of one group never collide with
// each other. For example, ground's own cell at row 2, column 2 is '.'. Both canCollide(a, b) and
// canCollide(b, a) are checked against the same cell.
TEST(CollisionGroups, WhichGroupsCollideWhicheverJoinsFirst) {
    // Row and column in group creation order; X: members of the two groups collide.
    const std::array<std::string_view, 12> expected{
        "..X...XX...X", // player
        "..X...X.....", // playerMist
        "XX.XXXXXX...", // ground
        "..X...X...X.", // monsters
        "..X...X..X..", // bosses
        "..X...X.....", // items
        "XXXXXX......", // devices
        "X.X.........", // environment
        "..X.........", // onlyCollidesWithGround
        "....X.......", // onlyCollidesWithBosses
        "...X........", // onlyCollidesWithMonsters
        "X...........", // onlyCollidesWithPlayer
    };
    CollisionGroups groups = defaultGroups();
    // The second pass adds b before a, so an answer that depended on which member joined first
    // would fail in one of the passes.
    for (const bool joinsSecond : {false, true}) {
        for (size_t i = 0; i < 12; ++i) {
            for (size_t j = 0; j < 12; ++j) {
                // Each pass and cell gets fresh entities. The first pass uses 1000 + 12i + j (1000
                // to 1143) and the second uses 2000 to 2143, with b always 100000 higher. For
                // example, i = 2 and j = 3 on the second pass gives a = 2027 and b = 102027.
                const Entity a{static_cast<uint32_t>(1000 * (joinsSecond + 1) + 12 * i + j)};
                const Entity b{a.value + 100000};
                if (joinsSecond) {
                    groups.add(b, defaultCollisionGroups[j]);
                    groups.add(a, defaultCollisionGroups[i]);
                } else {
                    groups.add(a, defaultCollisionGroups[i]);
                    groups.add(b, defaultCollisionGroups[j]);
                }
                const bool collide = expected[i][j] == 'X';
                EXPECT_EQ(groups.canCollide(a, b), collide)
                    << defaultCollisionGroups[i] << " " << defaultCollisionGroups[j];
                EXPECT_EQ(groups.canCollide(b, a), collide)
                    << defaultCollisionGroups[j] << " " << defaultCollisionGroups[i];
            }
        }
    }
    // By now 576 entities have joined groups across the two passes, and the bookkeeping must still
    // validate.
    EXPECT_TRUE(groups.validate());
    // Entities 1 and 2 never joined any group, so they collide with nothing.
    EXPECT_FALSE(groups.canCollide(Entity{1}, Entity{2})) << "entities in no group";
}

// Row "monsters" gives ground, devices and onlyCollidesWithMonsters, and row
// "onlyCollidesWithBosses" adds bosses. The entity in both collides with the union of these, and
// still not with player or items.
TEST(CollisionGroups, MemberOfTwoGroupsCollidesWithTheSecondGroupsOfBoth) {
    CollisionGroups groups = defaultGroups();
    const Entity both{1};
    groups.add(both, "monsters");
    groups.add(both, "onlyCollidesWithBosses");
    const std::vector<std::pair<std::string_view, bool>> others{
        {"ground", true},  {"devices", true}, {"bosses", true}, {"onlyCollidesWithMonsters", true},
        {"player", false}, {"items", false},
    };
    // Each other group gets its own entity, starting at 10, so each answer depends on one group
    // only.
    uint32_t other = 10;
    for (const auto& [group, collides] : others) {
        groups.add(Entity{other}, group);
        EXPECT_EQ(groups.canCollide(both, Entity{other}), collides) << group;
        ++other;
    }
    EXPECT_TRUE(groups.validate());
}

// The masks answer every pair as the groups do: members of several groups,
// one that left "devices", an older handle of the same index still in a
// group, an entity in no group, and entities outside the masked set.
TEST(CollisionGroups, MasksAnswerAsTheGroupsDo) {
    CollisionGroups groups = defaultGroups();
    // Entity::make takes index then version, as the warning text in a later test shows. stone and
    // staleStone share index 2 with versions 3 and 1.
    const Entity player = Entity::make(1, 0);
    const Entity stone = Entity::make(2, 3);
    const Entity staleStone = Entity::make(2, 1);
    const Entity door = Entity::make(3, 0);
    const Entity monster = Entity::make(4, 0);
    const Entity wall = Entity::make(5, 0);
    const Entity loner = Entity::make(6, 0);
    // outside joins ground but is left out of the masked list, so the masks must still give the
    // same answer for it as the groups do.
    const Entity outside = Entity::make(9, 0);
    groups.add(player, "player");
    groups.add(stone, "ground");
    groups.add(staleStone, "devices");
    groups.add(door, "devices");
    groups.add(door, "onlyCollidesWithGround");
    groups.leave(door, "devices");
    groups.add(monster, "monsters");
    groups.add(monster, "onlyCollidesWithBosses");
    groups.add(wall, "onlyCollidesWithMonsters");
    groups.add(outside, "ground");
    // loner is masked while in no group. staleStone and outside are asked about but not masked.
    const std::vector<Entity> masked{player, stone, door, monster, wall, loner};
    const std::vector<Entity> asked{player, stone, staleStone, door, monster, wall, loner, outside};
    CollisionMasks masks;
    masks.take(groups, masked);
    for (const Entity a : asked) {
        for (const Entity b : asked) {
            // All 64 ordered pairs of the 8 asked entities must agree, including each entity
            // paired with itself.
            EXPECT_EQ(masks.canCollide(a, b), groups.canCollide(a, b)) << a.value << " " << b.value;
        }
    }
    EXPECT_TRUE(masks.canCollide(player, stone));
    EXPECT_TRUE(masks.canCollide(monster, wall));
    EXPECT_FALSE(masks.canCollide(door, stone)) << "leaving devices drops every link";
    // staleStone is in devices, which player collides with. The answer must come from that
    // handle's own membership, not from stone's entry under the same index.
    EXPECT_TRUE(masks.canCollide(player, staleStone)) << "the older handle, looked up in the groups";

    // The masks keep their old answer for loner until take is called again.
    groups.add(loner, "items");
    masks.take(groups, masked);
    EXPECT_TRUE(masks.canCollide(loner, stone)) << "a change to the groups is taken again";
}

TEST(CollisionGroups, AddingTwiceWarnsOnceAndKeepsOneOfEach) {
    CollisionGroups groups = defaultGroups();
    const Entity player = Entity::make(5, 2);
    groups.add(player, "player");
    // A repeated add logs one warning, printing the entity as index 5 and version 2.
    EXPECT_EQ(capturedLog([&] { groups.add(player, "player"); }),
              "warning: Entity .{ .index = 5, .version = 2 } already added to group: player\n");
    // The player's links are listed once each, in creation order, matching the player row of the
    // matrix.
    EXPECT_THAT(groups.linkedGroups(player),
                ElementsAre("ground", "devices", "environment", "onlyCollidesWithPlayer"));
    EXPECT_TRUE(groups.validate());
}

TEST(CollisionGroups, ReportsMissingAndRepeatedGroups) {
    CollisionGroups groups = defaultGroups();
    // Joining or leaving a missing group logs an error. Creating a duplicate group, or pairing or
    // linking with a missing one, only logs a warning.
    EXPECT_EQ(capturedLog([&] { groups.add(Entity{7}, "wizards"); }), "error: Group not found: wizards\n");
    EXPECT_FALSE(groups.isMember(Entity{7}, "wizards"));
    EXPECT_THAT(groups.linkedGroups(Entity{7}), IsEmpty());
    EXPECT_EQ(capturedLog([&] { groups.addGroup("ground"); }), "warning: Group already created: ground\n");
    // When both names are missing, only the first one, wizards, is reported.
    EXPECT_EQ(capturedLog([&] { groups.addPair("wizards", "elves"); }),
              "warning: Group not found: wizards\n");
    EXPECT_EQ(capturedLog([&] { groups.addPair("ground", "elves"); }), "warning: Group not found: elves\n");
    EXPECT_EQ(capturedLog([&] { groups.link(Entity{7}, "elves"); }), "warning: Group not found: elves\n");
    EXPECT_EQ(capturedLog([&] { groups.leave(Entity{7}, "elves"); }), "error: Group not found: elves\n");
    // None of the failed calls created a group, so the count stays at the default 12.
    EXPECT_EQ(groups.groupNames().size(), 12u);
    EXPECT_TRUE(groups.validate());
}

TEST(CollisionGroups, PairMadeLaterLinksPresentMembersAndLinksAreLive) {
    CollisionGroups groups;
    groups.addGroup("a");
    groups.addGroup("b");
    groups.add(Entity{1}, "a");
    // Entity 2 is in no group yet, and a and b are not paired, so this is false.
    EXPECT_FALSE(groups.canCollide(Entity{1}, Entity{2}));
    groups.addPair("a", "b");
    // Repeating the pair must not give entity 1 a second link to b.
    groups.addPair("a", "b");
    EXPECT_THAT(groups.linkedGroups(Entity{1}), ElementsAre("b"));
    // Joining the second group after the link was made is covered at once.
    groups.add(Entity{2}, "b");
    EXPECT_TRUE(groups.canCollide(Entity{2}, Entity{1}));
    EXPECT_TRUE(groups.validate());
}

TEST(CollisionGroups, LeavingAGroupOrAllDropsEveryLink) {
    struct Case {
        const char* name;
        void (*leave)(CollisionGroups&, Entity);
        // Tells whether door should still be a member of onlyCollidesWithGround after it leaves.
        bool keepsItsOtherGroup;
    };
    const std::vector<Case> cases{
        {"removed everywhere, as a body is",
         [](CollisionGroups& groups, Entity door) { groups.removeEverywhere(door); }, false},
        {"leaves devices, links of its other groups included",
         [](CollisionGroups& groups, Entity door) { groups.leave(door, "devices"); }, true},
    };
    for (const Case& c : cases) {
        CollisionGroups groups = defaultGroups();
        const Entity ground{1};
        const Entity door{2};
        const Entity stone{3};
        const Entity player{4};
        groups.add(ground, "ground");
        groups.add(player, "player");
        groups.add(door, "devices");
        groups.add(stone, "devices");
        groups.add(door, "onlyCollidesWithGround");
        // An assert is used so a case whose setup went wrong stops here, instead of passing the
        // checks below by accident.
        ASSERT_TRUE(groups.canCollide(ground, door)) << c.name;
        c.leave(groups, door);
        EXPECT_FALSE(groups.isMember(door, "devices")) << c.name;
        EXPECT_EQ(groups.isMember(door, "onlyCollidesWithGround"), c.keepsItsOtherGroup) << c.name;
        EXPECT_THAT(groups.linkedGroups(door), IsEmpty()) << c.name;
        EXPECT_FALSE(groups.canCollide(ground, door)) << c.name;
        // By the matrix, player collides with devices, so while door was still in devices this
        // pair would have collided.
        EXPECT_FALSE(groups.canCollide(player, door)) << c.name;
        // stone joined devices right after door. The failure message expects stone to have taken
        // door's vacated place and still collide with ground.
        EXPECT_TRUE(groups.canCollide(ground, stone)) << c.name << ": the member moved into the hole";
        EXPECT_TRUE(groups.validate()) << c.name;
    }
}

} // namespace
} // namespace zvz
