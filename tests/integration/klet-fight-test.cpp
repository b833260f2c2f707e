// A klet of the demo's meadow fought with real keys: the start-up's own
// steps load the demo project and enter the forest, the X server's test
// extension walks the player west with A, deeper into the forest, until the
// nearest klet wakes (its sprite leaves the first frame of "Spawn"), then
// strikes it with Left Ctrl, turning with A and D to face it, until it
// dies, and walks over what it dropped: the gem counter of the HUD goes up
// by one. The game's loop runs in this process, drawing every frame into
// the window; pictures of the moments go to the build tree for a person to
// look at.
#include "actor/health.hpp"
#include "app/frame-drawing.hpp"
#include "devices/pickups.hpp"
#include "entity-world/input-state.hpp"
#include "entity-world/random-source.hpp"
#include "game/game.hpp"
#include "monsters/klet.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-component.hpp"
#include "state-machine/dying.hpp"
#include "state-machine/state-machine.hpp"
#include "support/keyboard-window.hpp"
#include "support/real-keyboard.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/x-window.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <raylib.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

class KletFight : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(keyboardWindow->display->started()) << "Xvfb could not be started";
        ASSERT_TRUE(IsWindowReady());
        ASSERT_TRUE(keyboard.connected()) << "the display needs the XTEST extension";
        ASSERT_TRUE(probe.find(windowTitle, getpid()));
        keyboard.focus(probe.window());
        test::startGame(game, ZVZ_DEMO_PROJECT_DIR, "scenes/forest.scene.json", saves.path("savefile.save"));
    }
    void TearDown() override {
        for (int key : {KEY_A, KEY_D, KEY_LEFT_CONTROL}) {
            keyboard.release(key);
        }
        if (HasFailure()) {
            picture("klet-fight-failed.png");
        }
        game.deinit();
    }

    Registry& registry() { return game.registry; }
    void frame() {
        frameStart += 0.01;
        game.advanceFrame(frameStart, 0.01f);
        drawFrame(game);
        if (afterFrame) {
            afterFrame();
        }
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    template <class Done> bool framesUntil(Done done, int budget) {
        for (int i = 0; i < budget; ++i) {
            if (done()) {
                return true;
            }
            frame();
        }
        return done();
    }
    void picture(const std::string& name) {
        Image screen = LoadImageFromScreen();
        ExportImage(screen, (std::string(ZVZ_PICTURE_DIR) + "/" + name).c_str());
        UnloadImage(screen);
    }

    float centreX(Entity entity) {
        const RigidBody& body = registry().get<RigidBody>(entity);
        return (body.aabbMin.x + body.aabbMax.x) * 0.5f;
    }
    float centreY(Entity entity) {
        const RigidBody& body = registry().get<RigidBody>(entity);
        return (body.aabbMin.y + body.aabbMax.y) * 0.5f;
    }
    // The klet of the meadow's floor nearest the player (not the one up on
    // the plank platform, out of sight above the floor).
    Entity nearestKlet() {
        Entity nearest{};
        float best = std::numeric_limits<float>::infinity();
        for (const Entity klet : registry().storageFor<Klet>().set().dense()) {
            if (std::abs(centreY(klet) - centreY(game.player)) > 24.0f) {
                continue;
            }
            const float distance = std::abs(centreX(klet) - centreX(game.player));
            if (distance < best) {
                best = distance;
                nearest = klet;
            }
        }
        return nearest;
    }
    bool asleep(Entity klet) {
        const StateMachineInternal* machine =
            StateMachine::get({&registry(), game.fixedClock, klet}, "default");
        return machine == nullptr || machine->update == Klet::initialState ||
               machine->update == Klet::sleepState;
    }
    // The gem counter's digits on the HUD, right of its gem icon.
    std::vector<Color> gemCounterPixels() {
        Image screen = LoadImageFromScreen();
        std::vector<Color> pixels;
        for (int y = 64; y < 128; ++y) {
            for (int x = 640; x < 896; ++x) {
                pixels.push_back(GetImageColor(screen, x, y));
            }
        }
        UnloadImage(screen);
        return pixels;
    }
    static int differingPixels(const std::vector<Color>& a, const std::vector<Color>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            count += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b ? 1 : 0;
        }
        return count;
    }
    Vector2 sourceOf(Entity entity) { return registry().get<TextureComponent>(entity).sourceMin; }
    uint32_t gems() { return registry().get<PlayerComponent>(game.player).inventory.resources[0].amount; }

    // Holds the key towards `x` until the player's centre is within `near`
    // of it (or the budget runs out); true when it got there.
    bool walkTo(float x, float near, int budget) {
        int held = 0;
        for (int i = 0; i < budget; ++i) {
            const float dx = x - centreX(game.player);
            const int wanted = std::abs(dx) <= near ? 0 : (dx > 0 ? KEY_D : KEY_A);
            if (wanted != held) {
                if (held != 0) {
                    keyboard.release(held);
                }
                if (wanted != 0) {
                    keyboard.press(wanted);
                }
                held = wanted;
            }
            if (wanted == 0) {
                return true;
            }
            frame();
        }
        if (held != 0) {
            keyboard.release(held);
        }
        return false;
    }
    // A tap of `key`: pressed for a few frames, then released for a few.
    void tap(int key) {
        keyboard.press(key);
        for (int i = 0; i < 4; ++i) {
            frame();
        }
        keyboard.release(key);
        for (int i = 0; i < 6; ++i) {
            frame();
        }
    }

    // Looks at the world after every frame.
    std::function<void()> afterFrame;
    XWindowProbe probe;
    RealKeyboard keyboard;
    TemporaryDirectory saves;
    Game game;
    double frameStart = 0.0;
};

