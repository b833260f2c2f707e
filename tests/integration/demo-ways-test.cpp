// Every way of the demo walked in this process by a scripted player, on one
// game that loads the demo once: each scene crossed both ways, from each
// entrance to each exit, with the player's body and the whole of his drawn
// sprite in the camera's view at every step; every exit taken with the walk
// key held on for two seconds after the arrival, which must leave the player
// in the new scene; every side of every level walked into, the whole hero
// in view there too; and every ladder climbed and left at its top with the
// walk key alone, the whole hero in view at every step of the climb. The
// ways past the demo's levers, the cave's passage and the shrine's ledge,
// are walked without a jump: a lever's body is a block wider and taller
// than it is drawn, and none may stand in a way. Beside them, the doors
// that shut in play walked through while open: none may shut on the player.
//
// The walks are about the ways and the view, not the fights: the monsters
// are taken out of each scene as it is entered, the bosses with them (the
// walk would otherwise end in a fight the script does not fight). Where a
// stretch needs a power, the scene is entered from the prepared save that
// holds it, as the README's commands start it.
#include "actor/death.hpp"
#include "actor/device-signal.hpp"
#include "actor/health.hpp"
#include "app/frame-drawing.hpp"
#include "devices/bush.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/pickups.hpp"
#include "devices/signal-device.hpp"
#include "devices/timed-toggle.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "monsters/forest-boss.hpp"
#include "physics/ladder.hpp"
#include "physics/physics-world.hpp"
#include "physics/rigid-body.hpp"
#include "physics/spatial-index.hpp"
#include "player/activated-exit.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "scene/exit.hpp"
#include "scene/scene-file.hpp"
#include "support/scripted-player.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "view/camera.hpp"
#include "view/screen.hpp"
#include "view/sprite-drawing.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zvz::ways {
namespace {

constexpr InputBindings commands{};

constexpr std::string_view villageScene = "scenes/village.scene.json";
constexpr std::string_view houseScene = "scenes/wizard-house.scene.json";
constexpr std::string_view forestScene = "scenes/forest.scene.json";
constexpr std::string_view miniBossScene = "scenes/miniboss-arena.scene.json";
constexpr std::string_view forestBossScene = "scenes/forestboss-arena.scene.json";

// The lens (the shrine's gate) and the fireball (the cave's bush), from the
// prepared saves; the first holds the lens only.
constexpr std::string_view lensSave = "miniboss-arena.save";
constexpr std::string_view lensAndFireSave = "forestboss-arena.save";

constexpr std::string_view fireStoneId = "99a5ab4d-70e3-4f12-8fc3-55a7a8d7ab78";
constexpr std::string_view caveGateToggleId = "5fe8e091-1122-41a7-b707-6cbac61f6c08";
constexpr std::string_view denToggleId = "87d4087b-3f35-4f6f-911c-166f0b945812";

// Two seconds of world steps.
constexpr int twoSeconds = static_cast<int>(2.0 / fixedStepLength);

struct Box {
    Vector2 min;
    Vector2 max;
};

// The demo loaded once for the whole suite, with the hands that play it.
struct LoadedDemo {
    Game game;
    test::ScriptedPlayer hands{game};
    TemporaryDirectory directory;
};

class DemoWays : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        demo_ = new LoadedDemo;
        test::startGame(demo_->game, ZVZ_DEMO_PROJECT_DIR, villageScene, demo_->directory.path("none.save"),
                        5);
    }
    static void TearDownTestSuite() {
        demo_->game.deinit();
        delete demo_;
        demo_ = nullptr;
    }

    Game& game() { return demo_->game; }
    Registry& registry() { return demo_->game.registry; }
    test::ScriptedPlayer& hands() { return demo_->hands; }
    PlayerComponent& player() { return registry().get<PlayerComponent>(game().player); }
    StateMachineContext context(Entity entity) { return {&registry(), game().fixedClock, entity}; }
    bool playerIn(StateFunction state) { return Player::isInState(context(game().player), state); }
    Uuid sceneNow() { return registry().context<Scene>().id; }
    std::optional<Entity> byId(std::string_view id) { return findEntityByUuid(registry(), *Uuid::parse(id)); }
    template <class T> std::vector<Entity> every() {
        const auto& dense = registry().storageFor<T>().set().dense();
        return {dense.begin(), dense.end()};
    }

    Box boxOf(Entity entity) {
        const RigidBody& body = registry().get<RigidBody>(entity);
        return {body.aabbMin, body.aabbMax};
    }
    static Vector2 middle(const Box& box) {
        return {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    }
    Vector2 playerAt() { return middle(boxOf(game().player)); }
    // Where the player stands, in tiles of the level, for a failure's message.
    std::string where() {
        const Bounds& level = registry().context<PhysicsWorld>().levelBounds;
        std::ostringstream text;
        text << "the player stands at tile " << std::floor((playerAt().x - level.min.x) / 16.0f) << ", "
             << std::floor((playerAt().y - level.min.y) / 16.0f) << " (" << playerAt().x - level.min.x << ", "
             << playerAt().y - level.min.y << ")" << (playerIn(Player::climbState) ? ", climbing" : "")
             << (player().ground.onGround ? ", on the ground" : "");
        return text.str();
    }

    // The scene at `entrance`, from the prepared save named, a fresh world
    // of that save's progress as the README's commands start it, with its
    // monsters taken out.
    void enter(std::string_view scene, const EntranceSelector& entrance, std::string_view preparedSave) {
        const std::string savePath = demo_->directory.path("savefile.save");
        std::filesystem::copy_file(std::filesystem::path(ZVZ_DEMO_SAVES_DIR) / preparedSave, savePath,
                                   std::filesystem::copy_options::overwrite_existing);
        hands().releaseAll();
        game().unloadScene();
        game().enterScene(savePath, entryScenePath(ZVZ_DEMO_PROJECT_DIR, scene), entrance, {0.0f, 0.0f},
                          {0.0f, 0.0f}, game().fixedClock);
        removeMonsters();
        hands().step();
    }

    // Every monster of the scene goes, and with them whatever they would
    // throw; the bosses too.
    void removeMonsters() {
        const CollisionGroups& groups = registry().context<PhysicsWorld>().collisionGroups;
        std::vector<Entity> monsters;
        for (const Entity entity : every<HealthComponent>()) {
            if (entity != game().player && groups.isMember(entity, "monsters")) {
                monsters.push_back(entity);
            }
        }
        for (const Entity entity : every<ForestBoss>()) {
            monsters.push_back(entity);
        }
        for (const Entity monster : monsters) {
            if (registry().valid(monster)) {
                destroyEntity(registry(), monster);
            }
        }
    }

    // The box the hero's sprite covers as the world pass draws it: the
    // frame's size and origin placed on the body, turned about its position.
    Box spriteBoxOf(Entity entity) {
        const SpriteQuad quad =
            spriteQuad(registry().get<RigidBody>(entity), registry().get<TextureComponent>(entity));
        const float turn = quad.rotation * DEG2RAD;
        const float cosine = std::cos(turn);
        const float sine = std::sin(turn);
        constexpr float far = std::numeric_limits<float>::infinity();
        Box box{{far, far}, {-far, -far}};
        for (const float x : {-quad.origin.x, quad.destination.width - quad.origin.x}) {
            for (const float y : {-quad.origin.y, quad.destination.height - quad.origin.y}) {
                const Vector2 corner{quad.destination.x + x * cosine - y * sine,
                                     quad.destination.y + x * sine + y * cosine};
                box.min = {std::min(box.min.x, corner.x), std::min(box.min.y, corner.y)};
                box.max = {std::max(box.max.x, corner.x), std::max(box.max.y, corner.y)};
            }
        }
        return box;
    }
    // What the camera shows, widened by a pixel of the screen: a body thrown
    // against a wall sinks into it by a fraction of a pixel, which no one sees.
    Box view() {
        const Camera2D& camera = registry().context<Camera2D>();
        const Screen& screen = registry().context<Screen>();
        const float hair = 1.0f / camera.zoom;
        const Vector2 half{screen.centreX / camera.zoom + hair, screen.centreY / camera.zoom + hair};
        return {{camera.target.x - half.x, camera.target.y - half.y},
                {camera.target.x + half.x, camera.target.y + half.y}};
    }
    static bool holds(const Box& outer, const Box& inner) {
        return outer.min.x <= inner.min.x && inner.max.x <= outer.max.x && outer.min.y <= inner.min.y &&
               inner.max.y <= outer.max.y;
    }

    // The view checked after every step of the hands: the whole of the
    // player's body and of his drawn sprite must lie in it. The first step
    // that shows either outside is recorded.
    void watchTheView() {
        if (!registry().valid(game().player) || !offView_.empty()) {
            return;
        }
        const Box shown = view();
        const Box body = boxOf(game().player);
        const Box sprite =
            registry().has<TextureComponent>(game().player) ? spriteBoxOf(game().player) : body;
        if (!holds(shown, body) || !holds(shown, sprite)) {
            const Camera2D& camera = registry().context<Camera2D>();
            std::ostringstream where;
            where << "body " << body.min.x << ".." << body.max.x << " x " << body.min.y << ".." << body.max.y
                  << ", sprite " << sprite.min.x << ".." << sprite.max.x << " x " << sprite.min.y << ".."
                  << sprite.max.y << ", view " << shown.min.x << ".." << shown.max.x << " x " << shown.min.y
                  << ".." << shown.max.y << " at zoom " << camera.zoom;
            offView_ = where.str();
            // What a person would have seen at that step, beside the test.
            drawFrame(game());
            TakeScreenshot("demo-ways-off-view.png");
        }
    }
    void step() { hands().step(); }
    template <class Done> bool stepsUntil(Done done, int budget) { return hands().stepsUntil(done, budget); }

    // The ladder whose column holds the player's middle, reaching above its feet.
    std::optional<Entity> ladderHere() {
        const Vector2 at = playerAt();
        for (const Entity ladder : every<LadderComponent>()) {
            const Box box = boxOf(ladder);
            if (box.min.x <= at.x && at.x <= box.max.x && box.min.y < boxOf(game().player).max.y - 20.0f &&
                boxOf(game().player).max.y <= box.max.y + 1.0f) {
                return ladder;
            }
        }
        return std::nullopt;
    }
    // The player put at the foot of `ladder`, at rest, and W held: true once
    // W has taken hold of it and the climb has ended at its top.
    bool climbFromItsFoot(Entity ladder) {
        const Box rungs = boxOf(ladder);
        RigidBody& body = registry().get<RigidBody>(game().player);
        *body.positionX = middle(rungs).x;
        *body.positionY = rungs.max.y - 14.0f;
        *body.velocityX = 0.0f;
        *body.velocityY = 0.0f;
        body.updateBounds();
        Camera::snap(game());
        hands().hold(GameAction::up);
        const bool climbed = stepsUntil([&] { return playerIn(Player::climbState); }, 30) &&
                             stepsUntil([&] { return !playerIn(Player::climbState); }, 600);
        hands().release(GameAction::up);
        return climbed;
    }
    // A breakable tile still standing right ahead of the player, `way` -1 or 1.
    bool tileAhead(float way) {
        const Box body = boxOf(game().player);
        for (const Entity tile : every<DestructibleTile>()) {
            if (!registry().has<RigidBody>(tile) || !registry().has<HealthComponent>(tile)) {
                continue;
            }
            const Box box = boxOf(tile);
            const float gap = way < 0 ? body.min.x - box.max.x : box.min.x - body.max.x;
            if (gap > -1.0f && gap < 12.0f && box.min.y < body.max.y && body.min.y < box.max.y) {
                return true;
            }
        }
        return false;
    }

    // A jump held for the whole height; where the first one was taken is
    // kept for the ways that need none.
    void jump() {
        hands().hold(commands.jump);
        jumpSteps_ = 40;
        if (firstJump_.empty()) {
            firstJump_ = where();
        }
    }

    // One step towards `x`: true, holding nothing, once within `slack`. A
    // player stopped short climbs the ladder it stands at, breaks the tile
    // that walls it, or else jumps, held for the whole height.
    bool heading(float x, float slack) {
        hands().release(GameAction::left);
        hands().release(GameAction::right);
        if (jumpSteps_ > 0 && --jumpSteps_ == 0) {
            hands().release(commands.jump);
        }
        const float at = playerAt().x;
        const float dx = x - at;
        if (playerIn(Player::climbState)) {
            // Up to the top, where the climb ends on the floor beside it,
            // and on from there with the walk key alone.
            hands().hold(GameAction::up);
            return false;
        }
        hands().release(GameAction::up);
        if (std::abs(dx) <= slack) {
            stuck_ = 0;
            hands().release(commands.attack);
            return true;
        }
        const float way = dx < 0 ? -1.0f : 1.0f;
        if (tileAhead(way)) {
            hands().hold(way < 0 ? GameAction::left : GameAction::right);
            hands().mash(commands.attack);
            return false;
        }
        hands().release(commands.attack);
        if (std::abs(at - stuckAt_) > 16.0f) {
            failedJumps_ = 0;
        }
        // Backing off for a run-up: away first, then back with a jump at once.
        if (backOff_ > 0) {
            hands().hold(way < 0 ? GameAction::right : GameAction::left);
            if (--backOff_ == 0) {
                jump();
            }
            return false;
        }
        hands().hold(way < 0 ? GameAction::left : GameAction::right);
        const bool blocked = std::abs(at - lastX_) < 0.05f && player().ground.onGround;
        stuck_ = blocked ? stuck_ + 1 : 0;
        lastX_ = at;
        if (stuck_ > 10 && jumpSteps_ == 0) {
            stuck_ = 0;
            if (ladderHere()) {
                hands().hold(GameAction::up);
            } else if (failedJumps_ >= 2) {
                // A jump from a standstill here clears nothing: under a ceiling, or too high a step.
                backOff_ = 20 + 15 * (failedJumps_ % 3);
                ++failedJumps_;
            } else {
                jump();
                ++failedJumps_;
                stuckAt_ = at;
            }
        }
        return false;
    }
    // Steps until `done`, and lets go of everything.
    template <class Done> bool walkUntil(Done done, int budget) {
        const bool reached = stepsUntil(done, budget);
        hands().releaseAll();
        jumpSteps_ = 0;
        backOff_ = 0;
        return reached;
    }
    bool walkTo(float x, float slack, int budget) {
        return walkUntil([&] { return heading(x, slack); }, budget);
    }
    // Walks towards `x` until the scene changes.
    bool walkOut(float x, int budget) {
        const Uuid here = sceneNow();
        return walkUntil(
            [&] {
                heading(x, 0.0f);
                return sceneNow() != here;
            },
            budget);
    }
    // To the door and through it with W.
    bool goThroughDoor(Entity door, int budget) {
        const Uuid here = sceneNow();
        const ExitArea area = registry().get<ExitArea>(door);
        const float x = (area.min.x + area.max.x) / 2;
        if (!walkTo(x, 2.0f, budget)) {
            return false;
        }
        if (player().exitTarget != door) {
            return false;
        }
        hands().hold(commands.enter);
        step();
        hands().release(commands.enter);
        return stepsUntil([&] { return sceneNow() != here; }, 20);
    }

    // Holds the lens on whatever is ahead, facing `way`, until `done`; from
    // the ground, where a walk that ended in a jump comes down first.
    template <class Done> bool beam(GameAction way, Done done, int budget) {
        stepsUntil([&] { return player().ground.onGround; }, 100);
        hands().hold(way);
        step();
        hands().release(way);
        hands().hold(commands.interact);
        const bool hit = stepsUntil(done, budget);
        hands().releaseAll();
        return hit;
    }

    // The shrine's timed toggle, the gate it holds open, and the signals
    // beamed to drive it, one on either side of the gate.
    struct ShrineGate {
        Entity timer;
        Entity gate;
        std::vector<Entity> signals;
    };
    ShrineGate shrineGate() {
        const std::vector<Entity> timers = every<TimedToggleDevice>();
        EXPECT_EQ(timers.size(), 1u);
        ShrineGate found{timers.at(0), {}, {}};
        found.gate = *findEntityByUuid(
            registry(), registry().get<TimedToggleDevice>(found.timer).activates.at(0).entityId);
        for (const Entity candidate : every<SignalDevice>()) {
            const auto& activates = registry().get<SignalDevice>(candidate).activates;
            if (!activates.empty() && findEntityByUuid(registry(), activates[0].entityId) == found.timer) {
                found.signals.push_back(candidate);
            }
        }
        return found;
    }
    // The signal on the `side` (-1 west, 1 east) of the gate.
    std::optional<Entity> signalOn(const ShrineGate& shrine, float side) {
        const float gateX = middle(boxOf(shrine.gate)).x;
        for (const Entity signal : shrine.signals) {
            if ((middle(boxOf(signal)).x - gateX) * side > 0.0f) {
                return signal;
            }
        }
        return std::nullopt;
    }

    // Turns to face `way` and casts the fireball until no bush stands.
    bool burnTheBush(GameAction way, int budget) {
        stepsUntil([&] { return player().ground.onGround; }, 100);
        hands().hold(way);
        step();
        hands().release(way);
        const bool burnt = stepsUntil(
            [&] {
                hands().mash(commands.fireball);
                return every<Bush>().empty();
            },
            budget);
        hands().releaseAll();
        if (!burnt) {
            for (const Entity bush : every<Bush>()) {
                ADD_FAILURE() << "bush state " << static_cast<int>(registry().get<Bush>(bush).state) << " at "
                              << middle(boxOf(bush)).x << " player at " << playerAt().x << " facing "
                              << registry().get<HorizontalDirection>(game().player).facingRight << " fire "
                              << player().upgrades.hasFireBall;
            }
        }
        return burnt;
    }

    // The walk-through exit whose area lies west (-1) or east (1) of the scene's middle.
    std::optional<Entity> sideExit(float side) {
        for (const Entity exit : every<Exit>()) {
            const Bounds& area = registry().get<Exit>(exit).area;
            if ((area.min.x + area.max.x) * side > 0.0f) {
                return exit;
            }
        }
        return std::nullopt;
    }
    float exitX(Entity exit) {
        const Bounds& area = registry().get<Exit>(exit).area;
        return (area.min.x + area.max.x) / 2;
    }
    std::optional<Entity> door() {
        const std::vector<Entity> doors = every<EntityActivatedExit>();
        return doors.empty() ? std::nullopt : std::optional<Entity>(doors.front());
    }
    float levelEnd(float side) {
        const Bounds& level = registry().context<PhysicsWorld>().levelBounds;
        return side < 0 ? level.min.x : level.max.x;
    }
    // Walks into the level's edge on `side` with the walk key held on: true
    // once the scene changes, or once the body has pressed against the edge
    // for two seconds, no further from it than the wall of two tiles that
    // may stand there.
    bool walkIntoEdge(float side, int budget) {
        const Uuid here = sceneNow();
        int pressed = 0;
        return walkUntil(
            [&] {
                heading(levelEnd(side), 0.0f);
                const Box body = boxOf(game().player);
                const float gap = side < 0 ? body.min.x - levelEnd(side) : levelEnd(side) - body.max.x;
                pressed += gap <= 32.5f ? 1 : 0;
                return sceneNow() != here || pressed >= twoSeconds;
            },
            budget);
    }
    // Walks `way` with the walk key alone, no jump, until the body stands
    // still on the ground.
    bool walkUntilStopped(GameAction way, int budget) {
        float lastX = playerAt().x;
        int still = 0;
        hands().hold(way);
        return walkUntil(
            [&] {
                const float x = playerAt().x;
                still = std::abs(x - lastX) < 0.05f && player().ground.onGround ? still + 1 : 0;
                lastX = x;
                return still >= 10;
            },
            budget);
    }
    // Whether the level's tiles close the way right ahead of the player,
    // `way` -1 or 1: a solid tile within a pixel of his body, from his feet
    // up to a tile over his drawn head. Whatever else stops him there stands
    // in that wall, not before it.
    bool wallAhead(float way) {
        const Box body = boxOf(game().player);
        const float face = way < 0 ? body.min.x : body.max.x;
        const Bounds ahead{{std::min(face, face + way), spriteBoxOf(game().player).min.y - 16.0f},
                           {std::max(face, face + way), body.max.y - 1.0f}};
        return !registry().context<SpatialIndex>().grid.contacts(ahead).empty();
    }
    static bool overlap(const Box& a, const Box& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }

    void SetUp() override {
        hands().watch = [this] { watchTheView(); };
    }
    void TearDown() override {
        hands().watch = nullptr;
        hands().releaseAll();
    }

  public:
    // The scenes crossed both ways, from each entrance to each exit.
    void crossTheVillage();
    void crossTheWizardsHouse();
    void crossTheForestWestward();
    void crossTheForestEastward();
    void crossTheCaveWestward();
    void crossTheCaveEastward();
    void walkTheShrinesLedge();
    void crossTheClearing();
    void holdOnAfterEveryArrival();
    void walkIntoEveryEdge();
    void walkOffEveryLadderTop();

  protected:
    static LoadedDemo* demo_;
    std::string offView_;
    std::string firstJump_;

  private:
    float lastX_ = 0.0f;
    float stuckAt_ = 0.0f;
    int stuck_ = 0;
    int jumpSteps_ = 0;
    int failedJumps_ = 0;
    int backOff_ = 0;
};

