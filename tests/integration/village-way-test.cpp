// The village's way walked as a newcomer walks it, in this process by a
// scripted player on the demo project: from the east end, where the game
// starts and every respawn puts the hero back, west until the road takes him
// into the forest; and from the forest's road back east to the start. The
// walk key is held toward the goal all the way and jump is only pressed
// briefly, as a new player taps a key: once whenever the hero stands still
// against a rise, or else every 1.2 seconds whatever is ahead. Pressed at
// each rise, the first press made standing against it must take the hero up:
// he never needs a run-up, and never a second try at the same rise. The jump
// held through instead must do as well: no ceiling hangs low over a rise.
#include "game/entrance-selector.hpp"
#include "physics/physics-world.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-component.hpp"
#include "scene/scene-file.hpp"
#include "support/scripted-player.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace zvz::villageway {
namespace {

constexpr InputBindings commands{};

constexpr std::string_view villageScene = "scenes/village.scene.json";

// A tenth of a second: a quick tap of the key, which the jump cut ends
// early. Held so briefly the feet rise about 22 px, well over one tile and
// short of two; held through, about 78 px.
constexpr int quickPress = 10;
// The newcomer's rhythm, pressing whether or not anything is ahead.
constexpr int pressEvery = 120;
// Steps without moving, on the ground, that count as standing against a rise.
constexpr int standing = 10;
// Forty seconds: the village is some twenty seconds' walk across.
constexpr int budget = 4000;

enum class Way { west, east };
enum class Rhythm { atEachRise, onATimer };

struct Walk {
    const char* name;
    Way way;
    Rhythm rhythm;
    int press; // steps the jump is held
};

void PrintTo(const Walk& walk, std::ostream* out) {
    *out << walk.name;
}

class VillageWay : public testing::TestWithParam<Walk> {
  protected:
    void SetUp() override {
        test::startGame(game_, ZVZ_DEMO_PROJECT_DIR, villageScene, saves_.path("none.save"), 5);
    }
    void TearDown() override { game_.deinit(); }

    Game& game() { return game_; }
    test::ScriptedPlayer& hands() { return hands_; }
    const RigidBody& body() { return game().registry.get<RigidBody>(game().player); }
    bool onGround() { return game().registry.get<PlayerComponent>(game().player).ground.onGround; }
    Uuid sceneNow() { return game().registry.context<Scene>().id; }

    // The village entered afresh at `entrance`, the hero come to rest there.
    void enterVillage(std::string_view entrance) {
        hands().releaseAll();
        game().unloadScene();
        game().enterScene(std::nullopt, entryScenePath(ZVZ_DEMO_PROJECT_DIR, villageScene),
                          EntranceSelector::key(entrance), {0.0f, 0.0f}, {0.0f, 0.0f}, game().fixedClock);
        hands().steps(50);
    }
    // The tile of the level under `x`, for a failure's message.
    float tileAt(float x) {
        return std::floor((x - game().registry.context<PhysicsWorld>().levelBounds.min.x) / 16.0f);
    }

    // Walks with the walk key held toward the goal and jump pressed in the
    // walk's rhythm until `arrived`; a second press against the rise where
    // the last one was made is a failure, named by the tile the hero stands on.
    template <class Arrived> bool walk(const Walk& walk, Arrived arrived) {
        const GameAction toward = walk.way == Way::west ? GameAction::left : GameAction::right;
        hands().hold(toward);
        int pressLeft = 0;
        int still = 0;
        float lastX = *body().positionX;
        std::optional<float> pressedAt;
        for (int step = 0; step < budget; ++step) {
            hands().step();
            if (arrived()) {
                hands().releaseAll();
                return true;
            }
            if (pressLeft > 0 && --pressLeft == 0) {
                hands().release(commands.jump);
            }
            const float x = *body().positionX;
            still = std::abs(x - lastX) < 0.05f && onGround() ? still + 1 : 0;
            lastX = x;
            const bool press =
                walk.rhythm == Rhythm::onATimer ? step % pressEvery == pressEvery - 1 : still == standing;
            if (!press || pressLeft > 0) {
                continue;
            }
            if (walk.rhythm == Rhythm::atEachRise && pressedAt && std::abs(*pressedAt - x) < 2.0f) {
                ADD_FAILURE() << "a jump from standing at tile " << tileAt(x)
                              << " did not clear the rise ahead; a second press was needed there";
                break;
            }
            pressedAt = x;
            hands().hold(commands.jump);
            pressLeft = walk.press;
        }
        hands().releaseAll();
        std::ostringstream where;
        where << "the hero stopped at tile " << tileAt(*body().positionX);
        stoppedAt_ = where.str();
        return false;
    }

    Game game_;
    test::ScriptedPlayer hands_{game_};
    TemporaryDirectory saves_;
    std::string stoppedAt_;
};

TEST_P(VillageWay, FromAStandstillEveryRiseGivesWayToOneJump) {
    const Walk& way = GetParam();
    if (way.way == Way::west) {
        enterVillage("start");
        const Uuid village = sceneNow();
        EXPECT_TRUE(walk(way, [&] { return sceneNow() != village; }))
            << "west from the east end, the road never took the hero into the forest: " << stoppedAt_;
    } else {
        enterVillage("from-forest");
        const std::optional<Vector2> start =
            findEntrance(game().registry.context<Scene>(), EntranceSelector::key("start"));
        ASSERT_TRUE(start);
        EXPECT_TRUE(walk(way, [&] { return *body().positionX >= start->x - 8.0f; }))
            << "east from the forest's road, the hero never came back to the start: " << stoppedAt_;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothWays, VillageWay,
    testing::Values(Walk{"WestPressingAtEachRise", Way::west, Rhythm::atEachRise, quickPress},
                    Walk{"EastPressingAtEachRise", Way::east, Rhythm::atEachRise, quickPress},
                    Walk{"WestPressingEvery1200ms", Way::west, Rhythm::onATimer, quickPress},
                    Walk{"EastPressingEvery1200ms", Way::east, Rhythm::onATimer, quickPress},
                    Walk{"WestHoldingEachJumpThrough", Way::west, Rhythm::atEachRise, 60},
                    Walk{"EastHoldingEachJumpThrough", Way::east, Rhythm::atEachRise, 60}),
    [](const testing::TestParamInfo<Walk>& walk) { return std::string(walk.param.name); });

} // namespace
} // namespace zvz::villageway
