// What each device kind brings to the world as a level author places it: who
// may press it (the player's interact key, the lens beam), how large its body
// is, and whether the player and the monsters bump into it.
#include "actor/device-signal.hpp"
#include "scene-device-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using World = test::SceneDeviceWorld;

// One row per kind. The name becomes the case suffix, and the payload is the scene data, left
// empty for kinds without any. The flags and size are what the placed device must show.
struct KindCase {
    const char* name;
    EntityType kind;
    AnimationSheet sheet;
    // The explosive wall and the chest get default payloads of their own types; every other row
    // uses {}.
    EntityTypeData::Payload payload;
    bool interactable;
    bool lensActivated;
    bool collides;
    bool inDevicesGroup;
    // The expected width and height of the body's bounding box.
    Vector2 size;
};

// Each KindCase row runs the single test below as a separate case.
class DeviceKinds : public testing::TestWithParam<KindCase> {};

TEST_P(DeviceKinds, EachKindIsPressedByWhatItsKindAllowsAndBlocksAsItsKindDoes) {
    const KindCase& made = GetParam();
    World world;
    world.addSheet(made.sheet);
    // Placed at the origin; the size is read from the bounding-box extents, so the position does
    // not matter.
    const Entity device = world.device(made.kind, made.payload, {0, 0});
    Registry& registry = world.registry;

    const DeviceComponent& signal = registry.get<DeviceComponent>(device);
    EXPECT_EQ(signal.isInteractable, made.interactable);
    EXPECT_EQ(signal.isLensActivated, made.lensActivated);

    const RigidBody& body = registry.get<RigidBody>(device);
    // Every kind's body is static, whatever its other flags.
    EXPECT_TRUE(body.definition.isStatic);
    EXPECT_EQ(body.definition.collides, made.collides);
    // The width is aabbMax.x - aabbMin.x. For example, doorHorizontal gives 64 x 32 and
    // doorVertical gives 32 x 64.
    EXPECT_FLOAT_EQ(body.aabbMax.x - body.aabbMin.x, made.size.x);
    EXPECT_FLOAT_EQ(body.aabbMax.y - body.aabbMin.y, made.size.y);
    EXPECT_EQ(registry.context<PhysicsWorld>().collisionGroups.isMember(device, "devices"),
              made.inDevicesGroup);
}

// In the rows, only button and chest are interactable. Signal, toggle, timedToggle and
// explosiveWall are lens-activated. Every kind but chest collides, and only button and chest are
// outside "devices". Each case is named after its row's name field.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeviceKinds,
    testing::Values(
        KindCase{"signal", EntityType::signal, AnimationSheet::signal, {}, false, true, true, true, {32, 32}},
        KindCase{"toggle", EntityType::toggle, AnimationSheet::toggle, {}, false, true, true, true, {32, 32}},
        KindCase{"timedToggle",
                 EntityType::timedToggle,
                 AnimationSheet::timedToggle,
                 {},
                 false,
                 true,
                 true,
                 true,
                 {32, 32}},
        KindCase{"delayDevice",
                 EntityType::delayDevice,
                 AnimationSheet::delayDevice,
                 {},
                 false,
                 false,
                 true,
                 true,
                 {32, 32}},
        KindCase{
            "button", EntityType::button, AnimationSheet::button, {}, true, false, true, false, {32, 32}},
        KindCase{"doorHorizontal",
                 EntityType::doorHorizontal,
                 AnimationSheet::doorHorizontal,
                 {},
                 false,
                 false,
                 true,
                 true,
                 {64, 32}},
        KindCase{"doorVertical",
                 EntityType::doorVertical,
                 AnimationSheet::doorVertical,
                 {},
                 false,
                 false,
                 true,
                 true,
                 {32, 64}},
        KindCase{"extendingBlockZ",
                 EntityType::extendingBlockZ,
                 AnimationSheet::extendingBlockZ,
                 {},
                 false,
                 false,
                 true,
                 true,
                 {16, 16}},
        KindCase{"explosiveWall",
                 EntityType::deviceExplosiveWall,
                 AnimationSheet::deviceExplosiveWall,
                 EntityExplosiveWall{},
                 false,
                 true,
                 true,
                 true,
                 {16, 32}},
        KindCase{"chest",
                 EntityType::chest,
                 AnimationSheet::chest,
                 EntityChest{},
                 true,
                 false,
                 false,
                 false,
                 {32, 32}}),
    [](const testing::TestParamInfo<KindCase>& made) { return std::string(made.param.name); });

} // namespace
} // namespace zvz