LoadedDemo* DemoWays::demo_ = nullptr;

void DemoWays::crossTheVillage() {
    enter(villageScene, EntranceSelector::key("start"), lensSave);
    ASSERT_TRUE(walkOut(levelEnd(-1), 8000)) << "west to the road into the forest";

    // The tower's key, as the elder hands it over after the forest boss.
    enter(villageScene, EntranceSelector::key("start"), lensSave);
    player().inventory.questItems[0].amount = 1;
    ASSERT_TRUE(goThroughDoor(*door(), 8000)) << "west to the wizard's tower";

    enter(villageScene, EntranceSelector::key("from-forest"), lensSave);
    const float east = levelEnd(1) - 24.0f;
    EXPECT_TRUE(walkTo(east, 4.0f, 8000)) << "back east to the village's start";
}

void DemoWays::crossTheWizardsHouse() {
    enter(houseScene, EntranceSelector::key("from-village"), lensSave);
    ASSERT_TRUE(walkTo(levelEnd(1) - 40.0f, 4.0f, 2000)) << "in to the wizard's side";
    ASSERT_TRUE(goThroughDoor(*door(), 2000)) << "and out again";
    enter(houseScene, EntranceSelector::key("start"), lensSave);
    ASSERT_TRUE(goThroughDoor(*door(), 2000));
}

