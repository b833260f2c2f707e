/*
 * Tests the draw list, which orders visible sprites by draw layer and then by draw order. A
 * DrawWorld fixture builds a game with a physics world and a draw list, makes textured boxes with
 * or without a layer, and reads sortedLayeredSprites back as a vector. The tests cover ordering
 * and ties, buffer sizing as bodies and layers appear, fatal misuse, and release, which drops the
 * RigidBody construction listener.
 */
#include "support/physics-bodies.hpp"
#include "support/test-components.hpp"
#include "view/draw-list.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

using testing::ElementsAre;

struct DrawWorld {
    Game game;
    Registry& registry = game.registry;

    DrawWorld() {
        PhysicsWorld::create(registry, {3200, 1600});
        createDrawList(game);
    }

    DrawList& drawList() { return registry.context<DrawList>(); }

    // Each sprite gets its layer only after its body exists, and its order from nextDrawOrder, so
    // on one layer later sprites sort after earlier ones.
    Entity sprite(std::optional<uint32_t> layer) {
        const Entity entity = test::addBox(registry, {0, 0}, {16, 16});
        registry.add(entity, TextureComponent{});
        if (layer) {
            registry.add(entity, DrawLayerComponent{.layer = *layer, .order = nextDrawOrder(registry)});
        }
        return entity;
    }

    // Copies the returned span so the tests can compare it with vectors and matchers.
    std::vector<Entity> layeredOrder() {
        const std::span<const Entity> sorted = sortedLayeredSprites(drawList(), registry);
        return {sorted.begin(), sorted.end()};
    }
};

TEST(DrawList, LayersFirstThenCreationOrderWithHiddenAndUnlayeredLeftOut) {
    DrawWorld world;
    const Entity high = world.sprite(2);
    const Entity lowFirst = world.sprite(1);
    const Entity unlayered = world.sprite(std::nullopt);
    const Entity lowHidden = world.sprite(1);
    const Entity lowSecond = world.sprite(1);
    const Entity bottom = world.sprite(0);
    world.registry.add(lowHidden, Invisible{});
    world.registry.add(unlayered, Invisible{});
    static_cast<void>(unlayered);

    // Layer 0 comes first, then layer 1 in creation order, then layer 2; the Invisible sprite and
    // the unlayered one are absent.
    EXPECT_THAT(world.layeredOrder(), ElementsAre(bottom, lowFirst, lowSecond, high));
    // compareDrawOrder acts as a strict less-than, both within a layer and across layers.
    EXPECT_TRUE(compareDrawOrder(world.drawList(), lowFirst, lowSecond));
    EXPECT_FALSE(compareDrawOrder(world.drawList(), lowSecond, lowFirst));
    EXPECT_TRUE(compareDrawOrder(world.drawList(), lowSecond, high));
}

TEST(DrawList, EqualKeysKeepTheirStorageOrder) {
    DrawWorld world;
    std::vector<Entity> tied;
    for (int k = 0; k < 40; ++k) {
        const Entity entity = world.sprite(std::nullopt);
        // All 40 share layer 3 and order 7, so only their storage order can separate them.
        world.registry.add(entity, DrawLayerComponent{.layer = 3, .order = 7});
        tied.push_back(entity);
    }
    const Entity front = world.sprite(4);
    const Entity back = world.sprite(1);
    std::vector<Entity> expected{back};
    expected.insert(expected.end(), tied.begin(), tied.end());
    expected.push_back(front);
    EXPECT_EQ(world.layeredOrder(), expected);
    // Neither tied entity precedes the other, so the comparison alone cannot order them.
    EXPECT_FALSE(compareDrawOrder(world.drawList(), tied[0], tied[1]));
    EXPECT_FALSE(compareDrawOrder(world.drawList(), tied[1], tied[0]));
}

TEST(DrawList, LayersAddedAfterTheLastBodyAreAllDrawn) {
    DrawWorld world;
    std::vector<Entity> bodies;
    for (int k = 0; k < 300; ++k) {
        bodies.push_back(world.sprite(std::nullopt));
    }
    // Every body was made while no entity had a layer: the buffer kept its 100 slots.
    EXPECT_EQ(world.drawList().buffer.size(), initialDrawListSlots);
    for (const Entity entity : bodies) {
        world.registry.add(entity, DrawLayerComponent{.layer = 0, .order = nextDrawOrder(world.registry)});
    }
    // All 300 must come back, in creation order since each got a rising order, though the buffer
    // held only its initial slots when they were made.
    EXPECT_EQ(world.layeredOrder(), bodies);
}

TEST(DrawList, ANewBodyMakesRoomForEveryLayeredEntity) {
    DrawWorld world;
    for (int k = 0; k < 150; ++k) {
        world.sprite(0);
    }
    // A body gets its layer after its creation: the 102nd body found 101
    // layered entities and grew the buffer to 101 + 50 + 32.
    EXPECT_EQ(world.drawList().buffer.size(), 183u);
    // Asking for fewer slots than the buffer already has leaves it at 183: reserving never shrinks
    // it.
    world.drawList().reserveSlots(100);
    EXPECT_EQ(world.drawList().buffer.size(), 183u);
}

TEST(DrawListDeathTest, ComparingAnEntityWithoutLayerIsFatal) {
    DrawWorld world;
    const Entity layered = world.sprite(0);
    const Entity unlayered = world.sprite(std::nullopt);
    // Both entities must carry a layer; a missing one aborts instead of returning false.
    EXPECT_DEATH(compareDrawOrder(world.drawList(), layered, unlayered), "reached unreachable code");
}

TEST(DrawListDeathTest, ALayeredEntityWithoutBodyIsFatal) {
    DrawWorld world;
    world.sprite(0);
    // A layered entity made without a box has no body, which sortedLayeredSprites treats as fatal.
    world.registry.createWithComponent(DrawLayerComponent{.layer = 0, .order = 9});
    EXPECT_DEATH(sortedLayeredSprites(world.drawList(), world.registry), "reached unreachable code");
}

TEST(DrawListDeathTest, CreatingItTwiceIsFatal) {
    DrawWorld world;
    // The fixture already created the list, so a second call aborts.
    EXPECT_DEATH(createDrawList(world.game), "reached unreachable code");
}

TEST(DrawList, ReleasingItUntiesItFromTheBodies) {
    DrawWorld world;
    releaseDrawList(world.registry);
    EXPECT_FALSE(world.registry.hasContext<DrawList>());
    EXPECT_EQ(world.registry.storageFor<RigidBody>().constructionListeners.size(), 0u);
    world.sprite(0); // no listener left to call
}

} // namespace
} // namespace zvz
