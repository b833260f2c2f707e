// The forest's later zones and the two arenas of the demo, played with real
// keys in the game's loop in this process: the start-up's own steps load the
// demo and enter the scene, the player is put down where a zone begins, and
// the X server's test extension presses the keys on the game's window. Each
// zone is told apart by what the window shows (the shrine's pale stone, the
// ruins' dark brick, the woods' gloom, the arenas' cave and pines), and
// a picture of each is kept beside the test for a person to look at.
#include "assetgen/zone-colours.hpp"
#include "devices/button.hpp"
#include "devices/device-states.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/signal-device.hpp"
#include "devices/steering-wheel.hpp"
#include "devices/timed-toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "physics/physics-world.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "support/village-loop.hpp"
#include "support/window-picture.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <raylib.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

using demo::zone::caveRock;
using demo::zone::pineGreen;
using demo::zone::ruinBrick;
using demo::zone::shrineStone;
using demo::zone::woodsGloom;

class ForestZones : public test::VillageLoop {
  protected:
    void TearDown() override {
        if (HasFailure()) {
            keepPicture("forest-zones-failed.png");
        }
    }

    void enter(const std::string& scene) { enterScene(*keyboardWindow, ZVZ_DEMO_PROJECT_DIR, scene); }

    RigidBody& body(Entity entity) { return game.registry.get<RigidBody>(entity); }
    Vector2 centreOf(Entity entity) { return body(entity).position(); }

    // Puts the player down with its feet on `floorY`, facing west, the way
    // the forest goes deeper from the village, and lets it settle there.
    void putPlayer(float x, float floorY) {
        placePlayer(x, floorY);
        game.registry.get<HorizontalDirection>(game.player).facingRight = false;
        frames(50);
    }

    template <class Component> std::vector<Entity> every() {
        const auto& dense = game.registry.storageFor<Component>().set().dense();
        return {dense.begin(), dense.end()};
    }
    Entity byUuid(const Uuid& uuid) {
        const std::optional<Entity> found = findEntityByUuid(game.registry, uuid);
        EXPECT_TRUE(found.has_value());
        return found.value_or(game.player);
    }

    // The share of the window's pixels in exactly `colour`.
    double shareOf(uint32_t colour) {
        const auto geometry = probe.geometry();
        if (!geometry) {
            return 0.0;
        }
        const std::vector<uint32_t> pixels = probe.pixels(0, 0, geometry->width, geometry->height - 14);
        if (pixels.empty()) {
            return 0.0;
        }
        return static_cast<double>(std::ranges::count(pixels, colour)) / static_cast<double>(pixels.size());
    }

    void keepPicture(const std::string& name) {
        test::keepWindowPicture(probe, std::string(ZVZ_PICTURE_DIR) + "/" + name);
    }

    // Holds `key` (A or D), jumping over what stands in the way, until `done`
    // or the budget of frames is spent.
    template <class Done> bool walkUntil(int key, Done done, int budget) {
        keyboard.press(key);
        bool reached = false;
        for (int i = 0; i < budget && !reached; ++i) {
            if (i % 120 == 0) {
                keyboard.press(KEY_SPACE);
            } else if (i % 120 == 60) {
                keyboard.release(KEY_SPACE);
            }
            frame();
            reached = done();
        }
        keyboard.release(KEY_SPACE);
        keyboard.release(key);
        return reached;
    }
    template <class Done> bool walkEastUntil(Done done, int budget) { return walkUntil(KEY_D, done, budget); }
    template <class Done> bool walkWestUntil(Done done, int budget) { return walkUntil(KEY_A, done, budget); }
};

