/*
 * Checks the per-body Collisions lists. recordCollision copies a contact into the list of each
 * body it touches that has a Collisions component. maxImpactSpeed and filteredContacts read one
 * entity's list through a StateMachineContext, leaving out contacts whose groups don't collide.
 * clearCollisions empties every list. The Trio fixture gives runner and floor colliding groups,
 * and gives loner no group at all.
 */
#include "physics/collisions.hpp"
#include "support/physics-bodies.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::PhysicsScene;

// Two bodies whose groups collide ("player" and "ground") and one in no group.
struct Trio : PhysicsScene {
    // The members are created before the constructor body runs, which then puts runner and floor
    // into groups.
    Entity runner = registry.create();
    Entity floor = registry.create();
    Entity loner = registry.create();

    StateMachineContext context(Entity entity) { return {&registry, 0.0, entity}; }

    Trio() {
        world->collisionGroups.add(runner, "player");
        world->collisionGroups.add(floor, "ground");
        for (const Entity entity : {runner, floor, loner}) {
            // Only these three get an empty Collisions list. Entities that tests create later have
            // none.
            registry.add(entity, Collisions{});
        }
    }
};

// The factory takes no velocities, so the velocities before impact are written afterwards.
Contact pair(Entity a, Entity b, Vector2 normal, Vector2 velocityA, Vector2 velocityB) {
    Contact contact = Contact::bodyPair(a, b, normal, 1);
    contact.velocityABefore = velocityA;
    contact.velocityBBefore = velocityB;
    return contact;
}

Contact level(Entity body, Vector2 normal, Vector2 velocity) {
    Contact contact = Contact::level(body, normal, 1);
    contact.velocityABefore = velocity;
    return contact;
}

TEST(Collisions, APairIsStoredAlikeInBothListsAndNowhereElse) {
    Trio trio;
    const Entity bare = trio.registry.create();
    recordCollision(trio.registry, pair(trio.runner, trio.floor, {0, 1}, {0, 30}, {0, 0}));
    // bare has no Collisions component, so this contact lands only in runner's list, and the level
    // contact below lands in no list.
    recordCollision(trio.registry, pair(trio.runner, bare, {1, 0}, {5, 0}, {0, 0}));
    recordCollision(trio.registry, level(bare, {0, 1}, {0, 9}));
    const auto& runnerList = trio.registry.get<Collisions>(trio.runner).contacts;
    const auto& floorList = trio.registry.get<Collisions>(trio.floor).contacts;
    ASSERT_EQ(runnerList.size(), 2u);
    ASSERT_EQ(floorList.size(), 1u);
    // floor holds the same contact as runner, with bodyA still being runner, not swapped to face
    // floor.
    EXPECT_EQ(floorList[0].bodyA, runnerList[0].bodyA);
    EXPECT_EQ(floorList[0].bodyB, runnerList[0].bodyB);
    // The 30 is runner's velocity before impact, kept unchanged in floor's copy.
    EXPECT_EQ(floorList[0].velocityABefore.y, 30);
    EXPECT_TRUE(trio.registry.get<Collisions>(trio.loner).contacts.empty());
    // Recording a contact for a body without a list does not create one.
    EXPECT_FALSE(trio.registry.has<Collisions>(bare));
}

