/*
 * Checks how contacts are found. Rebuilding the body index returns pairs of overlapping bodies,
 * each with a normal and a depth. testShapeAxes is the separating-axis test on two shapes.
 * world->findContacts adds level contacts for bodies sunk into solid tiles after the body pairs.
 * appendContact and appendContacts stop at maxContactsPerStep and count what they drop.
 */
#include "physics/narrow-phase.hpp"
#include "support/captured-log.hpp"
#include "support/physics-bodies.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace zvz {
namespace {

using test::addBox;
using test::PhysicsScene;

// Each call rebuilds the index over the whole level, so boxes moved since the last call are picked
// up.
const std::vector<Contact>& bodyContactsOf(PhysicsScene& scene) {
    return scene.index->update(QuadtreeUpdate::rebuildUnder(scene.world->levelBounds));
}

TEST(ContactGeneration, OverlappingBoxesGiveOnePairOnTheAxisOfSmallerOverlap) {
    struct Case {
        const char* name;
        Vector2 second; // the centre of the second 16 x 16 box; the first sits at (40, 40)
        std::optional<Vector2> normal;
        float depth;
    };
    // The first box spans 32 to 48 on both axes. A box at (50, 42) spans 42 to 58 in x, an overlap
    // of 6, and 34 to 50 in y, an overlap of 14. The smaller one, x, gives normal (1, 0) and depth
    // 6. A box at (46, 46) overlaps by 10 on both axes, and the tie goes to the vertical axis. A
    // box at (56, 40) starts exactly at 48, so there is no overlap and no contact.
    const std::vector<Case> cases{
        {"to the right", {50, 42}, Vector2{1, 0}, 6},
        {"above", {42, 30}, Vector2{0, -1}, 6},
        {"equal overlaps: vertical", {46, 46}, Vector2{0, 1}, 10},
        {"touching edges", {56, 40}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        PhysicsScene scene;
        const Entity first = addBox(scene.registry, {40, 40}, {16, 16});
        const Entity second = addBox(scene.registry, c.second, {16, 16});
        const std::vector<Contact>& contacts = bodyContactsOf(scene);
        if (!c.normal) {
            EXPECT_TRUE(contacts.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(contacts.size(), 1u) << c.name;
        EXPECT_EQ(contacts[0].kind, Contact::Kind::bodyPair);
        // The box created first is expected as bodyA, per the message.
        EXPECT_EQ(contacts[0].bodyA, first) << "found from the lower item index";
        EXPECT_EQ(contacts[0].bodyB, second);
        EXPECT_EQ(contacts[0].normal.x, c.normal->x) << c.name;
        EXPECT_EQ(contacts[0].normal.y, c.normal->y) << c.name;
        EXPECT_EQ(contacts[0].depth, c.depth) << c.name;
        EXPECT_EQ(contacts[0].velocityABefore.y, 0);
    }
}

TEST(ContactGeneration, StaticPairsAndBodiesThatDoNotCollideGiveNothing) {
    PhysicsScene scene;
    addBox(scene.registry, {40, 40}, {16, 16}, true);
    // The two boxes passed true overlap by 12 pixels and still give no pair.
    addBox(scene.registry, {44, 40}, {16, 16}, true);
    const Entity ghost = scene.registry.create();
    // ghost overlaps the box at (-44, 40) by 12 pixels. Its definition ends in false where the
    // fixture boxes pass true, and it gives no pair.
    scene.world->addBody(ghost, {-40, 40}, 1.0f, BodyDef{rectangleShape({16, 16}), 1.0f, 0.0f, false, false});
    addBox(scene.registry, {-44, 40}, {16, 16});
    EXPECT_TRUE(bodyContactsOf(scene).empty());
}

TEST(ContactGeneration, ARotatedSquareOnAnUnrotatedOneMeetsItOnTheSeparatingAxes) {
    PhysicsScene scene;
    // A square of side 10 turned by 45 degrees, its lower corner 1 pixel into
    // the top of the square below it.
    const float halfDiagonal = 5.0f * std::numbers::sqrt2_v<float>;
    // halfDiagonal is about 7.07, so the centre sits at y ≈ 28.93 and the lowest corner at 36.
    // That is 1 pixel below the top of the lower square, which spans 35 to 45.
    const Entity turned = addBox(scene.registry, {40, 35 - halfDiagonal + 1}, {10, 10});
    const Entity below = addBox(scene.registry, {40, 40}, {10, 10});
    RigidBody& body = scene.body(turned);
    *body.rotation = std::numbers::pi_v<float> / 4;
    // The rotation is written through the pointer, so the bounds are recomputed by hand before the
    // index is rebuilt. The test expects false here.
    EXPECT_FALSE(body.updateBounds());
    const std::vector<Contact>& contacts = bodyContactsOf(scene);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].bodyA, turned);
    EXPECT_EQ(contacts[0].bodyB, below);
    EXPECT_NEAR(contacts[0].normal.x, 0, 1e-6);
    EXPECT_NEAR(contacts[0].normal.y, 1, 1e-6) << "from A down towards B";
    // The depth is expected to be 1, the distance the corner reaches into the lower square.
    EXPECT_NEAR(contacts[0].depth, 1, 1e-4);

    // Lifted by 2 pixels the corner is clear of the square, though the boxes still overlap.
    *body.positionY -= 2;
    body.updateBounds();
    EXPECT_TRUE(bodyContactsOf(scene).empty());
}

TEST(ContactGeneration, SeparatingAxesOfCirclesAndDegenerateShapes) {
    // RigidBody reads its position and rotation through pointers, so locals stand in for the
    // stored values and must outlive every use of square.
    RigidBody square;
    square.definition.shape = rectangleShape({10, 10});
    float position[2]{0, 0};
    float rotation = 0.3f;
    square.positionX = &position[0];
    square.positionY = &position[1];
    square.rotation = &rotation;
    square.updateBounds();

    CircleShape circle;
    circle.radius = 4;
    circle.center = {0, 8}; // 3.7 from the turned square's lowest corner
    // best and axis carry across both calls. After them, best must be positive and axis of unit
    // length.
    float best = INFINITY;
    Vector2 axis{INFINITY, INFINITY};
    EXPECT_TRUE(testShapeAxes(Shape(circle), square.definition.shape, best, axis));
    EXPECT_TRUE(testShapeAxes(square.definition.shape, Shape(circle), best, axis));
    EXPECT_GT(best, 0);
    EXPECT_NEAR(axis.x * axis.x + axis.y * axis.y, 1, 1e-5);

    circle.center = {0, 20};
    // best is reset so this check does not inherit the overlap found above.
    best = INFINITY;
    EXPECT_FALSE(testShapeAxes(Shape(circle), square.definition.shape, best, axis)) << "far below";

    // A rectangle of no size has only (0, 0) axes, which separate everything.
    RectangleShape point = rectangleShape({0, 0});
    best = INFINITY;
    EXPECT_FALSE(testShapeAxes(Shape(point), square.definition.shape, best, axis));
}

TEST(ContactGeneration, ABodyOnATileGetsALevelContactAfterTheBodyContacts) {
    PhysicsScene scene;
    // The boxes span y 33 to 49, 1 pixel below the floor at 48. left spans x -16 to 0 and right
    // spans -2 to 14, so they overlap by 2 pixels in x and give normal (1, 0).
    test::addFloor(scene.registry, 48);
    // Both 1 pixel into the floor, side by side and overlapping by 2 pixels.
    const Entity left = addBox(scene.registry, {-8, 41}, {16, 16});
    const Entity right = addBox(scene.registry, {6, 41}, {16, 16});
    // Both bodies are set as active by hand. The level contacts are expected in this order: left's
    // one, then right's two.
    scene.index->activeIds = {left, right};
    scene.world->findContacts(0);
    const std::vector<Contact>& contacts = scene.world->contacts;
    ASSERT_EQ(contacts.size(), 4u);
    EXPECT_EQ(contacts[0].kind, Contact::Kind::bodyPair);
    EXPECT_EQ(contacts[0].normal.x, 1);
    // `left` lies over one cell (the next one only touches it), `right` over two.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(contacts[i].isLevel());
        EXPECT_EQ(contacts[i].normal.y, 1);
        EXPECT_EQ(contacts[i].normal.x, 0);
        EXPECT_EQ(contacts[i].depth, 1);
    }
    EXPECT_EQ(contacts[1].body(), left);
    EXPECT_EQ(contacts[2].body(), right);
    EXPECT_EQ(contacts[3].body(), right);
}

TEST(ContactGeneration, TheTenThousandthContactIsTheLastKeptAndTheRestIsDroppedWithOneWarning) {
    PhysicsScene scene;
    // 51 boxes in no group overlap one another: 1275 pairs in each of the
    // eight substeps, none resolved, so 10200 in the step.
    for (int i = 0; i < 51; ++i) {
        addBox(scene.registry, {0.25f * static_cast<float>(i), 0}, {16, 16});
    }
    const std::string log = test::capturedLog([&] { scene.step(0.0f); });
    // 10200 minus the 10000 limit gives the 200 dropped contacts, reported in a single warning for
    // the whole step.
    EXPECT_EQ(log, "warning: More than 10000 contacts in one physics step: 200 dropped\n");
    EXPECT_TRUE(scene.world->contacts.empty()) << "handed on and emptied";

    // The state left by the step is reset by hand, then filled with default contacts up to one
    // below the limit.
    scene.world->contacts.clear();
    scene.world->droppedContacts = 0;
    scene.world->contacts.resize(maxContactsPerStep - 1);
    scene.world->appendContact(Contact::level(scene.player, {0, 1}, 1));
    EXPECT_EQ(scene.world->contacts.size(), maxContactsPerStep);
    EXPECT_EQ(scene.world->contacts.back().depth, 1) << "the 10000th fits";
    // The list is full, so this contact is dropped and only the counter grows.
    scene.world->appendContact(Contact::level(scene.player, {0, 1}, 2));
    EXPECT_EQ(scene.world->contacts.size(), maxContactsPerStep);
    EXPECT_EQ(scene.world->droppedContacts, 1u);

    // Many at once: the first ones that fit are kept, in order.
    scene.world->droppedContacts = 0;
    // Only two slots remain. Of three contacts, depths 3 and 4 are kept and depth 5 is dropped.
    scene.world->contacts.resize(maxContactsPerStep - 2);
    const std::vector<Contact> three{Contact::level(scene.player, {0, 1}, 3),
                                     Contact::level(scene.player, {0, 1}, 4),
                                     Contact::level(scene.player, {0, 1}, 5)};
    scene.world->appendContacts(three);
    ASSERT_EQ(scene.world->contacts.size(), maxContactsPerStep);
    EXPECT_EQ(scene.world->contacts[maxContactsPerStep - 2].depth, 3);
    EXPECT_EQ(scene.world->contacts.back().depth, 4);
    EXPECT_EQ(scene.world->droppedContacts, 1u);
    // With no room left, all three are dropped, which brings the count from 1 to 4.
    scene.world->appendContacts(three);
    EXPECT_EQ(scene.world->contacts.size(), maxContactsPerStep);
    EXPECT_EQ(scene.world->droppedContacts, 4u);
}

} // namespace
} // namespace zvz
