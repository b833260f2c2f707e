/*
 * Drives PhysicsWorld steps through test scenes and checks what each step leaves behind: positions
 * and velocities, OnGround markers, each entity's contact list, OnCollision callbacks, the
 * player's ground flags and the spatial index rebuilt for later queries. PhysicsScene from the
 * test support supplies the registry, world, index, player and the step call; FloorScene adds a
 * tile floor and routes the sound and landing hooks into a HookLog context. The callback functions
 * reach only the registry, so they write into CallLog or PassOrder contexts that each test sets
 * before it steps. Steps of length zero move nothing, so only push-outs, grounding and the drag or
 * stop decisions show.
 */
#include "actor/service-hooks.hpp"
#include "physics/collisions.hpp"
#include "physics/markers.hpp"
#include "physics/on-collision.hpp"
#include "support/physics-bodies.hpp"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <variant>

namespace zvz {
namespace {

using test::addBox;
using test::PhysicsScene;

// What the step asked of the modules above it.
struct HookLog {
    static constexpr std::string_view typeName = "test.HookLog";
    // Sound names passed to playSound, in call order; the landing test expects one entry or none
    // per landing.
    std::vector<std::string> sounds;
    // Count of playerLanded calls.
    int landings = 0;
};

// A level 320 x 160 whose tiles are solid from y = 48 down, the hooks recorded.
struct FloorScene : PhysicsScene {
    // The boxes in these tests are 16 high and placed by their centre, so a centre at y = 40 puts
    // the bottom exactly on the floor's top at 48.
    FloorScene() {
        test::addFloor(registry, 48);
        // Both hooks below look HookLog up on every call, so it must be in the context before any
        // step runs.
        registry.setContext(HookLog{});
        AssetHooks assets;
        // The lambda captures nothing; it reaches the log through the registry it is handed.
        assets.playSound = [](Registry& owner, std::string_view name) {
            owner.context<HookLog>().sounds.emplace_back(name);
        };
        registry.setContext(assets);
        world->playerLanded = [](Registry& owner) { ++owner.context<HookLog>().landings; };
    }

