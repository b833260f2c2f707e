// Devices used as a player uses them, with real keys on the demo village:
// the start-up's own steps enter the village, then a copy of it with a few
// devices placed around the player's resting place; the X server's test
// extension presses the keys, and the game's loop runs in this process frame
// by frame, drawing every frame into the window, whose picture is read back.
#include "actor/entity-spawner.hpp"
#include "assets/animation-playback.hpp"
#include "devices/chest.hpp"
#include "devices/door.hpp"
#include "devices/pickups.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/input-state.hpp"
#include "game/entrance-selector.hpp"
#include "physics/rigid-body.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "support/device-scene-json.hpp"
#include "support/keyboard-window.hpp"
#include "support/village-loop.hpp"
#include "support/window-picture.hpp"
#include "travel/scene-transition.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <raylib.h>
#include <sstream>
#include <string>
#include <vector>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

constexpr std::string_view buttonId = "b1000000-0000-4000-8000-000000000000";
constexpr std::string_view doorId = "b2000000-0000-4000-8000-000000000000";
constexpr std::string_view chestId = "b3000000-0000-4000-8000-000000000000";
constexpr std::string_view wheelId = "b4000000-0000-4000-8000-000000000000";
constexpr std::string_view moverId = "b5000000-0000-4000-8000-000000000000";

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DeviceKeys : public test::VillageLoop {
  protected:
    void SetUp() override {
        enterVillage(*keyboardWindow, ZVZ_DEMO_PROJECT_DIR);
        ASSERT_TRUE(framesUntil([&] { return resting(); })) << "the player comes to rest";
        standing = playerCentre();
        floorTop = game.registry.get<RigidBody>(game.player).aabbMax.y;
    }

    bool resting() {
        const RigidBody& body = game.registry.get<RigidBody>(game.player);
        return *body.velocityY == 0.0f && game.registry.get<PlayerComponent>(game.player).ground.onGround;
    }

    // The village again with `entries` added, entered at the same entrance.
    void enterVillageWith(const std::vector<std::string>& entries) {
        const std::string village =
            readFile(std::string(ZVZ_DEMO_PROJECT_DIR) + "/scenes/village.scene.json");
        const size_t end = village.rfind(']');
        ASSERT_NE(end, std::string::npos);
        std::string added;
        for (const std::string& entry : entries) {
            added += ", " + entry;
        }
        const std::string path = saves.path("village-with-devices.scene.json");
        std::ofstream(path, std::ios::binary) << village.substr(0, end) + added + village.substr(end);
        changeScene(game, path, EntranceSelector::key("start"), {0, 0}, {0, 0});
        frame();
        ASSERT_TRUE(framesUntil([&] { return resting(); }));
    }

    Entity entity(std::string_view id) { return *findEntityByUuid(game.registry, *Uuid::parse(id)); }
    std::string animationName(Entity device) {
        return game.registry.get<AnimationComponent>(device).animation->name;
    }
    float xOf(Entity moved) { return *game.registry.get<RigidBody>(moved).positionX; }
    float centreXOf(Entity moved) { return centreOf(game.registry.get<RigidBody>(moved).bounds()).x; }
    // Where the view looks, in world pixels.
    float viewX() { return game.registry.context<Camera2D>().target.x; }

    // The window's pixels over the entity's body box, through the camera.
    std::vector<uint32_t> pixelsOver(Entity shown) {
        const RigidBody& body = game.registry.get<RigidBody>(shown);
        const Camera2D camera = game.registry.context<Camera2D>();
        const Vector2 min = GetWorldToScreen2D(body.aabbMin, camera);
        const Vector2 max = GetWorldToScreen2D(body.aabbMax, camera);
        return probe.pixels(static_cast<int>(min.x), static_cast<int>(min.y), static_cast<int>(max.x - min.x),
                            static_cast<int>(max.y - min.y));
    }
    void keepPicture(const std::string& name) const {
        test::keepWindowPicture(probe, std::string(ZVZ_PICTURE_DIR) + "/" + name);
    }

    Vector2 standing{};
    float floorTop = 0.0f;
};

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

TEST_F(DeviceKeys, EAtAButtonOpensTheDoorItDrivesUntilTheButtonLetsGo) {
    // The button where the player stands, the door ahead on the floor, west
    // of the village's start at its east end.
    enterVillageWith({test::buttonEntry(buttonId, standing.x + 8, floorTop - 16, doorId),
                      test::doorEntry(doorId, standing.x - 120, floorTop - 32, false)});
    const Entity door = entity(doorId);
    ASSERT_TRUE(framesUntil([&] { return animationName(door) == "idle-closed"; }));
    frames(20);
    const std::vector<uint32_t> closed = pixelsOver(door);
    ASSERT_FALSE(closed.empty());
    keepPicture("button-door-closed.png");

    tap(KEY_E, GameAction::faceRight);
    ASSERT_TRUE(framesUntil([&] { return game.registry.get<DoorDevice>(door).state == DoorState::open; }))
        << "E presses the button, which opens the door";
    ASSERT_TRUE(framesUntil([&] { return animationName(door) == "idle-open"; }));
    frame();
    const std::vector<uint32_t> open = pixelsOver(door);
    keepPicture("button-door-open.png");
    ASSERT_EQ(open.size(), closed.size());
    EXPECT_GT(differing(open, closed), open.size() / 4) << "the open door looks unlike the closed one";

    // Half a second after the press the button lets go, and the door closes.
    ASSERT_TRUE(framesUntil([&] { return animationName(door) == "idle-closed"; }));
    frame();
    EXPECT_EQ(differing(pixelsOver(door), closed), 0u);
}