TEST_F(ForestZones, TheShrinesSignalBeamedHoldsItsGateOpenLongEnoughToWalkThrough) {
    enter("scenes/forest.scene.json");
    ASSERT_FALSE(HasFatalFailure());
    game.registry.get<PlayerComponent>(game.player).upgrades.hasFocusLens = true;

    // The signal that drives the timed toggle, which holds the shrine's only vertical door.
    const std::vector<Entity> timers = every<TimedToggleDevice>();
    const std::vector<Entity> gates = every<DoorDevice>();
    ASSERT_EQ(timers.size(), 1u);
    const Entity gate = byUuid(game.registry.get<TimedToggleDevice>(timers[0]).activates.at(0).entityId);
    ASSERT_TRUE(game.registry.get<DoorDevice>(gate).isVertical);
    std::optional<Entity> signal;
    for (const Entity candidate : every<SignalDevice>()) {
        const auto& activates = game.registry.get<SignalDevice>(candidate).activates;
        if (!activates.empty() && findEntityByUuid(game.registry, activates[0].entityId) == timers[0]) {
            signal = candidate;
        }
    }
    ASSERT_TRUE(signal.has_value());

    // Just east of the signal, with the beam's reach ahead of the player.
    const Vector2 at = centreOf(*signal);
    putPlayer(at.x + 16.0f + 6.0f, at.y + 16.0f);
    EXPECT_GT(shareOf(shrineStone), 0.05) << "the shrine's pale stone is in view";
    ASSERT_EQ(game.registry.get<DoorDevice>(gate).state, DoorState::closed);

    keyboard.press(KEY_E);
    const bool opened =
        framesUntil([&] { return game.registry.get<DoorDevice>(gate).state == DoorState::open; });
    keyboard.release(KEY_E);
    ASSERT_TRUE(opened) << "the beam reaches the signal and the timer opens the gate";
    frames(20);
    keepPicture("forest-lens-shrine.png");

    const float beyond = centreOf(gate).x - 24.0f;
    EXPECT_TRUE(walkWestUntil([&] { return centreOf(game.player).x < beyond; }, 380))
        << "the gate stays open for the walk through";
    ASSERT_TRUE(
        framesUntil([&] { return game.registry.get<DoorDevice>(gate).state == DoorState::closed; }, 500))
        << "and shuts behind";
}

TEST_F(ForestZones, TheRuinsButtonPutsOutTheStepsBrieflyAfterItsDelay) {
    enter("scenes/forest.scene.json");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Entity> buttons = every<Button>();
    ASSERT_EQ(buttons.size(), 1u);
    const Vector2 at = centreOf(buttons[0]);
    putPlayer(at.x + 16.0f + 6.0f, at.y + 16.0f);
    EXPECT_GT(shareOf(ruinBrick), 0.05) << "the ruins' dark brick is in view";

    const std::vector<Entity> blocks = every<ExtendingBlockZ>();
    const auto stepsOut = [&] {
        int out = 0;
        for (const Entity block : blocks) {
            const Vector2 position = centreOf(block);
            const bool near = std::abs(position.x - at.x) < 160.0f;
            out += near && game.registry.get<ExtendingBlockZ>(block).state == ExtendingBlockZState::extended;
        }
        return out;
    };
    ASSERT_EQ(stepsOut(), 0);

    keyboard.press(KEY_E);
    frames(10);
    keyboard.release(KEY_E);
    frames(90);
    EXPECT_EQ(stepsOut(), 0) << "a second after the press the steps are still in";
    ASSERT_TRUE(framesUntil([&] { return stepsOut() == 2; }, 150)) << "both steps come out after the delay";
    frames(5);
    keepPicture("forest-ruins.png");
    EXPECT_TRUE(framesUntil([&] { return stepsOut() == 0; }, 150)) << "and go back in soon after";
}

TEST_F(ForestZones, TheDeepWoodsStandUnderDarkPines) {
    enter("scenes/forest.scene.json");
    ASSERT_FALSE(HasFatalFailure());
    // The woods, found by the barling spawner among their monsters.
    std::optional<Vector2> spawner;
    for (const SceneEntity& entity : game.registry.context<Scene>().entities) {
        if (entity.type.type == EntityType::barlingSpawner) {
            spawner = entity.position;
        }
    }
    ASSERT_TRUE(spawner.has_value());
    // On the plank perch over the barlings, with the woods all round.
    putPlayer(spawner->x - 56.0f, spawner->y + 8.0f - 80.0f);
    frames(30);
    EXPECT_GT(shareOf(woodsGloom) + shareOf(pineGreen), 0.2) << "gloom and pines fill the view";
    EXPECT_LT(shareOf(shrineStone) + shareOf(ruinBrick), 0.01);
    keepPicture("deep-woods.png");
}