void DemoWays::crossTheForestWestward() {
    enter(forestScene, EntranceSelector::key("from-village"), lensSave);
    // The shrine's gate: the signal before it beamed from the east holds it
    // open long enough to walk through.
    const ShrineGate shrine = shrineGate();
    const std::optional<Entity> signal = signalOn(shrine, 1);
    ASSERT_TRUE(signal);
    ASSERT_TRUE(walkTo(middle(boxOf(*signal)).x + 22.0f, 3.0f, 12000)) << "through the meadow to the shrine";
    ASSERT_TRUE(beam(
        GameAction::left, [&] { return registry().get<DoorDevice>(shrine.gate).state == DoorState::open; },
        300))
        << "the beamed signal opens the gate";
    ASSERT_TRUE(walkTo(middle(boxOf(shrine.gate)).x - 24.0f, 2.0f, 380))
        << "through the gate while it is open";
    const std::optional<Entity> west = sideExit(-1);
    ASSERT_TRUE(west);
    EXPECT_TRUE(walkOut(exitX(*west), 30000)) << "through the ruins and the woods to the cave; " << where();
}

void DemoWays::crossTheForestEastward() {
    enter(forestScene, EntranceSelector::key("from-arena"), lensSave);
    // The shrine's gate from its west side: the signal on that side, beamed
    // from the west, holds it open in the same way.
    const ShrineGate shrine = shrineGate();
    const std::optional<Entity> signal = signalOn(shrine, -1);
    ASSERT_TRUE(signal) << "a signal to beam on the gate's west side";
    ASSERT_TRUE(walkTo(middle(boxOf(*signal)).x - 32.0f, 3.0f, 30000))
        << "through the woods and the ruins to the gate; " << where();
    ASSERT_TRUE(beam(
        GameAction::right, [&] { return registry().get<DoorDevice>(shrine.gate).state == DoorState::open; },
        300))
        << "the beamed signal opens the gate";
    ASSERT_TRUE(walkTo(middle(boxOf(shrine.gate)).x + 24.0f, 2.0f, 380))
        << "through the gate while it is open";
    const std::optional<Entity> east = sideExit(1);
    ASSERT_TRUE(east);
    EXPECT_TRUE(walkOut(exitX(*east), 30000)) << "through the shrine and the meadow; " << where();
}

