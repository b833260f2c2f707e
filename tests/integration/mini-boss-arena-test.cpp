// The mini boss's arena entered by the start-up's own steps on a fixture
// project and drawn as the game draws its world: the boss stands in it as
// its checkered placeholder while the fire stone stays hidden; woken, it
// turns blue in its centre phase; struck down, it leaves the stone where it
// fell, drawn, and the player who walks onto it gains the fireball. Pictures
// of the moments go to the build tree for a person to look at.
#include "actor/health.hpp"
#include "entity-world/entity-id.hpp"
#include "monsters/mini-boss.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-component.hpp"
#include "state-machine/state-machine.hpp"
#include "support/device-scene-json.hpp"
#include "support/offscreen-frame.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"
#include "view/world-drawing.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zvz {
namespace {

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(1920, 1080, "mini boss arena"));

constexpr Color checkerMagenta{255, 0, 255, 255};
constexpr Color centreBlue{0, 121, 241, 255};
// Every sheet of the minimal project, the fire stone's among them, is this one colour.
constexpr Color sheetOrange{200, 120, 40, 255};

constexpr std::string_view stoneId = "99a5ab4d-70e3-4f12-8fc3-55a7a8d7ab78";
// A level of 40 x 12 tiles: the floor's top at y 80, where a 16-pixel body
// stands at y 72.
constexpr float standingY = 72.0f;
constexpr Vector2 bossAt{100, standingY};
// Both in sight of a player at the entrance, which is 130 pixels from the
// boss: too far to wake it. The camera shows 160 pixels either side.
constexpr Vector2 entranceAt{-30, 0};
constexpr Vector2 stoneAt{-150, standingY};

std::string entityId(int index) { return fmt::format("00000000-0000-4000-8000-{:012x}", index); }

std::string arenaScene() {
    std::vector<std::string> entities{
        test::tilemapEntry(entityId(1), minimalStartLevelId),
        test::entranceEntry(entityId(2), "start", entranceAt.x, entranceAt.y),
        test::plainEntry(entityId(3), "miniBoss", bossAt.x, bossAt.y),
    };
    const std::pair<std::string_view, Vector2> points[] = {
        {"top_left", {-296, -80}},    {"top_left_2", {-296, -40}},        {"bottom_left_2", {-296, 0}},
        {"bottom_left", {-296, 72}},  {"top_center", {0, -80}},           {"center", {0, -20}},
        {"bottom_center", {0, 72}},   {"trap_flame_left", {-150, 72}},    {"trap_flame_right", {150, 72}}};
    int index = 10;
    for (const auto& [key, position] : points) {
        entities.push_back(test::pointEntry(entityId(index++), key, position.x, position.y));
    }
    entities.push_back(test::plainEntry(stoneId, "fireStone", stoneAt.x, stoneAt.y));
    return test::sceneFile(minimalStartSceneId, entities);
}

class MiniBossArena : public testing::Test {
  protected:
    void SetUp() override {
        const std::string root = (directory.root() / "project").string();
        TestProject project = minimalProject();
        project.files["scenes/start.scene.json"] = arenaScene();
        project.files["levels/start.level.json"] =
            flooredLevel(project.idOf("textures/tileset-initial.png.texture.json"), 40, 12);
        project.write(root);
        test::startGame(game, root, "scenes/start.scene.json", directory.path("savefile.save"));
    }
    void TearDown() override { game.deinit(); }

    Registry& registry() { return game.registry; }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frameStart += 0.01;
            game.advanceFrame(frameStart, 0.01f);
        }
    }
    std::optional<Entity> boss() {
        const auto& bosses = registry().storageFor<MiniBoss>().set().dense();
        return bosses.empty() ? std::nullopt : std::optional<Entity>(bosses[0]);
    }
    Entity stone() { return *findEntityByUuid(registry(), *Uuid::parse(stoneId)); }
    StateFunction bossState() {
        const StateMachineInternal* machine = StateMachine::get({&registry(), game.fixedClock, *boss()}, "default");
        return machine == nullptr ? nullptr : machine->update;
    }
    void placePlayer(Vector2 position) {
        RigidBody& body = registry().get<RigidBody>(game.player);
        *body.positionX = position.x;
        *body.positionY = position.y;
        body.updateBounds();
    }

    // The world pass in a picture.
    test::Picture drawn() {
        return frame.draw([&] { drawWorld(game); });
    }
    // A copy goes to the build tree.
    static void keep(const test::Picture& shown, const std::string& name) {
        shown.save((std::string(ZVZ_PICTURE_DIR) + "/" + name).c_str());
    }
    // Pixels of `colour` inside the screen rectangle of a 16 x 16 body at `world`.
    int shownOf(const test::Picture& shown, Vector2 world, Color colour) {
        const Camera2D& camera = registry().context<Camera2D>();
        const Vector2 min = GetWorldToScreen2D({world.x - 8, world.y - 8}, camera);
        const Vector2 max = GetWorldToScreen2D({world.x + 8, world.y + 8}, camera);
        int count = 0;
        for (int y = static_cast<int>(min.y); y < static_cast<int>(max.y); ++y) {
            for (int x = static_cast<int>(min.x); x < static_cast<int>(max.x); ++x) {
                count += shown.at(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    TemporaryDirectory directory;
    Game game;
    test::OffscreenFrame frame;
    double frameStart = 100.0;
};

TEST_F(MiniBossArena, TheBossStandsInItsArenaTurnsBlueAtTheCentreAndLeavesTheFireStoneWhereItFalls) {
    frames(50);
    ASSERT_TRUE(boss());
    EXPECT_EQ(bossState(), MiniBoss::sleepState);
    {
        const test::Picture shown = drawn();
        keep(shown, "mini-boss-asleep.png");
        EXPECT_GT(shownOf(shown, bossAt, checkerMagenta), 0) << "the boss's checkered placeholder";
        EXPECT_EQ(shownOf(shown, stoneAt, sheetOrange), 0) << "the stone is hidden";
    }

    // Woken by the player beside it, it walks, then jumps to the centre.
    placePlayer({bossAt.x + 60, standingY - 8});
    frames(2);
    ASSERT_EQ(bossState(), MiniBoss::walkState);
    placePlayer({-60, standingY - 8});
    frames(310);
    ASSERT_EQ(bossState(), MiniBoss::centreState);
    // Down from "top_center", the point farthest from the player's height.
    frames(150);
    const Vector2 fallen = registry().get<RigidBody>(*boss()).position();
    {
        const test::Picture shown = drawn();
        keep(shown, "mini-boss-centre.png");
        EXPECT_GT(shownOf(shown, fallen, centreBlue), 100) << "blue while it waits at the centre";
    }

    registry().get<HealthComponent>(*boss()).pendingDamage = 1;
    frames(1);
    ASSERT_FALSE(boss());
    const Vector2 revealed = registry().get<RigidBody>(stone()).position();
    EXPECT_NEAR(revealed.x, fallen.x, 1.0f);
    {
        const test::Picture shown = drawn();
        keep(shown, "mini-boss-fire-stone.png");
        EXPECT_GT(shownOf(shown, revealed, sheetOrange), 0) << "the stone shows where the boss fell";
    }
    placePlayer({revealed.x, revealed.y - 4});
    frames(2);
    EXPECT_TRUE(registry().get<PlayerComponent>(game.player).upgrades.hasFireBall);
}

} // namespace
} // namespace zvz