TEST_F(KletFight, TheMeadowsKletWakesFightsDiesAndItsDropIsPickedUp) {
    // A fight of a minute of game time should not end the hero: as many
    // hearts as fit left of the gem counter.
    HealthComponent& health = registry().get<HealthComponent>(game.player);
    health.maxHealth = 16;
    health.health = 16;
    std::set<uint32_t> lying;
    for (const Entity item : registry().storageFor<ItemPickup>().set().dense()) {
        lying.insert(item.value);
    }

    const Entity klet = nearestKlet();
    ASSERT_TRUE(registry().valid(klet));
    EXPECT_FALSE(framesUntil([&] { return !asleep(klet); }, 30)) << "the klet sleeps at the start";
    const Vector2 sleeping = sourceOf(klet);
    picture("klet-fight-asleep.png");

    // West until it wakes.
    keyboard.press(KEY_A);
    const bool woke = framesUntil([&] { return !asleep(klet); }, 1500);
    keyboard.release(KEY_A);
    ASSERT_TRUE(woke) << "the klet woke as the player came near";
    ASSERT_TRUE(
        framesUntil([&] { return sourceOf(klet).x != sleeping.x || sourceOf(klet).y != sleeping.y; }, 100))
        << "its sprite changed";
    picture("klet-fight-awake.png");

    // Strike it until it dies. Once it is one hit from death, every draw of
    // the random source is scripted to 0, so that its drop is a gem, which
    // the HUD counts. Looked at after every frame: the keys reach the window
    // when the X server delivers them, and on a loaded machine two strikes
    // can land within one round of walking and striking.
    bool scripted = false;
    afterFrame = [&] {
        if (!scripted && registry().valid(klet) && registry().get<HealthComponent>(klet).health <= 1) {
            registry().context<RandomSource>().scripted.assign(4000, 0);
            scripted = true;
        }
    };
    uint32_t gemsBefore = 0;
    std::vector<Color> counterBefore;
    for (int round = 0; round < 400 && !registry().has<DeathComponent>(klet); ++round) {
        gemsBefore = gems();
        counterBefore = gemCounterPixels();
        const float target = centreX(klet);
        walkTo(target, 14.0f, 200);
        if (registry().has<DeathComponent>(klet)) {
            break;
        }
        // Face it, then strike.
        const bool facingRight = registry().get<HorizontalDirection>(game.player).facingRight;
        if ((target > centreX(game.player)) != facingRight) {
            tap(target > centreX(game.player) ? KEY_D : KEY_A);
        }
        tap(KEY_LEFT_CONTROL);
    }
    ASSERT_TRUE(registry().has<DeathComponent>(klet)) << "the klet died of the player's strikes";
    picture("klet-fight-dying.png");
    ASSERT_TRUE(scripted) << "the klet's last hit came after its random source was scripted";
    ASSERT_TRUE(framesUntil([&] { return !registry().valid(klet); }, 300)) << "and went";
    afterFrame = nullptr;
    registry().context<RandomSource>().scripted.clear();

    // Its drop came alive in the step after its death; the player, standing
    // by, may have picked it up at once, else it walks over it.
    std::optional<Entity> drop;
    for (const Entity item : registry().storageFor<ItemPickup>().set().dense()) {
        if (!lying.contains(item.value)) {
            drop = item;
        }
    }
    if (drop) {
        picture("klet-fight-drop.png");
        const float dropX = centreX(*drop);
        framesUntil(
            [&] {
                walkTo(dropX, 2.0f, 50);
                return gems() > gemsBefore;
            },
            20);
    }
    frames(10);
    EXPECT_EQ(gems(), gemsBefore + 1) << "the player picked its gem up";
    EXPECT_NE(differingPixels(counterBefore, gemCounterPixels()), 0) << "the HUD shows the new count";
    picture("klet-fight-picked-up.png");
}

} // namespace
} // namespace zvz
