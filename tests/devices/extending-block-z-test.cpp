/*
 * Tests the extending block in DeviceWorld. The block follows its level, and initialState inverts
 * which level extends it. When extended it is solid and drawn on its base layer; once retracted it
 * leaves "devices" and is drawn lower. Each row writes a level and ticks, then checks the
 * animation, solidity, draw layer, saved state and whether the block is kept in a save. Other
 * tests check low base layers and a restore.
 */
#include "devices/device-world.hpp"
#include "devices/extending-block-z.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace test;

// addDevice gives a characters draw layer, so the layer is overwritten with baseLayer afterwards.
// The first animation "extended" is replaced by whatever init decides.
Entity addBlock(DeviceWorld& world, bool initialState, uint32_t baseLayer = 5) {
    const Entity block =
        world.addDevice(deviceId, AnimationSheet::extendingBlockZ, "extended",
                        ExtendingBlockZ{.initialState = initialState,
                                        .baseLayer = baseLayer,
                                        .state = initialState ? ExtendingBlockZState::extended
                                                              : ExtendingBlockZState::retracted},
                        ExtendingBlockZ::init, Vector2{16, 16});
    world.registry.get<DrawLayerComponent>(block).layer = baseLayer;
    return block;
}

uint32_t layerOf(DeviceWorld& world, Entity block) {
    return world.registry.get<DrawLayerComponent>(block).layer;
}

TEST(ExtendingBlockZ, FollowsItsLevelWithInitialStateInvertingTheSense) {
    struct Row {
        std::optional<SignalKind> level;
        int steps;
        std::string animation;
        bool solid;
        uint32_t layer;
        ExtendingBlockZState state;
        bool kept;
    };
    constexpr auto extended = ExtendingBlockZState::extended;
    constexpr auto retracted = ExtendingBlockZState::retracted;
    // "extending" and "retracting" run 0.2 s.
    const std::vector<std::pair<bool, std::vector<Row>>> cases{
        {false,
         {
             {std::nullopt, 1, "retracted", false, 3, retracted, false},
             {press, 1, "extending", true, 5, extended, true}, // a press counts as on
             {std::nullopt, 21, "extended", true, 5, extended, true},
             {off, 1, "retracting", true, 5, retracted, false},
             {on, 1, "extending", true, 5, extended, true}, // turns back at once
             {off, 25, "retracted", false, 3, retracted, false},
         }},
        {true,
         {
             {std::nullopt, 1, "extended", true, 5, extended, false},
             {on, 1, "retracting", true, 5, retracted, true},
             {std::nullopt, 21, "retracted", false, 3, retracted, true},
             {off, 25, "extended", true, 5, extended, false},
         }},
    };
    // Each case gets a fresh world. With initialState false, on or press extends the block; with
    // true, on retracts it.
    for (const auto& [initialState, rows] : cases) {
        DeviceWorld world;
        const Entity block = addBlock(world, initialState);
        for (size_t row = 0; row < rows.size(); ++row) {
            SCOPED_TRACE(testing::Message() << initialState << " row " << row);
            if (rows[row].level) {
                setLevel(world, block, *rows[row].level);
            }
            // The 21 or 25 steps after a movement row outlast the 0.2 s movement.
            world.ticks(rows[row].steps);
            const ExtendingBlockZ& record = world.registry.get<ExtendingBlockZ>(block);
            EXPECT_EQ(world.animationOf(block), rows[row].animation);
            // While retracting the block is still solid and on its base layer. It leaves the group
            // and drops a layer only when fully retracted, for example from 5 to 3.
            EXPECT_EQ(world.isSolid(block), rows[row].solid);
            EXPECT_EQ(layerOf(world, block), rows[row].layer);
            EXPECT_EQ(record.state, rows[row].state);
            // In every row the block is kept in a save exactly when its state differs from
            // initialState.
            EXPECT_EQ(record.isKeptInSave(), rows[row].kept);
        }
    }
}

// For a base layer of 0, 1 or 2, the retracted layer is 0 rather than base minus two; extending
// brings back the base layer.
TEST(ExtendingBlockZ, ARetractedBlockOnALayerBelowTwoLiesOnLayerZero) {
    for (const uint32_t baseLayer : {0u, 1u, 2u}) {
        DeviceWorld world;
        const Entity block = addBlock(world, false, baseLayer);
        world.tick();
        EXPECT_EQ(layerOf(world, block), 0u) << baseLayer;
        setLevel(world, block, on);
        world.tick();
        EXPECT_EQ(layerOf(world, block), baseLayer);
    }
}

TEST(ExtendingBlockZ, ARestoreTakesThePositionItsLevelGivesWhateverWasSaved) {
    DeviceWorld world;
    const Entity block = addBlock(world, false);
    world.registry.get<ExtendingBlockZ>(block).state = ExtendingBlockZState::extended;
    // The block is saved as extended, but with no level written init shows it retracted and not
    // solid: the level wins over the save.
    ExtendingBlockZ::init(world.contextOf(block));
    EXPECT_EQ(world.animationOf(block), "retracted");
    EXPECT_FALSE(world.isSolid(block));
}

} // namespace
} // namespace zvz