    HookLog& hooks() { return registry.context<HookLog>(); }
    // The player's ground flags live in a GroundFlagsHolder component, not in the body.
    GroundFlags& flags() { return registry.get<test::GroundFlagsHolder>(player).flags; }
};

// A 16 by 16 rectangle with density 1; callers choose only the restitution and whether it is
// static.
BodyDef boxWith(float restitution, bool isStatic = false) {
    return BodyDef{rectangleShape({16, 16}), 1.0f, restitution, isStatic, true};
}

TEST(PhysicsStep, ABodyRestingOnTilesStaysPutAndIsOnTheGround) {
    FloorScene scene;
    const Entity box = addBox(scene.registry, {24, 40}, {16, 16}); // its bottom on the floor's top
    scene.registry.add(box, Collisions{});
    for (int step = 0; step < 20; ++step) {
        // Clearing before each step leaves only the last step's contacts in the list checked
        // below, one for each of the eight substeps.
        clearCollisions(scene.registry);
        scene.step();
    }
    const RigidBody& body = scene.body(box);
    // Near, not equal: gravity sinks it a little in each substep before the tile pushes it back.
    EXPECT_NEAR(*body.positionY, 40, 1e-3);
    EXPECT_EQ(*body.positionX, 24);
    EXPECT_EQ(*body.velocityX, 0);
    EXPECT_EQ(*body.velocityY, 0);
    EXPECT_EQ(*body.accelerationY, 0) << "accelerations last one step";
    EXPECT_TRUE(scene.registry.has<OnGround>(box));
    // Gravity presses it in a little every substep; each time the tile pushes it out.
    const std::vector<Contact>& contacts = scene.registry.get<Collisions>(box).contacts;
    ASSERT_EQ(contacts.size(), 8u);
    for (const Contact& contact : contacts) {
        EXPECT_TRUE(contact.isLevel());
        EXPECT_EQ(contact.normal.y, 1);
    }
    // The world's own contact buffer is emptied by the end of the step; only the entity's
    // Collisions list keeps them.
    EXPECT_TRUE(scene.world->contacts.empty());
    EXPECT_TRUE(scene.world->validate());
    // The tree is rebuilt for the queries after the step, under the same root.
    EXPECT_TRUE(scene.index->validate());
    // The root node still spans the level bounds after the rebuild.
    EXPECT_EQ(scene.index->tree.nodes[0].rect.max.x, scene.world->levelBounds.max.x);
    EXPECT_TRUE(scene.index->tree.overflow.empty());
}

// Lanes grow for the highest index ever given a body; a body that comes
// back at a high index after the high blocks sat idle moves exactly as a twin
// at a low index does.
TEST(PhysicsStep, ABodyAtAHighIndexMovesAsItsTwinAtALowIndexDoes) {
    // A 2000 by 2000 level, so bodies at x = ±500 and y = -500 stay inside it.
    PhysicsScene scene({2000, 2000});
    const Entity low = scene.registry.create();
    std::vector<Entity> filler;
    for (int i = 0; i < 300; ++i) {
        filler.push_back(scene.registry.create());
    }
    // Created last of 301 entities, so this one has the highest index and makes the lanes grow
    // when it gets a body.
    const Entity high = filler.back();
    const BodyDef definition{rectangleShape({8, 8}), 1.0f, 0.0f, false, false};
    // One step with a velocity and an acceleration leaves nonzero values in the high slots;
    // removing the body leaves them there, so re-adding it must overwrite them.
    scene.world->addBody(high, {500, -500}, 1.0f, definition);
    *scene.body(high).velocityX = 77;
    *scene.body(high).accelerationY = -900;
    scene.step();
    scene.world->removeEntity(high);
    // Five steps with only the low body, while the high slots sit unused.
    scene.world->addBody(low, {-500, -500}, 1.0f, definition);
    for (int i = 0; i < 5; ++i) {
        scene.step();
    }
    // Both bodies start at y = -300 with zero velocities, the x positions 900 apart.
    scene.world->addBody(high, {500, -300}, 1.0f, definition);
    const Entity lowTwin = filler.front();
    scene.world->addBody(lowTwin, {-400, -300}, 1.0f, definition);
    for (int i = 0; i < 5; ++i) {
        scene.step();
    }
    EXPECT_EQ(scene.body(high).position().y, scene.body(lowTwin).position().y);
    // Each x has moved by the same amount from its start; with no x velocity that amount is zero.
    EXPECT_EQ(scene.body(high).position().x - 500, scene.body(lowTwin).position().x + 400);
    EXPECT_EQ(scene.body(high).velocity().x, 0.0f);
    EXPECT_EQ(scene.body(high).velocity().y, scene.body(lowTwin).velocity().y);
    // Gravity pulls toward +y, so both fall and both must have the same speed.
    EXPECT_GT(scene.body(high).velocity().y, 0.0f);
}

TEST(PhysicsStep, AStepOfLengthZeroStillPushesOutAndGrounds) {
    FloorScene scene;
    // Centre 42 puts the bottom at 50, two pixels below the floor's top at 48.
    const Entity box = addBox(scene.registry, {8, 42}, {16, 16}); // 2 pixels into the floor
    scene.step(0.0f);
    // Exactly 40: the push-out alone moves it, since a zero-length step adds no motion.
    EXPECT_EQ(*scene.body(box).positionY, 40);
    EXPECT_TRUE(scene.registry.has<OnGround>(box));
}

TEST(PhysicsStep, ThePlayerLandsOnceAndSoundsOnlyAbove150) {
    struct Case {
        float speed;
        size_t sounds;
    };
    // Landing speeds of 100 and 200 on either side of the 150 in the test's name: the first plays
    // nothing, the second plays Land.wav once.
    for (const Case c : {Case{100, 0}, Case{200, 1}}) {
        FloorScene scene;
        // Centre 39.5 leaves the bottom half a pixel above the floor, so the downward speed brings
        // it onto the floor within the first step.
        RigidBody& body = scene.world->addBody(scene.player, {8, 39.5f}, 1.0f, boxWith(0));
        *body.velocityY = c.speed;
        // Set beforehand to show that landing clears it.
        scene.flags().doubleJumpUsed = true;
        scene.step();
        EXPECT_EQ(scene.hooks().sounds, std::vector<std::string>(c.sounds, "Land.wav")) << c.speed;
        EXPECT_EQ(scene.hooks().landings, 1);
        EXPECT_TRUE(scene.flags().landed);
        EXPECT_TRUE(scene.flags().onGround);
        EXPECT_TRUE(scene.flags().wasOnGround);
        EXPECT_FALSE(scene.flags().doubleJumpUsed);

        // Set again: a step that stays on the ground must not clear it, land again, or play
        // another sound.
        scene.flags().doubleJumpUsed = true;
        scene.step();
        EXPECT_FALSE(scene.flags().landed) << "only in the step that landed";
        EXPECT_TRUE(scene.flags().doubleJumpUsed);
        EXPECT_EQ(scene.hooks().sounds.size(), c.sounds);
        EXPECT_EQ(scene.hooks().landings, 1);
    }
}

TEST(PhysicsStep, LeftGroundOnlyInTheFirstStepInTheAir) {
    FloorScene scene;
    scene.world->addBody(scene.player, {8, 40}, 1.0f, boxWith(0));
    // Two steps on the floor, so wasOnGround is already true when it is lifted.
    scene.step();
    scene.step();
    EXPECT_FALSE(scene.flags().leftGround);
    *scene.body(scene.player).positionY -= 50;
    // Fifty pixels up puts its bottom at -2, far above the floor: the first step in the air
    // reports leftGround, the next one does not.
    scene.step();
    EXPECT_FALSE(scene.flags().onGround);
    EXPECT_TRUE(scene.flags().leftGround);
    EXPECT_FALSE(scene.flags().wasOnGround);
    EXPECT_FALSE(scene.registry.has<OnGround>(scene.player));
    scene.step();
    EXPECT_FALSE(scene.flags().leftGround);
}

TEST(PhysicsStep, DragAndStopByMarkers) {
    // Bit flags, so one unsigned in each row can ask for any set of markers.
    enum Marker : unsigned {
        none = 0,
        ground = 1,
        flying = 2,
        noFriction = 4,
        noAirDrag = 8,
        noGravity = 16
    };
    struct Case {
        const char* name;
        unsigned markers;
        bool isStatic;
        Vector2 acceleration;
        Vector2 velocity;
        Vector2 expectedAcceleration; // before gravity, as `lastAcceleration` keeps it
        Vector2 expectedVelocity;
    };
    // The world's gravity on y as PhysicsWorld::create sets it; a NoGravity body shows it taken
    // back as -g in lastAcceleration.
    const float g = 313.92f;
    const std::vector<Case> cases{
        {"air, accelerating: drag on x only", none, false, {5, 7}, {30, 0}, {-295, 7}, {30, 0}},
        {"air, slow: stop", none, false, {0, 0}, {10, 4}, {0, 0}, {0, 4}},
        {"air, fast: drag", none, false, {0, 0}, {20, 0}, {-200, 0}, {20, 0}},
        {"air with NoAirDrag", noAirDrag, false, {0, 0}, {10, 5}, {0, 0}, {10, 5}},
        {"ground with NoFriction", ground | noFriction, false, {0, 0}, {10, 0}, {0, 0}, {10, 0}},
        {"ground: stop", ground, false, {0, 0}, {10, 0}, {0, 0}, {0, 0}},
        {"ground with NoAirDrag: drag", ground | noAirDrag, false, {0, 0}, {30, 0}, {-300, 0}, {30, 0}},
        {"flying, slow", flying, false, {0, 0}, {10, 0}, {0, 0}, {10, 0}},
        {"flying, fast", flying, false, {0, 0}, {20, 5}, {-40, -10}, {20, 5}},
        {"flying with NoAirDrag", flying | noAirDrag, false, {3, 0}, {30, 0}, {3, 0}, {30, 0}},
        {"flying without gravity", flying | noGravity, false, {0, 0}, {1, 0}, {-2, -g}, {1, 0}},
        {"static, slow: stopped all the same", none, true, {0, 0}, {10, 0}, {0, 0}, {0, 0}},
        {"static, fast: no drag", none, true, {0, 0}, {30, 0}, {0, 0}, {30, 0}},
        {"static on the ground", ground, true, {0, 0}, {10, 0}, {0, 0}, {10, 0}},
    };
    // Each row gets a fresh scene, so no marker or velocity from an earlier row carries over.
    for (const Case& c : cases) {
        PhysicsScene scene;
        const Entity entity = scene.registry.create();
        RigidBody& body = scene.world->addBody(entity, {40, 40}, 1.0f, boxWith(0, c.isStatic));
        *body.accelerationX = c.acceleration.x;
        *body.accelerationY = c.acceleration.y;
        *body.velocityX = c.velocity.x;
        *body.velocityY = c.velocity.y;
        // Each set bit adds its marker component before the step.
        if (c.markers & ground) {
            scene.registry.add(entity, OnGround{});
        }
        if (c.markers & flying) {
            scene.registry.add(entity, Flying{});
        }
        if (c.markers & noFriction) {
            scene.registry.add(entity, NoFriction{});
        }
        if (c.markers & noAirDrag) {
            scene.registry.add(entity, NoAirDrag{});
        }
        if (c.markers & noGravity) {
            scene.registry.add(entity, NoGravity{});
        }
        scene.step(0.0f); // nothing moves: the velocity shows the stop
        const RigidBody& after = scene.body(entity);
        // The accelerations come out of float arithmetic and are compared within a few ulps; the
        // velocities are either kept or zeroed, so they must match exactly.
        EXPECT_FLOAT_EQ(after.lastAcceleration.x, c.expectedAcceleration.x) << c.name;
        EXPECT_FLOAT_EQ(after.lastAcceleration.y, c.expectedAcceleration.y) << c.name;
        EXPECT_EQ(*after.velocityX, c.expectedVelocity.x) << c.name;
        EXPECT_EQ(*after.velocityY, c.expectedVelocity.y) << c.name;
    }
}

TEST(PhysicsStep, NoGravityTakesBackExactlyTheGravityGiven) {
    PhysicsScene scene;
    // Static and dynamic both with NoGravity; the static one also starts with zero velocity.
    const Entity fixed = addBox(scene.registry, {-40, 0}, {16, 16}, true);
    const Entity floating = addBox(scene.registry, {40, 0}, {16, 16});
    scene.registry.add(fixed, NoGravity{});
    scene.registry.add(floating, NoGravity{});
    *scene.body(floating).velocityY = 5;
    for (int step = 0; step < 100; ++step) {
        scene.step();
    }
    EXPECT_EQ(*scene.body(fixed).positionY, 0) << "a static body does not drift";
    EXPECT_EQ(*scene.body(fixed).velocityY, 0);
    // Exactly 5 after 100 steps: the gravity added and the gravity taken back cancel bit for bit.
    EXPECT_EQ(*scene.body(floating).velocityY, 5) << "a dynamic one keeps its velocity";
    EXPECT_NEAR(*scene.body(floating).positionY, 5, 1e-3);
}

TEST(PhysicsStep, RestitutionOneReversesTheApproachAndZeroRemovesIt) {
    for (const float restitution : {0.0f, 1.0f}) {
        PhysicsScene scene;
        // Player and environment groups make the pair collide, so the contact is resolved.
        const Entity upper = scene.registry.create();
        const Entity lower = scene.registry.create();
        scene.world->collisionGroups.add(upper, "player");
        scene.world->collisionGroups.add(lower, "environment");
        // Half a pixel of vertical overlap, approaching at 10 each.
        *scene.world->addBody(upper, {40, 30}, 1.0f, boxWith(restitution)).velocityY = 10;
        *scene.world->addBody(lower, {40, 45.5f}, 1.0f, boxWith(restitution)).velocityY = -10;
        // Only the upper body keeps a contact list.
        scene.registry.add(upper, Collisions{});
        scene.step();
        // They approach at 10 - (-10) = 20; after the step this is 20 with restitution 1 and 0
        // with restitution 0.
        const float separating = *scene.body(lower).velocityY - *scene.body(upper).velocityY;
        EXPECT_NEAR(separating, 20 * restitution, 1e-3) << restitution;
        const std::vector<Contact>& contacts = scene.registry.get<Collisions>(upper).contacts;
        ASSERT_FALSE(contacts.empty());
        // Gravity has added a little in the substep before the contact.
        EXPECT_NEAR(contacts[0].velocityABefore.y, 10, 0.5);
        EXPECT_NEAR(contacts[0].velocityBBefore.y, -10, 0.5);
        // The largest impact speed over the upper body's contacts is the first contact's closing
        // speed on y, since that is where they met.
        EXPECT_EQ(maxImpactSpeed({&scene.registry, 0.0, upper}),
                  contacts[0].velocityABefore.y - contacts[0].velocityBBefore.y);
    }
}

TEST(PhysicsStep, AStaticBodyPushesADynamicOneOutByTheWholeDepth) {
    // Both orders of adding, so which body is first in storage does not change the result.
    for (const bool staticFirst : {true, false}) {
        PhysicsScene scene;
        const Entity wall = scene.registry.create();
        const Entity crate = scene.registry.create();
        scene.world->collisionGroups.add(wall, "ground");
        scene.world->collisionGroups.add(crate, "items");
        // The crate 3 pixels into the wall's top.
        if (staticFirst) {
            // The wall's top is at 32; the crate's centre at 27 puts its bottom at 35, three
            // pixels in.
            scene.world->addBody(wall, {40, 40}, 1.0f, boxWith(0, true));
        }
        scene.world->addBody(crate, {40, 27}, 1.0f, boxWith(0));
        if (!staticFirst) {
            scene.world->addBody(wall, {40, 40}, 1.0f, boxWith(0, true));
        }
        *scene.body(crate).velocityY = 50;
        scene.step(0.0f);
        // 24 is the full three pixels back: the static wall takes none of the correction, and
        // restitution 0 leaves no velocity.
        EXPECT_EQ(*scene.body(crate).positionY, 24) << staticFirst;
        EXPECT_EQ(*scene.body(crate).velocityY, 0) << staticFirst;
        EXPECT_EQ(*scene.body(wall).positionY, 40);
        EXPECT_EQ(*scene.body(wall).velocityY, 0);
        EXPECT_TRUE(scene.registry.has<OnGround>(crate)) << "resting on a static body";
        EXPECT_FALSE(scene.registry.has<OnGround>(wall));
    }
}

TEST(PhysicsStep, TwoDynamicBodiesStackedGroundNobody) {
    PhysicsScene scene;
    // Upper bottom at 33, lower top at 32: one pixel of overlap between two dynamic bodies.
    const Entity upper = addBox(scene.registry, {40, 25}, {16, 16});
    const Entity lower = addBox(scene.registry, {40, 40}, {16, 16});
    scene.world->collisionGroups.add(upper, "items");
    scene.world->collisionGroups.add(lower, "ground");
    scene.step(0.0f);
    // Neither gets OnGround; in these tests only tiles and static bodies ground a body.
    EXPECT_FALSE(scene.registry.has<OnGround>(upper));
    EXPECT_FALSE(scene.registry.has<OnGround>(lower));
}

// Who was called back, with what, in call order.
struct CallLog {
    static constexpr std::string_view typeName = "test.CallLog";
    // Each callback's own entity and the other entity, which is empty for a tile contact.
    std::vector<std::pair<Entity, std::optional<Entity>>> calls;
    // The value each OnCollision was registered with, so the order of the calls can be checked.
    std::vector<uint64_t> data;
};

// Has the shape of an OnCollision callback; the contact and the trailing double are ignored.
void logCall(Registry& registry, Entity self, std::optional<Entity> other, const Contact&, uint64_t data,
             double) {
    registry.context<CallLog>().calls.emplace_back(self, other);
    registry.context<CallLog>().data.push_back(data);
}

TEST(PhysicsStep, ANonCollidingPairIsRecordedAndCalledBackButNotResolved) {
    PhysicsScene scene;
    scene.registry.setContext(CallLog{});
    // Centres 4 apart with width 16 overlap by 12, but neither body is in a group, so the pair is
    // not resolved.
    const Entity first = addBox(scene.registry, {40, 40}, {16, 16});
    const Entity second = addBox(scene.registry, {44, 40}, {16, 16});
    scene.registry.add(first, Collisions{});
    scene.registry.add(second, Collisions{});
    // The second's callback sits first in the storage, so it is called first.
    scene.registry.add(second, OnCollision{&logCall, 2});
    scene.registry.add(first, OnCollision{&logCall, 1});
    scene.step(0.0f);

    EXPECT_EQ(*scene.body(first).positionX, 40) << "not resolved";
    EXPECT_EQ(*scene.body(second).positionX, 44);
    const std::vector<Contact>& firstList = scene.registry.get<Collisions>(first).contacts;
    const std::vector<Contact>& secondList = scene.registry.get<Collisions>(second).contacts;
    ASSERT_EQ(firstList.size(), 8u) << "one in each substep";
    ASSERT_EQ(secondList.size(), 8u);
    // The same contact is copied into both lists, with first as bodyA.
    EXPECT_EQ(firstList[0].bodyA, first);
    EXPECT_EQ(secondList[0].bodyB, second);
    EXPECT_EQ(firstList[0].velocityABefore.x, 0);
    EXPECT_EQ(firstList[0].velocityBBefore.x, 0);
    // The filtered view drops contacts of a pair that does not collide, so it yields nothing here.
    EXPECT_FALSE(filteredContacts({&scene.registry, 0.0, first}).next().has_value());
    EXPECT_EQ(maxImpactSpeed({&scene.registry, 0.0, second}), 0);

    const CallLog& log = scene.registry.context<CallLog>();
    // Two calls per substep, one for each body, over eight substeps.
    ASSERT_EQ(log.calls.size(), 16u);
    // Each callback sees itself as self and the other body as other.
    EXPECT_EQ(log.calls[0], (std::pair<Entity, std::optional<Entity>>{second, first}));
    EXPECT_EQ(log.calls[1], (std::pair<Entity, std::optional<Entity>>{first, second}));
    EXPECT_EQ(log.data[0], 2u);
    EXPECT_EQ(log.data[1], 1u);
}

TEST(PhysicsStep, ATileContactIsCalledBackWithoutAnOtherEntity) {
    FloorScene scene;
    scene.registry.setContext(CallLog{});
    // Resting on the floor, it meets a tile in each of the eight substeps.
    const Entity box = addBox(scene.registry, {8, 40}, {16, 16});
    scene.registry.add(box, OnCollision{&logCall, 0});
    scene.step();
    const CallLog& log = scene.registry.context<CallLog>();
    ASSERT_EQ(log.calls.size(), 8u);
    EXPECT_EQ(log.calls[0].first, box);
    EXPECT_FALSE(log.calls[0].second.has_value());
}

// Records the call, then destroys its own entity from inside the contact pass.
void destroySelf(Registry& registry, Entity self, std::optional<Entity>, const Contact&, uint64_t, double) {
    registry.context<CallLog>().data.push_back(0);
    registry.destroy(self);
}

TEST(PhysicsStep, ContactsOfAnEntityDestroyedInThePassAreLeftOut) {
    FloorScene scene;
    scene.registry.setContext(CallLog{});
    const Entity box = addBox(scene.registry, {8, 40}, {16, 16});
    // Also on the floor, to show the pass goes on for other entities after the box is destroyed.
    const Entity watcher = addBox(scene.registry, {-40, 40}, {16, 16});
    scene.registry.add(box, OnCollision{&destroySelf, 0});
    scene.step();
    // Only the first of eight contacts reaches the callback; the rest name an entity that no
    // longer exists.
    EXPECT_EQ(scene.registry.context<CallLog>().data.size(), 1u)
        << "the other seven contacts name a dead entity";
    EXPECT_FALSE(scene.registry.valid(box));
    EXPECT_TRUE(scene.registry.has<OnGround>(watcher));
    // A second step with the destroyed entity gone still grounds the watcher.
    scene.step();
    EXPECT_TRUE(scene.registry.has<OnGround>(watcher));
}

TEST(PhysicsStep, TheCameraAnchorMovesOnlyOutsideItsBand) {
    struct Case {
        float landing;
        float anchor;
    };
    // With anchor 100, landings at 52, 100 and 132 keep it, while 51 and 133 move it to the
    // landing.
    for (const Case c : {Case{51, 51}, Case{52, 100}, Case{100, 100}, Case{132, 100}, Case{133, 133}}) {
        EXPECT_EQ(cameraAnchorAfterLanding(100, c.landing), c.anchor) << c.landing;
    }
}

// Watches the order of the contact pass from inside it: the grounding of a
// contact comes first, then its copy in the entity's list, then its callback.
struct PassOrder {
    static constexpr std::string_view typeName = "test.PassOrder";
    // Size of the entity's contact list each time OnGround is constructed.
    std::vector<size_t> listSizeWhenGrounded;
    // Whether the entity had OnGround, and its list size, at each callback.
    std::vector<std::pair<bool, size_t>> groundedAndListSizeWhenCalled;
};

// Hooked to OnGround's construction, so it runs only when the marker is first added, not when it
// is already there.
void noteGrounding(Registry& registry, Entity entity) {
    registry.context<PassOrder>().listSizeWhenGrounded.push_back(
        registry.get<Collisions>(entity).contacts.size());
}

void noteCallback(Registry& registry, Entity self, std::optional<Entity>, const Contact&, uint64_t, double) {
    registry.context<PassOrder>().groundedAndListSizeWhenCalled.emplace_back(
        registry.has<OnGround>(self), registry.get<Collisions>(self).contacts.size());
}

TEST(PhysicsStep, EachContactGroundsThenIsRecordedThenCalledBack) {
    FloorScene scene;
    scene.registry.setContext(PassOrder{});
    const Entity box = addBox(scene.registry, {24, 40}, {16, 16});
    scene.registry.add(box, Collisions{});
    scene.registry.add(box, OnCollision{&noteCallback, 0});
    // Connected after the box was added, so only constructions during the step are recorded.
    scene.registry.storageFor<OnGround>().constructionListeners.connect(Listener::of(noteGrounding));
    scene.step();

    const PassOrder& order = scene.registry.context<PassOrder>();
    // OnGround is put at every grounding contact; only the first adds it.
    ASSERT_EQ(order.listSizeWhenGrounded, std::vector<size_t>{0});
    ASSERT_EQ(order.groundedAndListSizeWhenCalled.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(order.groundedAndListSizeWhenCalled[i].first);
        // The i-th callback sees i + 1 contacts, so each contact is copied before its callback
        // runs.
        EXPECT_EQ(order.groundedAndListSizeWhenCalled[i].second, i + 1);
    }
}

TEST(PhysicsStep, AQueryAfterTheStepFindsAMovedBodyAtItsNewPlace) {
    PhysicsScene scene;
    scene.registry.add(scene.player, NoGravity{});
    // Ten bodies on the left split the tree there; the eleventh crosses to
    // the right half within the step.
    for (int i = 0; i < 10; ++i) {
        // Ten 8 by 8 boxes in a row from x = -140 to -32 at y = -60.
        addBox(scene.registry, {-140.0f + 12.0f * static_cast<float>(i), -60}, {8, 8});
    }
    const Entity mover = addBox(scene.registry, {-20, -20}, {8, 8});
    scene.registry.add(mover, NoGravity{});
    *scene.body(mover).velocityX = 5000; // some 50 pixels in the step, less the air drag
    scene.step();

    const float x = *scene.body(mover).positionX;
    // Past x = 20, well clear of its start at -20.
    ASSERT_GT(x, 20);
    const auto bodiesIn = [&](Bounds rect) {
        std::vector<Entity> found;
        for (const QueryHit& hit : scene.index->query(rect)) {
            if (hit.kind == QueryHit::Kind::body) {
                found.push_back(hit.entity);
            }
        }
        return found;
    };
    // A small box around the new position finds the mover alone, and one around the old position
    // finds nothing, so the index no longer holds it where it was.
    EXPECT_EQ(bodiesIn({{x - 2, -22}, {x + 2, -18}}), std::vector<Entity>{mover});
    EXPECT_TRUE(bodiesIn({{-22, -22}, {-18, -18}}).empty());
}

// The step leaves the world corners of unrotated rectangles out of most
// substeps, unless one of its bodies is rotated; after it every shape must be
// as `updateBounds` leaves it for the last substep's positions. The bodies
// meet nothing, so no correction moves them after that substep.
TEST(PhysicsStep, AfterTheStepEveryShapeIsAsUpdateBoundsLeavesIt) {
    for (const bool withRotated : {false, true}) {
        PhysicsScene scene({2000, 2000});
        std::vector<Entity> bodies;
        // Each body gets an x velocity so its bounds and corners change in every substep.
        const auto add = [&](Vector2 at, float scale, const Shape& shape, float rotation, float spin) {
            const Entity entity = scene.registry.create();
            RigidBody& body =
                scene.world->addBody(entity, at, scale, BodyDef{shape, 1.0f, 0.0f, false, true});
            *body.rotation = rotation;
            *body.angularVelocity = spin;
            *body.velocityX = 37.5f;
            bodies.push_back(entity);
        };
        add({-300, -300}, 1.0f, rectangleShape({16, 24}), 0.0f, 0.0f);
        // A rotation of -0.0 is one the bitwise checks below tell apart from 0.
        add({-100, -300}, 2.0f, boxShape({-4, -10}, {12, 2}), -0.0f, 0.0f);
        add({300, -300}, 1.5f, CircleShape{{2, 3}, {}, 6}, 0.0f, 1.0f);
        if (withRotated) {
            add({100, -300}, 1.0f, rectangleShape({16, 16}), 0.3f, 2.0f);
        }
        for (int step = 0; step < 3; ++step) {
            scene.step();
        }
        for (const Entity entity : bodies) {
            const RigidBody& body = scene.body(entity);
            // A copy recomputed from the current positions; comparing bits rather than values
            // catches -0 against 0 and a NaN that differs.
            RigidBody fresh = body;
            fresh.updateBounds();
            const std::string name = std::to_string(entity.index()) + (withRotated ? " with" : " without");
            EXPECT_EQ(std::bit_cast<uint64_t>(body.aabbMin), std::bit_cast<uint64_t>(fresh.aabbMin)) << name;
            EXPECT_EQ(std::bit_cast<uint64_t>(body.aabbMax), std::bit_cast<uint64_t>(fresh.aabbMax)) << name;
            EXPECT_EQ(body.aabbExact, fresh.aabbExact) << name;
            // For rectangles the cached world corners and the rotation they were built for must
            // match too; for circles, the world centre.
            if (const auto* rectangle = std::get_if<RectangleShape>(&body.definition.shape)) {
                const auto& expected = std::get<RectangleShape>(fresh.definition.shape);
                for (size_t k = 0; k < 4; ++k) {
                    EXPECT_EQ(std::bit_cast<uint64_t>(rectangle->worldCorners[k]),
                              std::bit_cast<uint64_t>(expected.worldCorners[k]))
                        << name << " corner " << k;
                }
                EXPECT_EQ(std::bit_cast<uint32_t>(rectangle->cornersRotation),
                          std::bit_cast<uint32_t>(expected.cornersRotation))
                    << name;
            } else {
                EXPECT_EQ(std::bit_cast<uint64_t>(std::get<CircleShape>(body.definition.shape).center),
                          std::bit_cast<uint64_t>(std::get<CircleShape>(fresh.definition.shape).center))
                    << name;
            }
        }
    }
}

// A rotated body is met by the separating-axis test, which reads the world
// corners of both bodies: an unrotated box that moves into it within the
// step must be met where it is in that substep, not where the last step left it.
TEST(PhysicsStep, ARotatedBodyMeetsABoxThatMovedIntoItWithinTheStep) {
    PhysicsScene scene;
    const Entity tilted = scene.registry.create();
    // Static, so the moving box's contacts do not move it.
    scene.world->addBody(tilted, {100, 0}, 1.0f, boxWith(0, true));
    *scene.body(tilted).rotation = 0.3f;
    // Its left corner lies near x = 89.99; the box's right edge starts at 78
    // and moves 3.75 pixels a substep, so it overlaps from the fourth substep
    // on. No group makes them collide: nothing pushes it out again.
    const Entity mover = addBox(scene.registry, {70, 0}, {16, 16});
    scene.registry.add(mover, NoGravity{});
    scene.registry.add(mover, Collisions{});
    *scene.body(mover).velocityX = 3000;
    scene.step();
    const std::vector<Contact>& contacts = scene.registry.get<Collisions>(mover).contacts;
    // Eight substeps with overlap from the fourth on give five contacts, the fourth through the
    // eighth.
    EXPECT_EQ(contacts.size(), 5u);
    for (const Contact& contact : contacts) {
        EXPECT_FALSE(contact.isLevel());
        EXPECT_TRUE((contact.bodyA == mover && contact.bodyB == tilted) ||
                    (contact.bodyA == tilted && contact.bodyB == mover));
        EXPECT_GT(contact.depth, 0.0f);
    }
}

TEST(PhysicsStepDeathTest, NeedsALivePlayerAndTheWorld) {
    // The player entity here has no GroundFlagsHolder, so the step exits.
    EXPECT_EXIT(
        {
            PhysicsScene scene;
            PhysicsWorld::step(scene.registry, scene.registry.create(), 0.0, 0.01f);
        },
        testing::ExitedWithCode(3), "reached unreachable code");
    // A registry with a player but no PhysicsWorld in its context also exits.
    EXPECT_EXIT(
        {
            Registry registry;
            test::registerGroundFlagsHolder(registry);
            const Entity player = registry.createWithComponent(test::GroundFlagsHolder{});
            PhysicsWorld::step(registry, player, 0.0, 0.01f);
        },
        testing::ExitedWithCode(3), "reached unreachable code");
}

} // namespace
} // namespace zvz