// The cave's floor is flat from the woods to the door, and nothing in the
// passage may stand in the way: both ways are walked without a jump.
void DemoWays::crossTheCaveWestward() {
    enter(miniBossScene, EntranceSelector::key("from-forest"), lensSave);
    firstJump_.clear();
    // The fight is the mini boss's own run: here the fire stone's gift (the
    // fireball, the gate opened, the fog cleared) is taken at once.
    const std::optional<Entity> stone = byId(fireStoneId);
    ASSERT_TRUE(stone);
    FireStone::onPickup(registry(), *stone, game().player, game().fixedClock);
    const std::vector<Entity> bushes = every<Bush>();
    ASSERT_EQ(bushes.size(), 1u);
    // On the floor just east of the bush, from where the fireball flies low
    // enough for it.
    ASSERT_TRUE(walkTo(boxOf(bushes[0]).max.x + 7.0f, 1.0f, 6000)) << "through the gate; " << where();
    EXPECT_EQ(firstJump_, "") << "a jump on the way to the bush";
    ASSERT_TRUE(burnTheBush(GameAction::left, 300)) << "the fireball burns the bush; " << where();
    ASSERT_TRUE(goThroughDoor(*door(), 1000)) << "through the passage to its door; " << where();
    EXPECT_EQ(firstJump_, "") << "a jump on the way through the cave";
}

