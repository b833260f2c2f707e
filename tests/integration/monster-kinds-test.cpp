// Every monster kind in a fixture level, in the game started in this
// process by the start-up's own steps: a minute of game time beside a player
// walking back and forth, and pictures of the flower's shot, the spawner's
// burst and the ghost's and the flyer's colours drawn by the world pass into
// a picture of the window's size (written to the build tree for a person to
// look at).
#include "actor/health.hpp"
#include "entity-world/input-state.hpp"
#include "entity-world/random-source.hpp"
#include "game/game.hpp"
#include "monsters/monsters.hpp"
#include "physics/rigid-body.hpp"
#include "state-machine/state-machine.hpp"
#include "support/captured-log.hpp"
#include "support/device-scene-json.hpp"
#include "support/offscreen-frame.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"
#include "view/world-drawing.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(1920, 1080, "monster kinds"));

// The floor of the 48 x 8 level's bottom row begins here.
constexpr float floorTop = 48.0f;
// Every sheet of the minimal project is this one colour.
constexpr Color sheetOrange{200, 120, 40, 255};
constexpr Color cleared{0, 0, 0, 255};

struct Placed {
    std::string_view kind;
    std::string_view payload;
    float x;
    float y;
};

std::string sceneOf(const std::vector<Placed>& placed, float entranceX) {
    std::vector<std::string> entries{
        test::sceneEntry("30000000-0000-4000-8000-000000000001", "tilemap",
                         fmt::format(R"("tilemapId": "{}")", minimalStartLevelId), 0, 0),
        test::sceneEntry("30000000-0000-4000-8000-000000000002", "entrance", R"("key": "start", "scale": [1, 1])",
                         entranceX, floorTop - 16)};
    int n = 0;
    for (const Placed& monster : placed) {
        entries.push_back(test::sceneEntry(fmt::format("20000000-0000-4000-8000-{:012}", ++n), monster.kind,
                                           monster.payload, monster.x, monster.y));
    }
    return fmt::format(R"({{"id": "{}", "version": 0, "entities": [{}]}})", minimalStartSceneId,
                       fmt::join(entries, ", "));
}

class MonsterKinds : public testing::Test {
  protected:
    void TearDown() override { game.deinit(); }

    void start(const std::vector<Placed>& placed, float entranceX) {
        TestProject project = minimalProject();
        const std::string tileset = project.idOf("textures/tileset-initial.png.texture.json");
        project.files["levels/start.level.json"] = flooredLevel(tileset, 48, 8);
        project.files["scenes/start.scene.json"] = sceneOf(placed, entranceX);
        const std::string root = (directory.root() / "project").string();
        project.write(root);
        test::startGame(game, root, "scenes/start.scene.json", directory.path("savefile.save"));
        HealthComponent& health = registry().get<HealthComponent>(game.player);
        health.maxHealth = 1000;
        health.health = 1000;
    }