TEST(Collisions, MaxImpactSpeedOfTheContactsWhoseGroupsCollide) {
    struct Case {
        const char* name;
        std::vector<Contact> (*contacts)(const Trio&);
        float speed;
    };
    // The speed is the velocity along the normal. A level contact with normal (1, 0) at (40, 7)
    // gives 40, and one with normal (0, 1) at (0, -12) gives -12. An empty list gives 0, but a
    // single receding contact still gives a negative speed rather than 0. A pair whose bodies move
    // at 10 and -10 along the normal adds up to 20.
    const std::vector<Case> cases{
        {"none", [](const Trio&) { return std::vector<Contact>{}; }, 0},
        {"into a wall at 40",
         [](const Trio& t) {
             return std::vector{level(t.runner, {1, 0}, {40, 7})};
         },
         40},
        {"away from a tile",
         [](const Trio& t) {
             return std::vector{level(t.runner, {0, 1}, {0, -12})};
         },
         -12},
        {"approaching at 10 and -10",
         [](const Trio& t) {
             return std::vector{pair(t.floor, t.runner, {0, -1}, {0, 10}, {0, -10})};
         },
         20},
        {"only groups that do not collide",
         [](const Trio& t) {
             // runner and loner don't collide, so the 90 is ignored and the result is 0.
             return std::vector{pair(t.runner, t.loner, {1, 0}, {90, 0}, {0, 0})};
         },
         0},
        {"the strongest wins",
         [](const Trio& t) {
             // The 90 from loner is ignored again, so the largest counted speed is 25, which
             // appears twice.
             return std::vector{
                 level(t.runner, {0, 1}, {0, 5}), pair(t.runner, t.loner, {1, 0}, {90, 0}, {0, 0}),
                 pair(t.runner, t.floor, {0, 1}, {0, 25}, {0, 0}), level(t.runner, {0, 1}, {0, 25})};
         },
         25},
    };
    for (const Case& c : cases) {
        Trio trio;
        for (const Contact& contact : c.contacts(trio)) {
            recordCollision(trio.registry, contact);
        }
        EXPECT_EQ(maxImpactSpeed(trio.context(trio.runner)), c.speed) << c.name;
    }
}

TEST(Collisions, FilteredContactsLeaveOutNonCollidingGroupsAndDestroyedBodies) {
    Trio trio;
    const Entity doomed = trio.registry.create();
    trio.world->collisionGroups.add(doomed, "ground");
    // Recorded in this order: loner's pair, doomed's pair, the level contact and floor's pair.
    // Only the last two survive the filter.
    recordCollision(trio.registry, pair(trio.runner, trio.loner, {1, 0}, {}, {}));
    recordCollision(trio.registry, pair(trio.runner, doomed, {1, 0}, {}, {}));
    recordCollision(trio.registry, level(trio.runner, {0, 1}, {0, 3}));
    recordCollision(trio.registry, pair(trio.floor, trio.runner, {0, -1}, {}, {}));
    // doomed is destroyed after its contact was recorded, so its pair is still in runner's list
    // even though ground collides with player.
    trio.registry.destroy(doomed);

    Iterator<Contact> contacts = filteredContacts(trio.context(trio.runner));
    std::vector<Contact::Kind> kinds;
    while (const std::optional<Contact> contact = contacts.next()) {
        kinds.push_back(contact->kind);
    }
    EXPECT_EQ(kinds, (std::vector{Contact::Kind::level, Contact::Kind::bodyPair}));
    // reset starts the iteration over from the first kept contact.
    contacts.reset();
    EXPECT_EQ(contacts.next()->kind, Contact::Kind::level);
}

TEST(Collisions, ClearingEmptiesAndReleasesEveryList) {
    Trio trio;
    for (int i = 0; i < 5; ++i) {
        recordCollision(trio.registry, pair(trio.runner, trio.floor, {0, 1}, {}, {}));
    }
    clearCollisions(trio.registry);
    for (const Entity entity : {trio.runner, trio.floor, trio.loner}) {
        const std::vector<Contact>& contacts = trio.registry.get<Collisions>(entity).contacts;
        EXPECT_EQ(contacts.size(), 0u);
        // Capacity 0 means the memory is given back, not just the contacts removed. loner's
        // untouched list is checked too.
        EXPECT_EQ(contacts.capacity(), 0u);
    }
}

// Asking for an entity with no Collisions list, or for a destroyed one, ends the process with exit
// code 3 and this message.
TEST(CollisionsDeathTest, FilteredContactsNeedALiveEntityWithAList) {
    EXPECT_EXIT(
        {
            Trio trio;
            static_cast<void>(filteredContacts(trio.context(trio.registry.create())));
        },
        testing::ExitedWithCode(3), "reached unreachable code");
    EXPECT_EXIT(
        {
            Trio trio;
            trio.registry.destroy(trio.runner);
            static_cast<void>(maxImpactSpeed(trio.context(trio.runner)));
        },
        testing::ExitedWithCode(3), "reached unreachable code");
}

} // namespace
} // namespace zvz