void DemoWays::crossTheCaveEastward() {
    enter(miniBossScene, EntranceSelector::key("from-bossarena"), lensAndFireSave);
    firstJump_.clear();
    // Whoever stands in the clearing has come through the cave: the save of
    // the forest boss's arena holds its passage cleared and its gate open.
    EXPECT_EQ(registry().get<ToggleDevice>(*byId(caveGateToggleId)).state, ToggleState::on);
    for (const Entity fog : every<FogOfWar>()) {
        EXPECT_FALSE(registry().get<FogOfWar>(fog).isDrawn()) << "the passage is seen";
    }
    for (const Entity gate : every<DoorDevice>()) {
        EXPECT_EQ(registry().get<DoorDevice>(gate).state, DoorState::open) << "the gate stands open";
    }
    ASSERT_TRUE(burnTheBush(GameAction::right, 300)) << "the fireball burns the bush";
    const std::optional<Entity> east = sideExit(1);
    ASSERT_TRUE(east);
    EXPECT_TRUE(walkOut(exitX(*east), 6000)) << "through the cave to the woods; " << where();
    EXPECT_EQ(firstJump_, "") << "a jump on the way through the cave";
}

// The ledge the shrine's ladder climbs to: walked east from the ladder's top
// with the walk key alone, the hero must come to a stop at a wall, the
// bridge's toggle standing in it, not in his way; turned from there, it
// extends the bridge, which carries him west to the gem ledge, all without
// a jump.
void DemoWays::walkTheShrinesLedge() {
    enter(forestScene, EntranceSelector::key("start"), lensSave);
    const std::vector<Entity> toggles = every<ToggleDevice>();
    ASSERT_EQ(toggles.size(), 1u) << "the bridge's toggle";
    const Entity lever = toggles[0];
    std::optional<Entity> ladder;
    for (const Entity each : every<LadderComponent>()) {
        const auto apart = [&](Entity one) {
            return std::abs(middle(boxOf(one)).x - middle(boxOf(lever)).x);
        };
        if (!ladder || apart(each) < apart(*ladder)) {
            ladder = each;
        }
    }
    ASSERT_TRUE(ladder);
    // The bridge: the blocks the toggle's relay drives.
    std::vector<Entity> bridge;
    const Entity relay =
        *findEntityByUuid(registry(), registry().get<ToggleDevice>(lever).activates.entityId);
    for (const EntityReference& block : registry().get<SignalDevice>(relay).activates) {
        bridge.push_back(*findEntityByUuid(registry(), block.entityId));
    }
    ASSERT_FALSE(bridge.empty());

    firstJump_.clear();
    ASSERT_TRUE(climbFromItsFoot(*ladder)) << "up the ladder; " << where();
    const float ledge = boxOf(game().player).max.y;

    ASSERT_TRUE(walkUntilStopped(GameAction::right, 600)) << where();
    EXPECT_NEAR(boxOf(game().player).max.y, ledge, 1.0f) << "the ledge carries the hero east; " << where();
    EXPECT_TRUE(wallAhead(1)) << "stopped on the ledge where no wall is drawn; " << where();

    ASSERT_TRUE(beam(
        GameAction::right, [&] { return registry().get<ToggleDevice>(lever).state == ToggleState::on; }, 300))
        << "the toggle is turned from where the hero stands; " << where();
    ASSERT_TRUE(stepsUntil(
        [&] {
            return std::ranges::all_of(bridge, [&](Entity block) {
                return registry().get<ExtendingBlockZ>(block).state == ExtendingBlockZState::extended;
            });
        },
        300))
        << "the bridge extends";
    float west = std::numeric_limits<float>::infinity();
    for (const Entity block : bridge) {
        west = std::min(west, boxOf(block).min.x);
    }
    ASSERT_TRUE(walkTo(west - 24.0f, 2.0f, 2000)) << "over the bridge; " << where();
    EXPECT_NEAR(boxOf(game().player).max.y, ledge, 1.0f) << "the bridge carries the hero west; " << where();
    EXPECT_EQ(firstJump_, "") << "a jump on the ledge";
}

