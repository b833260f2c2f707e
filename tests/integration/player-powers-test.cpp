// The player's powers on the demo village, asked for with real keys: the
// start-up's own steps load the demo and enter the village, the player is
// given the lens and the fire stone, and the X server's test extension
// presses Left Shift, R and E on the game's window while the game's loop
// runs in this process. The window shows the mist's greys over the player
// and the fireball's red ahead of it; pictures of both are kept beside the
// test for a person to look at.
#include "devices/toggle.hpp"
#include "entity-world/input-state.hpp"
#include "physics/physics-world.hpp"
#include "player/fireball.hpp"
#include "player/lens-beam.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "scene/materialize-devices.hpp"
#include "scene/materialize-entity.hpp"
#include "support/village-loop.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <raylib.h>
#include <string>
#include <unistd.h>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

constexpr uint32_t startupGrey = 0x505050;
constexpr uint32_t activeGrey = 0x828282;
constexpr uint32_t fireballRed = 0xe62937;
// Half the side of the square looked at around a body's centre on screen.
constexpr int around = 120;

class PlayerPowers : public test::VillageLoop {
  protected:
    void SetUp() override {
        enterVillage(*keyboardWindow, ZVZ_DEMO_PROJECT_DIR);
        if (HasFatalFailure()) {
            return;
        }
        Upgrades& upgrades = game.registry.get<PlayerComponent>(game.player).upgrades;
        upgrades.hasFocusLens = true;
        upgrades.hasFireBall = true;
        frames(100);
    }

    // Presses `key` until the game has acted on it, then lets it go.
    template <class Done> bool tap(int key, Done done) {
        keyboard.press(key);
        const bool acted = framesUntil(done);
        keyboard.release(key);
        return acted;
    }

    Vector2 centreOf(Entity entity) { return game.registry.get<RigidBody>(entity).position(); }
    std::vector<uint32_t> pixelsNear(Vector2 world) {
        const Vector2 screen = GetWorldToScreen2D(world, game.registry.context<Camera2D>());
        return probe.pixels(static_cast<int>(screen.x) - around, static_cast<int>(screen.y) - around,
                            2 * around, 2 * around);
    }
    int pixelsAround(Vector2 world, uint32_t colour) {
        return static_cast<int>(std::ranges::count(pixelsNear(world), colour));
    }
    std::string movement() {
        std::string label;
        Player::stateName({&game.registry, game.fixedClock, game.player}, label);
        return label.substr(0, label.find(" - "));
    }
    // The window as a PNG beside the test.
    void keepPicture(const std::string& name) {
        const auto geometry = probe.geometry();
        ASSERT_TRUE(geometry);
        const int width = geometry->width - 1;
        const int height = geometry->height - 14;
        const std::vector<uint32_t> read = probe.pixels(0, 0, width, height);
        Image image = GenImageColor(width, height, BLACK);
        auto* out = static_cast<Color*>(image.data);
        for (size_t i = 0; i < read.size() && i < static_cast<size_t>(width * height); ++i) {
            out[i] = Color{static_cast<unsigned char>(read[i] >> 16), static_cast<unsigned char>(read[i] >> 8),
                           static_cast<unsigned char>(read[i]), 255};
        }
        ExportImage(image, name.c_str());
        UnloadImage(image);
    }
};

TEST_F(PlayerPowers, LeftShiftTurnsThePlayerGreyAndRSendsARedFireballAhead) {
    ASSERT_EQ(pixelsAround(centreOf(game.player), startupGrey), 0);
    ASSERT_TRUE(tap(KEY_LEFT_SHIFT, [&] { return game.registry.has<Tint>(game.player); }));
    frame();
    EXPECT_GT(pixelsAround(centreOf(game.player), startupGrey), 100) << "the startup's dark grey";
    keepPicture("player-mist-startup.png");
    frames(40);
    EXPECT_GT(pixelsAround(centreOf(game.player), activeGrey), 100) << "the mist's lighter grey";
    EXPECT_EQ(pixelsAround(centreOf(game.player), startupGrey), 0);
    keepPicture("player-mist.png");
    ASSERT_TRUE(framesUntil([&] { return !game.registry.has<Tint>(game.player); }, 400));
    frame();
    EXPECT_EQ(pixelsAround(centreOf(game.player), activeGrey), 0) << "the grey goes with the mist";

    auto fireballs = [&] { return game.registry.storageFor<Fireball>().set().size(); };
    ASSERT_TRUE(tap(KEY_R, [&] { return fireballs() > 0; }));
    const Entity fireball = game.registry.storageFor<Fireball>().set().dense()[0];
    const float castAt = centreOf(fireball).x;
    frames(20);
    ASSERT_TRUE(game.registry.valid(fireball));
    EXPECT_GT(std::abs(centreOf(fireball).x - castAt), 15.0f) << "it flies";
    EXPECT_GT(pixelsAround(centreOf(fireball), fireballRed), 10) << "a red square where it flies";
    keepPicture("player-fireball.png");
}

TEST_F(PlayerPowers, EFocusesTheLensAndTheBeamSwitchesTheToggleAhead) {
    // A lens-activated toggle, off, right where the beam's tip reaches.
    const Vector2 player = centreOf(game.player);
    game.registry.get<HorizontalDirection>(game.player).facingRight = true;
    SceneEntity made{.id = *Uuid::parse("2f8e1a52-51c4-4f0e-9c41-7b3c1d9e0a11"),
                     .type = EntityTypeData{.type = EntityType::toggle, .payload = EntityToggle{}},
                     .position = {player.x + 27, player.y},
                     .scale = {1, 1}};
    materializeToggle(game.registry, made, EntityToggle{}, charactersDrawLayer(game.registry), game.fixedClock);
    const Entity toggle = game.registry.storageFor<ToggleDevice>().set().dense()[0];
    frames(5);
    ASSERT_EQ(game.registry.get<AnimationComponent>(toggle).animation->name, "Off");
    const std::vector<uint32_t> before = pixelsNear(centreOf(toggle));

    keyboard.press(KEY_E);
    ASSERT_TRUE(framesUntil([&] { return movement() == "focus"; }));
    ASSERT_TRUE(framesUntil([&] { return game.registry.storageFor<LensBeam>().set().size() > 0; }));
    frame();
    keepPicture("player-lens-beam.png");
    keyboard.release(KEY_E);
    ASSERT_TRUE(framesUntil([&] { return movement() == "idle"; }));
    ASSERT_TRUE(framesUntil([&] { return game.registry.get<ToggleDevice>(toggle).state == ToggleState::on; }));
    frames(5);
    EXPECT_EQ(game.registry.get<AnimationComponent>(toggle).animation->name, "On");
    EXPECT_NE(pixelsNear(centreOf(toggle)), before) << "the toggle's sprite shows it switched";
    keepPicture("player-lens-toggle.png");
}

} // namespace
} // namespace zvz
