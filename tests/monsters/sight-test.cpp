#include "actor/invincibility.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-world.hpp"
#include "physics/spatial-index.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace zvz {
namespace {

constexpr float quarterTurn = 1.5707964f;

// atan2 from the monster at the origin to the player at (dx, dy), y down.
float angleTo(float dx, float dy) {
    return std::atan2(dy, dx);
}

TEST(SightCone, HasOpenBordersAndABlindSpotStraightBehindAtAFullTurn) {
    struct Case {
        const char* what;
        float angle;
        bool facingRight;
        float fov;
        bool seen;
    };
    const Case cases[] = {
        {"full turn, right, player exactly level on the left", angleTo(-50, 0), true, fullTurn, false},
        {"full turn, right, one pixel higher on the left", angleTo(-50, -1), true, fullTurn, true},
        {"full turn, right, one pixel lower on the left", angleTo(-50, 1), true, fullTurn, true},
        {"full turn, right, straight ahead", angleTo(50, 0), true, fullTurn, true},
        {"full turn, left, player exactly level on the right", angleTo(50, 0), false, fullTurn, false},
        {"full turn, left, one pixel higher on the right", angleTo(50, -1), false, fullTurn, true},
        {"full turn, left, straight ahead", angleTo(-50, 0), false, fullTurn, true},
        {"quarter turn, right, straight ahead", 0.0f, true, quarterTurn, true},
        {"quarter turn, right, just inside the upper border", -0.78f, true, quarterTurn, true},
        {"quarter turn, right, on the upper border", -quarterTurn / 2, true, quarterTurn, false},
        {"quarter turn, right, on the lower border", quarterTurn / 2, true, quarterTurn, false},
        {"quarter turn, right, straight down", quarterTurn, true, quarterTurn, false},
        {"quarter turn, right, behind", halfTurn, true, quarterTurn, false},
        {"quarter turn, left, straight ahead", halfTurn, false, quarterTurn, true},
        {"quarter turn, left, behind", 0.0f, false, quarterTurn, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(insideSightCone(c.angle, c.facingRight, c.fov), c.seen) << c.what;
    }
}

TEST(SightLine, ATileTouchedOnlyAtItsCornerBlocks) {
    const Bounds tile{{0, 0}, {16, 16}};
    struct Case {
        const char* what;
        Vector2 p;
        Vector2 m;
        bool meets;
    };
    const Case cases[] = {
        {"through the top left corner", {-8, 8}, {8, -8}, true},
        {"past the corner", {-8, 7}, {7, -8}, false},
        {"along the top edge", {-8, 0}, {24, 0}, true},
        {"an end strictly inside", {4, 4}, {40, 40}, true},
        {"wholly beside it", {20, 0}, {20, 16}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(segmentMeetsTile(c.p, c.m, tile), c.meets) << c.what;
    }
}

class Sight : public testing::Test, protected test::MonsterWorld {
  protected:
    Sight() {
        klet = spawn(EntityType::klet, 0); // faces right
        placePlayer({80, standingY});
        step();
    }

    void solidTile(uint64_t x, uint64_t y) {
        TileGrid& grid = registry.context<SpatialIndex>().grid;
        grid.cells[y * grid.width + x] = TileGrid::solid;
    }

    bool sees() { return canSeePlayer(at(klet), fullTurn); }

    Entity klet{};
};

TEST_F(Sight, NothingBetweenMeansSeenAtItsDistance) {
    EXPECT_TRUE(sees());
    EXPECT_FLOAT_EQ(distanceToPlayer(at(klet)), 80.0f);
}

// A static, colliding body in `group`, centred on `centre`.
Entity addWall(test::MonsterWorld& world, std::string_view group, Vector2 centre, Vector2 size) {
    const Entity wall = world.registry.create();
    PhysicsWorld& physics = world.registry.context<PhysicsWorld>();
    physics.collisionGroups.add(wall, group);
    physics.addBody(wall, centre, 1.0f, BodyDef{rectangleShape(size), 1.0f, 0.0f, true, true});
    return wall;
}

TEST(SightBlockers, DevicesGroundAndMonsterWallsBlockWhileMonstersAndItemsDoNot) {
    struct Case {
        std::string_view group;
        bool blocks;
    };
    for (const Case c : {Case{"monsters", false}, Case{"items", false}, Case{"devices", true}, Case{"ground", true},
                         Case{"onlyCollidesWithMonsters", true}}) {
        test::MonsterWorld world;
        const Entity monster = world.spawn(EntityType::klet, 0);
        world.placePlayer({80, test::MonsterWorld::standingY});
        addWall(world, c.group, {40, test::MonsterWorld::standingY}, {8, 32});
        world.step();
        EXPECT_EQ(canSeePlayer(world.at(monster), fullTurn), !c.blocks) << c.group;
    }
}

TEST_F(Sight, ASolidTileTouchedOnlyAtItsCornerBlocks) {
    // From the klet's centre (0, 40) to the player's (80, 20) the segment
    // meets the tile of column 22, row 12 (x and y 32..48) at its upper left
    // corner (32, 32) and nowhere else.
    placePlayer({80, 20});
    step();
    // Exactly there: resting on the floor may have moved it by a hair.
    RigidBody& body = registry.get<RigidBody>(klet);
    *body.positionX = 0;
    *body.positionY = standingY;
    body.updateBounds();
    ASSERT_TRUE(sees());
    solidTile(22, 12);
    EXPECT_FALSE(sees());
}

TEST_F(Sight, AnIntangiblePlayerIsNeitherSeenNorNearUntilItsIntangibilityBegins) {
    registry.add(game.player, Intangible{.from = now() + 1.0, .active = true});
    EXPECT_TRUE(sees());
    EXPECT_FLOAT_EQ(distanceToPlayer(at(klet)), 80.0f);
    registry.get<Intangible>(game.player).from = now();
    EXPECT_FALSE(sees());
    EXPECT_EQ(distanceToPlayer(at(klet)), std::numeric_limits<float>::infinity());
}


// A body across the level's middle lines fits none of the tree's quarters
// and lies in its overflow list; it hides the player all the same.
TEST(SightBlockers, AWallInTheTreesOverflowListBlocks) {
    test::MonsterWorld world;
    const Entity monster = world.spawn(EntityType::klet, -40);
    world.placePlayer({40, test::MonsterWorld::standingY});
    const Entity wall = addWall(world, "ground", {0, test::MonsterWorld::standingY}, {8, 32});
    world.step();
    const auto& overflow = world.registry.context<SpatialIndex>().tree.overflow;
    ASSERT_TRUE(std::ranges::any_of(overflow, [&](const OverflowEntry& entry) { return entry.entity == wall; }));
    EXPECT_FALSE(canSeePlayer(world.at(monster), fullTurn));
}


// The node of the tree that holds the entity's box; `noNode` in the overflow list.
uint32_t treeNodeOf(const Quadtree& tree, Entity entity) {
    const auto found = std::ranges::find(tree.ids, entity);
    return found == tree.ids.end() ? noNode : tree.itemNodes[static_cast<size_t>(found - tree.ids.begin())];
}

// Monster, wall and player each in a quarter of the tree of their own, the
// segment between the two centres crossing the wall's quarter: the search
// goes on past the quarters that hold one end only.
TEST(SightBlockers, AWallInAnotherQuarterOfTheTreeThanBothEndsBlocks) {
    struct Case {
        const char* what;
        Vector2 monster;
        Vector2 wall;
        Vector2 player;
    };
    const Case cases[] = {
        {"upper left, through lower left, to lower right", {-100, -40}, {-30, 30}, {40, 100}},
        {"upper left, through upper right, to lower right", {-40, -100}, {30, -30}, {100, 40}},
        {"upper right, through lower right, to lower left", {100, -40}, {30, 30}, {-40, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The floor well below, so that no tile lies on the way.
        test::MonsterWorld world({640, 320}, 150.0f);
        const Entity monster = world.spawn(EntityType::klet, 0);
        world.registry.add(monster, NoGravity{});
        RigidBody& body = world.registry.get<RigidBody>(monster);
        *body.positionX = c.monster.x;
        *body.positionY = c.monster.y;
        body.updateBounds();
        world.placePlayer(c.player);
        world.step();
        ASSERT_TRUE(canSeePlayer(world.at(monster), fullTurn));

        const Entity wall = addWall(world, "ground", c.wall, {8, 8});
        world.step();
        const Quadtree& tree = world.registry.context<SpatialIndex>().tree;
        const uint32_t nodes[] = {treeNodeOf(tree, monster), treeNodeOf(tree, wall),
                                  treeNodeOf(tree, world.game.player)};
        for (const uint32_t node : nodes) {
            ASSERT_NE(node, noNode);
        }
        ASSERT_NE(nodes[0], nodes[1]);
        ASSERT_NE(nodes[1], nodes[2]);
        ASSERT_NE(nodes[0], nodes[2]);
        EXPECT_FALSE(canSeePlayer(world.at(monster), fullTurn));
    }
}

} // namespace
} // namespace zvz