void DemoWays::crossTheClearing() {
    enter(forestBossScene, EntranceSelector::key("from-miniboss"), lensAndFireSave);
    std::optional<Entity> den;
    for (const Entity each : every<DoorDevice>()) {
        if (!den || boxOf(each).min.x > boxOf(*den).min.x) {
            den = each;
        }
    }
    ASSERT_TRUE(den);
    ASSERT_TRUE(walkTo(boxOf(*den).min.x - 24.0f, 4.0f, 6000)) << "in to the den's door; " << where();
    ASSERT_TRUE(goThroughDoor(*door(), 6000)) << "and back out; " << where();
    enter(forestBossScene, EntranceSelector::key("start"), lensAndFireSave);
    ASSERT_TRUE(goThroughDoor(*door(), 1000));
}

// ---- edges ---------------------------------------------------------------------

// Every side of every scene walked into from the entrance nearest it: the
// player leaves by the way out there or is stopped at the edge, in view.
void DemoWays::walkIntoEveryEdge() {
    struct Edge {
        std::string_view scene;
        std::string_view entrance;
        float side;
    };
    constexpr Edge edges[] = {
        {villageScene, "from-forest", -1},
        {villageScene, "start", 1},
        {houseScene, "start", -1},
        {houseScene, "start", 1},
        {forestScene, "from-arena", -1},
        {forestScene, "from-village", 1},
        {miniBossScene, "from-bossarena", -1},
        {miniBossScene, "from-forest", 1},
        {forestBossScene, "from-miniboss", -1},
        {forestBossScene, "start", 1},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(std::string(edge.scene) + (edge.side < 0 ? ", west" : ", east"));
        enter(edge.scene, EntranceSelector::key(edge.entrance), lensAndFireSave);
        if (const std::optional<Entity> denToggle = byId(denToggleId)) {
            // The den opens as the boss falls: the clearing's east end lies behind it.
            signalDeviceByUuid(context(*denToggle), *Uuid::parse(denToggleId));
        }
        EXPECT_TRUE(walkIntoEdge(edge.side, 6000)) << where();
        EXPECT_EQ(offView_, "") << "the player left the camera's view";
        offView_.clear();
    }
}