TEST_F(DeviceKeys, EAtAGemsChestOpensItAndThrowsItsGemsOut) {
    enterVillageWith({test::chestEntry(chestId, standing.x + 8, floorTop - 16, "gems")});
    const Entity chest = entity(chestId);
    ASSERT_TRUE(framesUntil([&] { return animationName(chest) == "closed"; }));
    frames(20);
    const std::vector<uint32_t> closed = pixelsOver(chest);
    const size_t gemsBefore = game.registry.storageFor<ItemPickup>().set().size();

    tap(KEY_E, GameAction::faceRight);
    ASSERT_TRUE(framesUntil([&] { return animationName(chest) == "open"; }));
    EXPECT_EQ(game.registry.get<Chest>(chest).state, ChestState::open);
    // Thrown out one by one, 15 a second, none collectable for half a second.
    ASSERT_TRUE(framesUntil([&] {
        return game.registry.storageFor<ItemPickup>().set().size() >= gemsBefore + 6;
    })) << "the gems come out";
    frame();
    keepPicture("chest-open.png");
    EXPECT_GT(differing(pixelsOver(chest), closed), closed.size() / 8)
        << "the open chest looks unlike the closed one";

    // A second E finds it open: no second spawner comes.
    ASSERT_TRUE(framesUntil([&] { return game.registry.storageFor<EntitySpawner>().set().size() == 0; }));
    tap(KEY_E, GameAction::faceRight);
    frames(20);
    EXPECT_EQ(game.registry.storageFor<EntitySpawner>().set().size(), 0u);
    EXPECT_EQ(animationName(chest), "open");
}

TEST_F(DeviceKeys, EAtAWheelHandsOverTheMoverWhichAPushesWithTheViewUntilEGivesItBack) {
    enterVillageWith({test::steeringWheelEntry(wheelId, standing.x + 8, floorTop - 14, moverId),
                      test::sceneEntry(moverId, "mover", "", standing.x - 90, floorTop - 16)});
    const Entity wheel = entity(wheelId);
    const Entity mover = entity(moverId);
    ASSERT_TRUE(framesUntil([&] { return animationName(wheel) == "idle"; }));
    frames(20);
    keepPicture("wheel-before.png");
    const float moverStart = xOf(mover);

    tap(KEY_E, GameAction::faceRight);
    ASSERT_TRUE(framesUntil([&] { return Player::isInControlState(game.registry); })) << "E takes the wheel";
    EXPECT_EQ(animationName(wheel), "active");
    const float playerStart = playerCentre().x;
    const float viewStart = viewX();
    // West, where the village has room: its start is at the east end.
    keyboard.press(KEY_A);
    frames(60);
    keyboard.release(KEY_A);
    ASSERT_TRUE(framesUntil([&] { return !actionDown(GameAction::left); }));
    // Left to drift to a stop, the mover is where the view settles.
    ASSERT_TRUE(framesUntil([&] { return std::abs(viewX() - centreXOf(mover)) < 0.5f; }, 400))
        << "the view goes with the mover: " << viewX() << " against " << centreXOf(mover);
    keepPicture("wheel-steering.png");
    EXPECT_LT(xOf(mover), moverStart - 16) << "A pushes the mover west";
    EXPECT_LT(viewX(), viewStart - 16) << "and the view with it";
    EXPECT_FLOAT_EQ(playerCentre().x, playerStart) << "the player stays at the wheel, off the view's centre";

    tap(KEY_E, GameAction::faceRight);
    ASSERT_TRUE(framesUntil([&] { return animationName(wheel) == "idle"; })) << "E gives the wheel back";
    EXPECT_FALSE(Player::isInControlState(game.registry));
    EXPECT_TRUE(framesUntil([&] { return std::abs(viewX() - viewStart) < 0.5f; }, 400))
        << "the view comes back to where it stood on the player";
    frames(100);
    const float moverRest = xOf(mover);
    keyboard.press(KEY_A);
    frames(30);
    keyboard.release(KEY_A);
    EXPECT_LT(playerCentre().x, playerStart - 8) << "A walks the player again";
    EXPECT_NEAR(xOf(mover), moverRest, 1.0f);
}

} // namespace
} // namespace zvz
