/*
 * Steps a fixed scene 500 times with the player walking right, then compares each body's position
 * with recorded values using EXPECT_FLOAT_EQ. Bodies are kept in creation order in bodies, and the
 * expected list must follow the same order. On failure, the actual positions are printed in the
 * same shape as the expected list.
 */
#include "physics/markers.hpp"
#include "support/physics-bodies.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::PhysicsScene;

struct Placed {
    const char* name;
    Vector2 position;
};

// A small scene with one of each kind of thing the step handles: a floor of
// tiles with a two-tile step, a static ledge, boxes resting, stacked, sliding
// and falling, a circle, a spinning rectangle, a flying body without gravity
// and the player walking off the ledge.
struct FixtureScene : PhysicsScene {
    std::vector<std::pair<const char*, Entity>> bodies;

    // A null group leaves the body in no group. The group is joined before addBody, and the name
    // is kept only for reports.
    Entity place(const char* name, Vector2 at, const BodyDef& definition, const char* group) {
        const Entity entity = registry.create();
        if (group) {
            world->collisionGroups.add(entity, group);
        }
        world->addBody(entity, at, 1.0f, definition);
        bodies.emplace_back(name, entity);
        return entity;
    }

    FixtureScene() {
        test::addFloor(registry, 48);
        TileGrid& grid = index->grid;
        // Cells are indexed row * width + column. Row 7, columns 15 and 16 are made solid above
        // the floor.
        for (const uint64_t column : {15u, 16u}) {
            grid.cells[7 * grid.width + column] = TileGrid::solid; // a step from x = 80 to 112
        }
        // Only restitution and isStatic vary. Every box shares the other fields.
        const auto box = [](Vector2 size, float restitution = 0.0f, bool isStatic = false) {
            return BodyDef{rectangleShape(size), 1.1f, restitution, isStatic, true};
        };

        place("ledge", {-100, 0}, box({64, 8}, 0, true), "ground");
        world->collisionGroups.add(player, "player");
        // player already exists in the scene, so it is set up by hand and recorded in the same way
        // place records a body.
        world->addBody(player, {-120, -20}, 1.0f, box({12, 24}));
        bodies.emplace_back("player", player);
        place("resting", {-40, 40}, box({16, 16}), "items");
        place("stack bottom", {0, 40}, box({16, 16}), "ground");
        place("stack top", {2, 20}, box({16, 16}), "items");
        const Entity slider = place("slider", {-140, 36}, box({24, 24}), "environment");
        *registry.get<RigidBody>(slider).velocityX = 90;
        // The slider starts at 90 to the right with no friction.
        registry.add(slider, NoFriction{});
        place("faller", {96, -60}, box({16, 16}), "items");
        place("ball", {40, -30}, BodyDef{CircleShape{{}, {}, 6}, 1.1f, 0.0f, false, true}, "items");
        const Entity spinner = place("spinner", {-100, -40}, box({20, 6}), "items");
        *registry.get<RigidBody>(spinner).angularVelocity = 1.5f;
        const Entity flyer = place("flyer", {60, -50}, box({10, 10}), "monsters");
        *registry.get<RigidBody>(flyer).velocityX = 30;
        *registry.get<RigidBody>(flyer).velocityY = -10;
        registry.add(flyer, Flying{});
        // The flyer keeps its start velocity of (30, -10) and feels no gravity.
        registry.add(flyer, NoGravity{});

        *registry.get<RigidBody>(player).velocityX = 40;
    }

    // The player keeps walking right, as a held key would push it.
    void stepWalking() {
        *registry.get<RigidBody>(player).accelerationX = 400;
        // The acceleration is set again before every step.
        step();
    }
};

TEST(PhysicsDeterminism, FiveHundredStepsEndAtTheRecordedPositions) {
    FixtureScene scene;
    for (int step = 0; step < 500; ++step) {
        scene.stepWalking();
    }
    const std::vector<Placed> expected{
        {"ledge", {-100.0f, 0.0f}},
        {"player", {-7.98591948f, 36.0f}},
        {"resting", {-40.0f, 40.0f}},
        {"stack bottom", {30.0279179f, 39.9997902f}},
        {"stack top", {2.01041937f, 39.9996796f}},
        {"slider", {10.0939751f, 35.9981995f}},
        {"faller", {96.0f, 23.9994946f}},
        {"ball", {44.0279312f, 42.0f}},
        {"spinner", {-100.0f, -14.4197721f}},
        {"flyer", {74.8301544f, -54.9432755f}},
    };
    std::string actual;
    for (const auto& [name, entity] : scene.bodies) {
        const RigidBody& body = scene.body(entity);
        // Printing nine significant digits is enough to tell any two float values apart.
        actual += fmt::format("        {{\"{}\", {{{:.9g}f, {:.9g}f}}}},\n", name, *body.positionX,
                              *body.positionY);
    }
    // An assert is used so the loop below cannot index past either list. The actual positions are
    // printed so the list can be written again.
    ASSERT_EQ(expected.size(), scene.bodies.size()) << actual;
    for (size_t i = 0; i < expected.size(); ++i) {
        const RigidBody& body = scene.body(scene.bodies[i].second);
        // EXPECT_FLOAT_EQ allows a difference of up to 4 units in the last place.
        EXPECT_FLOAT_EQ(*body.positionX, expected[i].position.x) << expected[i].name << "\n" << actual;
        EXPECT_FLOAT_EQ(*body.positionY, expected[i].position.y) << expected[i].name;
    }
}

} // namespace
} // namespace zvz