// ---- ladders --------------------------------------------------------------------

// Every ladder of the demo climbed from its foot with W and left at its top
// each way with the walk key alone: the player must step off the ladder's
// column without sinking back down it, as onto a floor. The camera holds the
// ladder's middle while he climbs, so a ladder too tall for the view would
// take his head out of it near the top: the whole hero stays in view here
// as on every other way.
void DemoWays::walkOffEveryLadderTop() {
    const std::string_view scenes[] = {villageScene, houseScene, forestScene, miniBossScene, forestBossScene};
    for (const std::string_view scene : scenes) {
        enter(scene, EntranceSelector::key("start"), lensAndFireSave);
        for (const Entity ladder : every<LadderComponent>()) {
            const Box rungs = boxOf(ladder);
            for (const GameAction way : {GameAction::left, GameAction::right}) {
                SCOPED_TRACE(std::string(scene) + ", the ladder at " + std::to_string(middle(rungs).x) +
                             (way == GameAction::left ? ", off westward" : ", off eastward"));
                ASSERT_TRUE(climbFromItsFoot(ladder)) << where();
                const float top = boxOf(game().player).max.y;
                hands().hold(way);
                bool sank = false;
                const bool off = stepsUntil(
                    [&] {
                        const Box at = boxOf(game().player);
                        const bool inColumn = at.min.x < rungs.max.x && rungs.min.x < at.max.x;
                        sank = sank || (inColumn && at.max.y > top + 2.0f) || playerIn(Player::climbState);
                        return !inColumn;
                    },
                    twoSeconds);
                hands().releaseAll();
                EXPECT_TRUE(off && !sank) << "the walk key alone takes the player off the top; " << where();
                EXPECT_EQ(offView_, "") << "the hero left the camera's view on the climb or off its top";
                offView_.clear();
            }
        }
    }
}

// ---- arrivals -------------------------------------------------------------------

// Every exit of the demo taken, and the direction the player came by held
// on for two seconds after the arrival: the player must still be in the
// scene it arrived in. A door is taken with W, held on in the same way.
void DemoWays::holdOnAfterEveryArrival() {
    const std::string_view scenes[] = {villageScene, houseScene, forestScene, miniBossScene, forestBossScene};
    for (const std::string_view scene : scenes) {
        enter(scene, EntranceSelector::key("start"), lensAndFireSave);
        size_t exits = every<Exit>().size() + every<EntityActivatedExit>().size();
        for (size_t index = 0; index < exits; ++index) {
            enter(scene, EntranceSelector::key("start"), lensAndFireSave);
            player().inventory.questItems[0].amount = 1; // the tower's key
            const Uuid from = sceneNow();
            const std::vector<Entity> walks = every<Exit>();
            std::vector<GameAction> ways;
            if (index < walks.size()) {
                // Put down just inside the exit, walking out through it.
                const Exit exit = registry().get<Exit>(walks[index]);
                const float out = exit.area.min.x + exit.area.max.x < 0.0f ? -1.0f : 1.0f;
                const GameAction way = out < 0 ? GameAction::left : GameAction::right;
                RigidBody& body = registry().get<RigidBody>(game().player);
                *body.positionX = (out < 0 ? exit.area.max.x + 16.0f : exit.area.min.x - 16.0f);
                *body.positionY = (exit.area.min.y + exit.area.max.y) / 2;
                body.updateBounds();
                Camera::snap(game());
                hands().hold(way);
                ASSERT_TRUE(stepsUntil([&] { return sceneNow() != from; }, 100))
                    << scene << " exit to " << exit.scenePath;
                ways.push_back(way);
            } else {
                const Entity door = every<EntityActivatedExit>()[index - walks.size()];
                const ExitArea area = registry().get<ExitArea>(door);
                RigidBody& body = registry().get<RigidBody>(game().player);
                *body.positionX = (area.min.x + area.max.x) / 2;
                *body.positionY = area.max.y - 15.0f;
                body.updateBounds();
                Camera::snap(game());
                step();
                hands().hold(commands.enter);
                step();
                hands().release(commands.enter);
                ASSERT_TRUE(stepsUntil([&] { return sceneNow() != from; }, 20)) << scene << " door";
                ways = {commands.enter};
            }
            const Uuid arrived = sceneNow();
            for (const GameAction way : ways) {
                hands().releaseAll();
                hands().hold(way);
                for (int i = 0; i < twoSeconds; ++i) {
                    step();
                    ASSERT_EQ(sceneNow(), arrived)
                        << "from " << scene << ", holding " << static_cast<int>(way)
                        << " takes the player out again after " << i << " steps";
                }
            }
            hands().releaseAll();
        }
    }
}

