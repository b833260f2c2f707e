/*
 * Tests views over several component types. Of the view's storages, the one with the fewest
 * members drives the walk, starting from its last member, and each driving entity is checked
 * against the other storages. The tests pin the driving order, which entities are yielded, and
 * that each() agrees with the iterator. They also check that destroying or stripping entities
 * mid-walk neither skips a member nor reads past a shortened driving list. WalkWithChanges sets up
 * a scene in which Position drives, and RandomScene builds scenes whose storages are filled in
 * different orders.
 */
#include "entity-world/multi-view.hpp"
#include "entity-world/registry.hpp"
#include "support/test-components.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace zvz {
namespace {

using test::Label;
using test::Marked;
using test::Position;
using test::Velocity;

// Collects a view's entities in the order its range yields them, so two walks can be compared.
std::vector<Entity> walk(MultiView view) {
    std::vector<Entity> entities;
    for (const Entity entity : view) {
        entities.push_back(entity);
    }
    return entities;
}

TEST(MultiView, AViewOfNewTypesMakesTheirStoragesAndYieldsNothing) {
    Registry registry;
    registry.create();
    MultiView view = registry.view<Position, Velocity>();
    // Asking for the view is enough to create both storages, even though no component was ever
    // added.
    EXPECT_NE(registry.findStorage(typeIdOf<Position>), nullptr);
    EXPECT_NE(registry.findStorage(typeIdOf<Velocity>), nullptr);
    MultiViewIterator iterator = view.iterator();
    EXPECT_EQ(iterator.next(), std::nullopt);
    EXPECT_EQ(iterator.next(), std::nullopt); // and keeps returning nothing
}

TEST(MultiView, TheShortestStorageDrivesFromItsLastMember) {
    Registry registry;
    std::vector<Entity> withBoth;
    // Velocity gets all 500 entities, but Position only those where i % 100 == 7 (i = 7, 107, 207,
    // 307, 407), so Position's 5 members drive the walk.
    for (int i = 0; i < 500; ++i) {
        const Entity entity = registry.createWithComponent(Velocity{});
        if (i % 100 == 7) {
            registry.add(entity, Position{});
            withBoth.push_back(entity);
        }
    }
    const MultiViewIterator iterator = registry.view<Velocity, Position>().iterator();
    EXPECT_EQ(iterator.drivingOrder()[0], typeIdOf<Position>);
    // The walk starts at the driver's last member, so the five come out newest first, hence the
    // reversed list.
    EXPECT_EQ(walk(registry.view<Velocity, Position>()),
              std::vector<Entity>(withBoth.rbegin(), withBoth.rend()));
}

TEST(MultiView, DrivingOrderIsAStableSortByMemberCount) {
    struct Case {
        std::array<int, 3> counts;
        std::array<int, 3> expectedOrder; // positions in the order named
    };
    // Counts are for Position, Velocity and Label in that order. For example, {5, 2, 2} puts the
    // tied Velocity and Label first, in the order named, then Position, giving {1, 2, 0}; {1, 3,
    // 2} gives Position, Label, Velocity.
    const std::vector<Case> cases{
        {{5, 2, 2}, {1, 2, 0}},
        {{2, 2, 2}, {0, 1, 2}},
        {{1, 3, 2}, {0, 2, 1}},
        {{3, 2, 1}, {2, 1, 0}},
    };
    const std::array<TypeId, 3> named{typeIdOf<Position>, typeIdOf<Velocity>, typeIdOf<Label>};
    for (const Case& c : cases) {
        Registry registry;
        // Entity i gets a type only while i is below that type's count, so each storage's size
        // equals its count.
        for (int i = 0; i < 5; ++i) {
            const Entity entity = registry.create();
            if (i < c.counts[0]) {
                registry.add(entity, Position{});
            }
            if (i < c.counts[1]) {
                registry.add(entity, Velocity{});
            }
            if (i < c.counts[2]) {
                registry.add(entity, Label{});
            }
        }
        const MultiViewIterator iterator = registry.view<Position, Velocity, Label>().iterator();
        const std::span<const TypeId> order = iterator.drivingOrder();
        ASSERT_EQ(order.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(order[k], named[c.expectedOrder[k]]) << c.counts[0] << c.counts[1] << c.counts[2] << k;
        }
    }
}

TEST(MultiView, AThreeTypeViewYieldsOnlyEntitiesWithAllThree) {
    Registry registry;
    const Entity all = registry.createWithComponent(Position{});
    registry.add(all, Velocity{});
    registry.add(all, Marked{});
    const Entity two = registry.createWithComponent(Position{});
    registry.add(two, Velocity{});
    registry.createWithComponent(Marked{});
    EXPECT_EQ(walk(registry.view<Position, Velocity, Marked>()), std::vector<Entity>{all});
}

struct WalkWithChanges : testing::Test {
    WalkWithChanges() {
        for (int i = 0; i < 8; ++i) {
            const Entity entity = registry.createWithComponent(Position{static_cast<float>(i), 0});
            registry.add(entity, Marked{});
            entities.push_back(entity);
        }
        // This Marked-only entity gives Marked 9 members against Position's 8, which is what makes
        // Position drive every walk in these tests.
        registry.createWithComponent(Marked{});
    }
    // Position drives (8 members against 9); T is taken from each entity returned.
    template <class T> std::vector<Entity> walkRemoving() {
        std::vector<Entity> visited;
        for (const Entity entity : registry.view<Marked, Position>()) {
            visited.push_back(entity);
            registry.remove<T>(entity);
        }
        return visited;
    }
    std::vector<Entity> sorted(std::vector<Entity> list) {
        // Sorts by handle value so that a comparison checks which entities were visited, each
        // once, rather than the order the walk took.
        std::ranges::sort(list, {}, &Entity::value);
        return list;
    }
    Registry registry;
    std::vector<Entity> entities;
};

TEST_F(WalkWithChanges, DestroyingTheCurrentEntityVisitsEveryOtherOnce) {
    std::vector<Entity> visited;
    for (const Entity entity : registry.view<Position, Marked>()) {
        visited.push_back(entity);
        // Destroying the entity just returned must not make the walk skip or repeat any entity,
        // and validate must still pass afterwards.
        registry.destroy(entity);
    }
    EXPECT_EQ(sorted(visited), entities);
    EXPECT_TRUE(registry.validate());
}

TEST_F(WalkWithChanges, RemovingTheCurrentEntitysDrivingComponentVisitsEveryOtherOnce) {
    // Here the driving storage itself shrinks under the walk on every step.
    EXPECT_EQ(sorted(walkRemoving<Position>()), entities);
}

TEST_F(WalkWithChanges, RemovingTheCurrentEntitysOtherComponentVisitsEveryOtherOnce) {
    // Here the driving storage stays whole, and only the already visited entity loses its other
    // type.
    EXPECT_EQ(sorted(walkRemoving<Marked>()), entities);
}

TEST_F(WalkWithChanges, RemovingMembersNotYetReachedNeverReadsPastTheList) {
    // The current member and several unvisited ones go at once: the driving
    // list becomes shorter than the walk's position.
    MultiViewIterator iterator = registry.view<Position, Marked>().iterator();
    const std::optional<Entity> first = iterator.next();
    // The first entity yielded is the last one added to Position, entities[7].
    ASSERT_EQ(first, entities.back());
    // If each removal moves the driver's last member into the hole, Position's list goes from
    // [0..7] to [6, 5, 4, 3]. That leaves four members while the walk's position is still near the
    // old end.
    for (const Entity entity : {entities[7], entities[0], entities[1], entities[2]}) {
        registry.remove<Position>(entity);
    }
    std::vector<Entity> rest;
    while (const std::optional<Entity> entity = iterator.next()) {
        rest.push_back(*entity);
    }
    // Only the four entities never touched are left to visit, in whatever order the shrunken list
    // gives.
    EXPECT_EQ(sorted(rest), (std::vector<Entity>{entities[3], entities[4], entities[5], entities[6]}));
}

// Scenes whose storages are filled in different orders, with removals
// leaving holes, so that the walk meets aligned and unaligned members.
struct RandomScene {
    explicit RandomScene(uint32_t seed) {
        std::mt19937 random(seed);
        std::bernoulli_distribution half(0.5);
        std::bernoulli_distribution rare(0.1);
        // Position and Velocity hold the entity's own index, so each() can check that it was
        // handed the right entity's components.
        for (int i = 0; i < 300; ++i) {
            const Entity entity = registry.create();
            entities.push_back(entity);
            if (half(random)) {
                registry.add(entity, Position{static_cast<float>(entity.index()), 0});
            }
            if (half(random)) {
                registry.add(entity, Velocity{static_cast<float>(entity.index()), 0});
            }
            if (half(random)) {
                registry.add(entity, Marked{});
            }
        }
        // The second pass runs in shuffled order, so Position's later members are added out of
        // creation order and its dense order differs from the other storages'.
        std::shuffle(entities.begin(), entities.end(), random);
        for (const Entity entity : entities) {
            if (!registry.has<Position>(entity) && half(random)) {
                registry.add(entity, Position{static_cast<float>(entity.index()), 0});
            }
            if (rare(random)) {
                registry.remove<Velocity>(entity);
            }
            if (rare(random)) {
                registry.destroy(entity);
            }
        }
    }
    Registry registry;
    std::vector<Entity> entities;
};

TEST(ViewEach, VisitsWhatTheIteratorYieldsInItsOrderWithEachEntitysOwnComponents) {
    // Twenty seeded scenes are used, so any failure can be reproduced from the seed printed with
    // it.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RandomScene scene(seed);
        Registry& registry = scene.registry;
        std::vector<Entity> visited;
        registry.view<Velocity, Position>().each([&](Entity entity, Velocity& velocity, Position& position) {
            visited.push_back(entity);
            EXPECT_EQ(velocity.dx, static_cast<float>(entity.index()));
            EXPECT_EQ(position.x, static_cast<float>(entity.index()));
        });
        // each() must visit exactly what the iterator yields, in the same order.
        EXPECT_EQ(visited, walk(registry.view<Velocity, Position>())) << seed;

        std::vector<Entity> visitedThree;
        registry.view<Position, Marked, Velocity>().each(
            [&](Entity entity, Position& position, Marked&, Velocity&) {
                visitedThree.push_back(entity);
                EXPECT_EQ(position.x, static_cast<float>(entity.index()));
            });
        EXPECT_EQ(visitedThree, walk(registry.view<Position, Marked, Velocity>())) << seed;
    }
}