    Registry& registry() { return game.registry; }
    void step() {
        game.fixedClock += 0.01;
        game.update(0.01f);
    }
    template <class Done> bool stepsUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            step();
        }
        return done();
    }
    template <class T> Entity first() {
        const auto& dense = registry().storageFor<T>().set().dense();
        return dense.size() == 0 ? Entity{} : dense[0];
    }
    Vector2 centreOf(Entity entity) { return zvz::centreOf(registry().get<RigidBody>(entity).bounds()); }
    // Puts the player's body centre `dx`, `dy` from the entity's, at rest.
    void playerBeside(Entity entity, float dx, float dy) {
        const Vector2 at = centreOf(entity);
        RigidBody& body = registry().get<RigidBody>(game.player);
        const Vector2 offset{*body.positionX - zvz::centreOf(body.bounds()).x,
                             *body.positionY - zvz::centreOf(body.bounds()).y};
        *body.positionX = at.x + dx + offset.x;
        *body.positionY = at.y + dy + offset.y;
        *body.velocityX = 0;
        *body.velocityY = 0;
        body.updateBounds();
    }
    // The world pass of this moment.
    test::Picture picture() {
        return frame.draw([&] { drawWorld(game); });
    }
    // Written to the build tree as `name`, for a person to look at.
    static void keep(const test::Picture& drawn, const char* name) {
        drawn.save((std::string(ZVZ_PICTURE_DIR) + "/" + name).c_str());
    }
    // Lit pixels within `half` world pixels of a world point.
    int litAround(const test::Picture& drawn, Vector2 world, float half) {
        const Camera2D& camera = registry().context<Camera2D>();
        const Vector2 low = GetWorldToScreen2D({world.x - half, world.y - half}, camera);
        const Vector2 high = GetWorldToScreen2D({world.x + half, world.y + half}, camera);
        return drawn.countLit(static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x - low.x),
                              static_cast<int>(high.y - low.y));
    }
    Color shownAt(const test::Picture& drawn, Vector2 world) {
        const Vector2 screen = GetWorldToScreen2D(world, registry().context<Camera2D>());
        return drawn.at(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    TemporaryDirectory directory;
    Game game;
    test::OffscreenFrame frame;
};

TEST_F(MonsterKinds, OneOfEachKindLivesAMinuteBesideAWalkingPlayerWithoutAnErrorLine) {
    start({{"klet", "", -300, 32},
           {"mossing", "", -240, 32},
           {"stening", "", -180, 32},
           {"barlingSpawner", "", -120, 32},
           {"barling", R"("variant": "three")", -60, floorTop - 18},
           {"irrbloss", "", 0, 0},
           {"ondBlomma", "", 60, 32},
           {"testMonster1", "", 120, 32},
           {"testMonster2", "", 180, 32},
           {"testFlyingMonster1", "", 240, 0},
           {"ancientGhost", "", 300, 0}},
          -360);
    const size_t kinds[] = {
        registry().storageFor<Klet>().set().size(),         registry().storageFor<Mossing>().set().size(),
        registry().storageFor<Stening>().set().size(),      registry().storageFor<BarlingSpawner>().set().size(),
        registry().storageFor<Barling>().set().size(),      registry().storageFor<Irrbloss>().set().size(),
        registry().storageFor<OndBlomma>().set().size(),    registry().storageFor<TestMonster1>().set().size(),
        registry().storageFor<TestMonster2>().set().size(), registry().storageFor<TestFlyingMonster1>().set().size(),
        registry().storageFor<AncientGhost>().set().size()};
    for (const size_t count : kinds) {
        EXPECT_EQ(count, 1u);
    }
    size_t most = 0;
    const std::string log = test::capturedLog([&] {
        InputState& input = registry().context<InputState>();
        for (int i = 0; i < 6000 && registry().valid(game.player); ++i) {
            // Ten seconds east, ten west, with a jump every two seconds.
            const bool east = (i / 1000) % 2 == 0;
            input.down[static_cast<size_t>(GameAction::right)] = east;
            input.down[static_cast<size_t>(GameAction::left)] = !east;
            input.pressed[static_cast<size_t>(input.bindings.jump)] = i % 200 == 0;
            step();
            size_t alive = 0;
            for ([[maybe_unused]] const Entity entity : registry().liveEntities()) {
                ++alive;
            }
            most = std::max(most, alive);
        }
    });
    EXPECT_TRUE(registry().valid(game.player));
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    EXPECT_LT(most, 400u) << "entities stay bounded";
    EXPECT_EQ(registry().storageFor<Projectile>().set().size() <= 4, true) << "missed shots do not pile up";
}

TEST_F(MonsterKinds, TheFlowersShotAndTheSpawnersBurstAreDrawn) {
    start({{"ondBlomma", "", -200, 20}, {"barlingSpawner", "", 200, 32}}, 0);
    const Entity flower = first<OndBlomma>();
    ASSERT_TRUE(registry().valid(flower));
    // The player 100 right of the flower: woken, it attacks, and 2.1 s later shoots.
    ASSERT_TRUE(stepsUntil(
        [&] {
            playerBeside(flower, 100, 0);
            return registry().storageFor<Projectile>().set().size() > 0;
        },
        400));
    const Entity shot = first<Projectile>();
    for (int i = 0; i < 40; ++i) {
        playerBeside(flower, 100, 0);
        step();
    }
    ASSERT_TRUE(registry().valid(shot));
    const test::Picture flying = picture();
    keep(flying, "monster-kinds-flower-shot.png");
    // The shot's frame hangs up and left of its position, the flower's (facing
    // right) up and right of its own.
    const Vector2 shotAt = registry().get<RigidBody>(shot).position();
    EXPECT_EQ(shownAt(flying, {shotAt.x - 4, shotAt.y - 4}), sheetOrange) << "the shot, 40 pixels out";
    EXPECT_EQ(shownAt(flying, {shotAt.x - 20, shotAt.y - 4}), cleared) << "between it and the flower, nothing";

    // The spawner: woken 60 to its left, it bursts when its "Spawn" ends.
    const Entity spawner = first<BarlingSpawner>();
    ASSERT_TRUE(registry().valid(spawner));
    const Vector2 burstAt = centreOf(spawner);
    ASSERT_TRUE(stepsUntil(
        [&] {
            if (registry().valid(spawner)) {
                playerBeside(spawner, -60, 0);
            }
            return registry().storageFor<Barling>().set().size() == 4;
        },
        200));
    EXPECT_FALSE(registry().valid(spawner));
    const test::Picture burst = picture();
    keep(burst, "monster-kinds-barling-burst.png");
    for (const Entity barling : registry().storageFor<Barling>().set().dense()) {
        EXPECT_NEAR(registry().get<RigidBody>(barling).position().x, burstAt.x, 12.5f);
        EXPECT_GT(litAround(burst, registry().get<RigidBody>(barling).position(), 16), 0);
    }
}

// The ghost's colour tells its state; the flyer is yellow throughout.
TEST_F(MonsterKinds, TheGhostShowsTheColourOfItsStateAndTheFlyerStaysYellow) {
    start({{"ancientGhost", "", -60, -20}, {"testFlyingMonster1", "", 60, -20}}, 0);
    const Entity ghost = first<AncientGhost>();
    const Entity flyer = first<TestFlyingMonster1>();
    step();
    const auto colours = [&](const char* name, Color ghostColour) {
        const test::Picture drawn = picture();
        keep(drawn, name);
        EXPECT_EQ(shownAt(drawn, centreOf(ghost)), ghostColour) << name;
        EXPECT_EQ(shownAt(drawn, centreOf(flyer)), TestFlyingMonster1::colour) << name;
    };
    colours("monster-kinds-ghost-float.png", AncientGhost::floatColour);
    // Within 50: a charge of half a second, then (coin 0) a retreat and a dash.
    registry().context<RandomSource>().scripted = {0};
    ASSERT_TRUE(stepsUntil(
        [&] {
            playerBeside(ghost, 30, 0);
            return registry().get<AncientGhost>(ghost).alerted;
        },
        5));
    colours("monster-kinds-ghost-charge.png", AncientGhost::chargeColour);
    const auto inState = [&](StateFunction wanted) {
        return StateMachine::get({&registry(), game.fixedClock, ghost}, "default")->update == wanted;
    };
    ASSERT_TRUE(stepsUntil(
        [&] {
            playerBeside(ghost, 30, 0);
            return inState(AncientGhost::retreatState);
        },
        80));
    colours("monster-kinds-ghost-retreat.png", AncientGhost::retreatColour);
    ASSERT_TRUE(stepsUntil([&] { return inState(AncientGhost::dashState); }, 200));
    colours("monster-kinds-ghost-dash.png", AncientGhost::dashColour);
}

} // namespace
} // namespace zvz