// One test, so that the demo is loaded once: each way walked in turn, the
// view watched at every step of it, then every arrival.
TEST_F(DemoWays, EveryWayIsWalkedBothWaysInViewAndNoArrivalWalksTheHeroBack) {
    const std::pair<const char*, void (DemoWays::*)()> ways[] = {
        {"the village", &DemoWays::crossTheVillage},
        {"the wizard's house", &DemoWays::crossTheWizardsHouse},
        {"the forest westward", &DemoWays::crossTheForestWestward},
        {"the forest eastward", &DemoWays::crossTheForestEastward},
        {"the cave westward", &DemoWays::crossTheCaveWestward},
        {"the cave eastward", &DemoWays::crossTheCaveEastward},
        {"the shrine's ledge", &DemoWays::walkTheShrinesLedge},
        {"the clearing", &DemoWays::crossTheClearing},
        {"every arrival", &DemoWays::holdOnAfterEveryArrival},
        {"every level edge", &DemoWays::walkIntoEveryEdge},
        {"every ladder top", &DemoWays::walkOffEveryLadderTop},
    };
    for (const auto& [name, walk] : ways) {
        SCOPED_TRACE(name);
        (this->*walk)();
        EXPECT_EQ(offView_, "") << "the player left the camera's view";
        offView_.clear();
        hands().releaseAll();
    }
}

// The shrine's gate walked through both ways in its open window, the walk
// key held on until the gate shuts again: the player must stand clear of
// its body then, whatever stops him beyond it.
TEST_F(DemoWays, TheShrinesGateNeverShutsOnAPlayerWalkingThroughIt) {
    for (const float way : {-1.0f, 1.0f}) {
        SCOPED_TRACE(way < 0 ? "westward" : "eastward");
        enter(forestScene, EntranceSelector::key(way < 0 ? "from-village" : "from-arena"), lensSave);
        const GameAction walk = way < 0 ? GameAction::left : GameAction::right;
        const ShrineGate shrine = shrineGate();
        const std::optional<Entity> signal = signalOn(shrine, -way);
        ASSERT_TRUE(signal);
        ASSERT_TRUE(walkTo(middle(boxOf(*signal)).x - way * 32.0f, 3.0f, 30000))
            << "to the gate; " << where();
        const auto gateIs = [&](DoorState state) {
            return registry().get<DoorDevice>(shrine.gate).state == state;
        };
        ASSERT_TRUE(beam(
            walk, [&] { return gateIs(DoorState::open); }, 300))
            << "the beamed signal opens the gate";
        // Up to the gate, over the signal if it stands in the way, and on
        // with nothing but the walk key.
        const Box gate = boxOf(shrine.gate);
        ASSERT_TRUE(walkTo(way < 0 ? gate.max.x + 8.0f : gate.min.x - 8.0f, 3.0f, 380)) << where();
        hands().hold(walk);
        ASSERT_TRUE(stepsUntil([&] { return gateIs(DoorState::closed); }, 500)) << "the gate shuts again";
        EXPECT_FALSE(overlap(boxOf(game().player), gate)) << "the gate shuts on the player; " << where();
        hands().releaseAll();
    }
}

// The clearing's two doors that the forest boss shuts, the mouth's gate as
// its regeneration starts and the alcove's door as it ends, each walked
// through both ways while open and shut as the boss shuts it a second
// later: the player must stand clear of it.
TEST_F(DemoWays, TheClearingsDoorsNeverShutOnAPlayerWalkingThroughThem) {
    struct Shutting {
        std::string_view name;
        std::string_view doorId;
    };
    constexpr Shutting doors[] = {{"the mouth's gate", "383dd34c-1007-4d09-a2f3-0223671df6d3"},
                                  {"the alcove's door", "c0c4d2c1-7681-40fb-8506-b35390576522"}};
    for (const Shutting& shutting : doors) {
        for (const float way : {-1.0f, 1.0f}) {
            SCOPED_TRACE(std::string(shutting.name) + (way < 0 ? ", westward" : ", eastward"));
            enter(forestBossScene, EntranceSelector::key("start"), lensAndFireSave);
            const Uuid id = *Uuid::parse(shutting.doorId);
            const std::optional<Entity> door = byId(shutting.doorId);
            ASSERT_TRUE(door);
            signalDeviceByUuid(context(*door), id);
            step();
            ASSERT_EQ(registry().get<DoorDevice>(*door).state, DoorState::open);
            // Put down on the floor before the door, and walked through it.
            const Box box = boxOf(*door);
            RigidBody& body = registry().get<RigidBody>(game().player);
            *body.positionX = way < 0 ? box.max.x + 8.0f : box.min.x - 8.0f;
            *body.positionY = box.max.y - 15.0f;
            body.updateBounds();
            Camera::snap(game());
            hands().hold(way < 0 ? GameAction::left : GameAction::right);
            hands().steps(100);
            signalDeviceOffByUuid(context(*door), id);
            step();
            ASSERT_EQ(registry().get<DoorDevice>(*door).state, DoorState::closed);
            EXPECT_FALSE(overlap(boxOf(game().player), box)) << "the door shuts on the player; " << where();
            hands().releaseAll();
        }
    }
}

} // namespace
} // namespace zvz::ways