TEST(ViewEach, WritesReachTheStoredComponents) {
    Registry registry;
    const Entity first = registry.createWithComponent(Position{1, 2});
    registry.add(first, Velocity{10, 20});
    const Entity second = registry.createWithComponent(Velocity{30, 40});
    registry.add(second, Position{3, 4});
    // each() accepts a const reference for a component that is only read. Writes through Position&
    // reach storage, so first goes from (1, 2) to (11, 22).
    registry.view<Position, Velocity>().each([](Entity, Position& position, const Velocity& velocity) {
        position.x += velocity.dx;
        position.y += velocity.dy;
    });
    EXPECT_EQ(registry.get<Position>(first), (Position{11, 22}));
    EXPECT_EQ(registry.get<Position>(second), (Position{33, 44}));
}

TEST_F(WalkWithChanges, EachSurvivesDestroyingOrRemovingTheVisitedEntity) {
    std::vector<Entity> visited;
    registry.view<Position, Marked>().each([&](Entity entity, Position&, Marked&) {
        visited.push_back(entity);
        // Half the visited entities leave the view by destruction and half by losing the driving
        // component, so both changes happen in one walk.
        if (entity.index() % 2 == 0) {
            registry.destroy(entity);
        } else {
            registry.remove<Position>(entity);
        }
    });
    EXPECT_EQ(sorted(visited), entities);
    EXPECT_TRUE(registry.validate());
}

TEST_F(WalkWithChanges, EachNeverReadsPastAShortenedDrivingList) {
    std::vector<Entity> visited;
    registry.view<Position, Marked>().each([&](Entity entity, Position&, Marked&) {
        visited.push_back(entity);
        // entities[7] is visited first, so all four removals happen on the first step. visited
        // then holds it plus the four left, matching the iterator test above.
        if (entity == entities[7]) {
            for (const Entity gone : {entities[7], entities[0], entities[1], entities[2]}) {
                registry.remove<Position>(gone);
            }
        }
    });
    EXPECT_EQ(sorted(visited),
              (std::vector<Entity>{entities[3], entities[4], entities[5], entities[6], entities[7]}));
}

} // namespace
} // namespace zvz