TEST_F(ForestZones, TheMiniBossArenaStartsInItsCave) {
    enter("scenes/miniboss-arena.scene.json");
    ASSERT_FALSE(HasFatalFailure());
    frames(30);
    EXPECT_GT(shareOf(caveRock), 0.05) << "the cave's dark rock fills the view";
    const float startX = centreOf(game.player).x;
    // The way from the woods comes in on the cave's east side.
    EXPECT_TRUE(walkWestUntil([&] { return centreOf(game.player).x < startX - 64.0f; }, 400))
        << "the way into the arena is open";
    keepPicture("miniboss-arena.png");
}

TEST_F(ForestZones, TheForestBossArenaWakesAsThePlayerStepsThroughItsMouth) {
    enter("scenes/forestboss-arena.scene.json");
    ASSERT_FALSE(HasFatalFailure());
    frames(30);
    EXPECT_GT(shareOf(woodsGloom) + shareOf(pineGreen), 0.02) << "the clearing is ringed by pines";
    const Entity mouth = byUuid(*Uuid::parse("5578ff10-f372-4578-b54b-f6aacbab8a79"));
    ASSERT_EQ(game.registry.get<EnterAreaActivator>(mouth).state, EnterAreaActivatorState::idle);
    EXPECT_TRUE(walkEastUntil(
        [&] {
            return game.registry.get<EnterAreaActivator>(mouth).state == EnterAreaActivatorState::activated;
        },
        600))
        << "walking east crosses the arena's mouth";
    frames(30);
    keepPicture("forestboss-arena.png");
}

TEST_F(ForestZones, TheFerryCarriesThePlayerOverThePitWithTheViewOnItToTheStepOut) {
    enter("scenes/forest.scene.json");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Entity> wheels = every<SteeringWheel>();
    ASSERT_EQ(wheels.size(), 1u);
    const Entity ferry = byUuid(game.registry.get<SteeringWheel>(wheels[0]).controls);
    const Bounds moored = body(ferry).bounds();
    const float pitFloor = moored.max.y;
    const float rim = pitFloor - 96.0f; // six tiles: more than a jump

    // On the pit's floor between the ferry and the ladder's foot (the
    // ladder's top is a floor to walk over, so the walk from the east rim
    // drops down further west, onto the ferry).
    putPlayer(moored.max.x + 8.0f, pitFloor);
    EXPECT_GT(shareOf(ruinBrick), 0.05) << "the pit is cut in the ruins' brick";
    // Over the ferry's east wall onto its deck, then a step back to the wheel.
    keyboard.press(KEY_A);
    keyboard.press(KEY_SPACE);
    const bool aboard = framesUntil([&] { return centreOf(game.player).x < moored.max.x - 12.0f; }, 200);
    keyboard.release(KEY_SPACE);
    keyboard.release(KEY_A);
    ASSERT_TRUE(aboard);
    ASSERT_TRUE(framesUntil([&] { return body(game.player).bounds().max.y > pitFloor - 1.0f; }, 200));
    frames(20);

    tap(KEY_E, GameAction::faceRight);
    ASSERT_TRUE(framesUntil([&] { return Player::isInControlState(game.registry); })) << "E takes the wheel";
    keyboard.press(KEY_A);
    float lastX = centreOf(ferry).x;
    int still = 0;
    for (int i = 0; i < 1200 && still < 30; ++i) {
        frame();
        const float x = centreOf(ferry).x;
        still = std::abs(x - lastX) < 0.01f ? still + 1 : 0;
        lastX = x;
    }
    keyboard.release(KEY_A);
    ASSERT_TRUE(framesUntil([&] { return !actionDown(GameAction::left); }));
    EXPECT_LT(centreOf(ferry).x, moored.min.x - 40.0f) << "the ferry crosses the pit to the step";
    EXPECT_NEAR(game.registry.context<Camera2D>().target.x, centreOf(ferry).x, 0.5f) << "with the view on it";
    keepPicture("forest-ferry.png");

    tap(KEY_E, GameAction::faceRight);
    ASSERT_TRUE(framesUntil([&] { return !Player::isInControlState(game.registry); })) << "E gives it back";
    const float westRim = body(ferry).bounds().min.x;
    EXPECT_TRUE(walkWestUntil(
        [&] {
            return centreOf(game.player).x < westRim - 8.0f && body(game.player).bounds().max.y <= rim + 1.0f;
        },
        1200))
        << "over the ferry's wall and the step onto the west rim";
}

} // namespace
} // namespace zvz
