// Whole runs of the demo, played in this process by a scripted player: the
// start-up's own steps load the demo project (from a prepared save where the
// run starts at an arena), and the player acts only through the actions it
// holds, latched into the game's input record before each of the game's own
// world steps (support/scripted-player.hpp). The script reads the world as a
// player reads the screen (where the boss, its orbs, the chest and the wheel
// are) to choose what to hold; it never sets a health, a state or a flag.
// The game's random draws follow a fixed seed, so every run replays exactly.
#include "actor/death.hpp"
#include "actor/health.hpp"
#include "assets/sprite.hpp"
#include "devices/chest.hpp"
#include "devices/door.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/toggle.hpp"
#include "dialogues/dialogue-option.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/npc.hpp"
#include "entity-world/entity-id.hpp"
#include "monsters/ancient-ghost.hpp"
#include "monsters/barling.hpp"
#include "monsters/forest-boss-spawn.hpp"
#include "monsters/forest-boss.hpp"
#include "monsters/irrbloss.hpp"
#include "monsters/klet.hpp"
#include "monsters/mini-boss.hpp"
#include "monsters/mossing.hpp"
#include "monsters/ond-blomma.hpp"
#include "monsters/stening.hpp"
#include "monsters/test-flying-monster.hpp"
#include "monsters/test-monster-1.hpp"
#include "monsters/test-monster-2.hpp"
#include "physics/ladder.hpp"
#include "physics/rigid-body.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "player/player-states.hpp"
#include "quests/quest-states.hpp"
#include "scene/scene-file.hpp"
#include "state-machine/state-machine.hpp"
#include "support/scripted-player.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/window-environment.hpp"
#include "travel/scene-transition.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zvz {
namespace {

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(1920, 1080, "scripted demo runs"));

// The actions the game's commands read, as the shell binds them.
constexpr InputBindings commands{};

// Each run's seed, fixed so that the run replays exactly. The script is a
// plain one: with other draws the minions may overrun it.
constexpr uint64_t miniBossSeed = 16;
constexpr uint64_t forestBossSeed = 11;
constexpr uint64_t elderQuestSeed = 4;
constexpr uint64_t forestWalkSeed = 7;
// One in which the woods' flying test monster drifts up to the top of its
// walls while the hero passes.
constexpr uint64_t deepWoodsSeed = 5;

constexpr std::string_view villageScene = "scenes/village.scene.json";
constexpr std::string_view forestScene = "scenes/forest.scene.json";
constexpr std::string_view miniBossScene = "scenes/miniboss-arena.scene.json";
constexpr std::string_view forestBossScene = "scenes/forestboss-arena.scene.json";

constexpr std::string_view fireStoneId = "99a5ab4d-70e3-4f12-8fc3-55a7a8d7ab78";
constexpr std::string_view gateToggleId = "5fe8e091-1122-41a7-b707-6cbac61f6c08";
constexpr std::string_view passageFogId = "ca703bb9-dd09-4c22-8890-b353eab1d3c0";
constexpr std::string_view alcoveDoorId = "c0c4d2c1-7681-40fb-8506-b35390576522";
constexpr std::string_view wheelId = "f2f1fb31-6e1f-41e7-b820-097d90c49294";
constexpr std::string_view ferryId = "e203eee6-3fbf-4163-9c3b-54fad6e101b8";
constexpr std::string_view denToggleId = "87d4087b-3f35-4f6f-911c-166f0b945812";
constexpr std::string_view denFogId = "741f95d3-15f6-430b-a14a-968e10d05947";

// The player's swing: 17.6 x 12 pixels, centred 16 pixels ahead of its body.
constexpr float swingNear = 16.0f - 8.8f;
constexpr float swingFar = 16.0f + 8.8f;
constexpr float swingHalfHeight = 6.0f;

// Where the boulder chest drops its boulder, from the forest boss's centre.
constexpr float boulderDrop = -112.0f;

struct Box {
    Vector2 min;
    Vector2 max;
};

class ScriptedRun : public testing::Test {
  protected:
    void TearDown() override { game.deinit(); }

    // The demo at `scene`'s entrance "start", its draws seeded, from the
    // prepared save named (as the README's commands start it), or fresh when
    // none is named.
    void start(std::string_view scene, uint64_t seed, std::string_view preparedSave = {}) {
        const std::string savePath = directory.path("savefile.save");
        if (!preparedSave.empty()) {
            std::filesystem::copy_file(std::filesystem::path(ZVZ_DEMO_SAVES_DIR) / preparedSave, savePath);
        }
        test::startGame(game, ZVZ_DEMO_PROJECT_DIR, scene, savePath, seed);
    }

    Registry& registry() { return game.registry; }
    PlayerComponent& player() { return registry().get<PlayerComponent>(game.player); }
    StateMachineContext context(Entity entity) { return {&registry(), game.fixedClock, entity}; }
    bool alive(Entity entity) { return registry().valid(entity) && !registry().has<DeathComponent>(entity); }
    std::optional<Entity> byId(std::string_view id) { return findEntityByUuid(registry(), *Uuid::parse(id)); }
    template <class T> std::optional<Entity> first() {
        const auto& all = registry().storageFor<T>().set().dense();
        return all.empty() ? std::nullopt : std::optional<Entity>(all[0]);
    }
    StateFunction stateOf(Entity entity) {
        const StateMachineInternal* machine = StateMachine::get(context(entity), "default");
        return machine == nullptr ? nullptr : machine->update;
    }
    bool playerIn(StateFunction state) {
        return registry().valid(game.player) && Player::isInState(context(game.player), state);
    }

    Box boxOf(Entity entity) {
        const RigidBody& body = registry().get<RigidBody>(entity);
        return {body.aabbMin, body.aabbMax};
    }
    Vector2 centreOf(Entity entity) {
        const Box box = boxOf(entity);
        return {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    }
    Vector2 playerAt() { return centreOf(game.player); }
    bool facingRight() { return registry().get<HorizontalDirection>(game.player).facingRight; }
    // The player has died: the game brings it back at the start, and the
    // script's plan no longer holds.
    bool gone() { return !registry().valid(game.player); }

    // Holds the direction towards `x`; true (holding neither) once within
    // `slack`. A player that stops short, against a wall or a platform's
    // edge, jumps: held long, for the whole height.
    bool heading(float x, float slack) {
        if (gone()) {
            hands.releaseAll();
            return false;
        }
        const float at = playerAt().x;
        const float dx = x - at;
        hands.release(GameAction::left);
        hands.release(GameAction::right);
        if (jumpSteps_ > 0 && --jumpSteps_ == 0) {
            hands.release(commands.jump);
        }
        if (std::abs(dx) <= slack) {
            stuckSteps_ = 0;
            return true;
        }
        hands.hold(dx < 0 ? GameAction::left : GameAction::right);
        const bool blocked =
            std::abs(at - lastX_) < 0.05f && player().ground.onGround && playerIn(Player::walkState);
        stuckSteps_ = blocked ? stuckSteps_ + 1 : 0;
        lastX_ = at;
        if (stuckSteps_ > 10 && jumpSteps_ == 0) {
            hands.hold(commands.jump);
            jumpSteps_ = 40;
            stuckSteps_ = 0;
        }
        return false;
    }
    bool walkTo(float x, float slack, int budget) {
        const bool arrived = hands.stepsUntil([&] { return heading(x, slack); }, budget);
        hands.releaseAll();
        return arrived;
    }

    // Whether the swing, facing right or left, would reach `target`.
    bool swingReaches(const Box& target, bool towardsRight) {
        const Vector2 at = playerAt();
        const float near = towardsRight ? at.x + swingNear : at.x - swingFar;
        const float far = towardsRight ? at.x + swingFar : at.x - swingNear;
        return near < target.max.x && target.min.x < far && at.y - swingHalfHeight < target.max.y &&
               target.min.y < at.y + swingHalfHeight;
    }
    // One step of swinging at `target` when the sword can reach it: turns to
    // it first, then presses attack every other step. False, touching
    // nothing, when out of reach.
    bool strike(const Box& target) {
        if (gone()) {
            return false;
        }
        const bool right = swingReaches(target, true);
        if (!right && !swingReaches(target, false)) {
            return false;
        }
        hands.release(GameAction::left);
        hands.release(GameAction::right);
        if (facingRight() != right) {
            hands.hold(right ? GameAction::right : GameAction::left);
        }
        hands.mash(commands.attack);
        return true;
    }

    // Presses interact once `target` is what the player would interact with.
    bool interactWith(Entity target, int budget) {
        const bool reached = hands.stepsUntil(
            [&] {
                heading(centreOf(target).x, 2.0f);
                return gone() || player().interactionTarget == target;
            },
            budget);
        hands.releaseAll();
        if (!reached || gone()) {
            return false;
        }
        hands.tap(commands.interact);
        return true;
    }

    Game game;
    test::ScriptedPlayer hands{game};
    TemporaryDirectory directory;

  private:
    float lastX_ = 0.0f;
    int stuckSteps_ = 0;
    int jumpSteps_ = 0;
};

// ---- the mini boss ----------------------------------------------------------

class MiniBossRun : public ScriptedRun {
  protected:
    // The monster to fight now: a mossing within reach first, else the boss.
    std::optional<Entity> foe() {
        for (const Entity mossing : registry().storageFor<Mossing>().set().dense()) {
            if (alive(mossing) && std::abs(centreOf(mossing).x - playerAt().x) < 48.0f) {
                return mossing;
            }
        }
        const std::optional<Entity> boss = first<MiniBoss>();
        return boss && alive(*boss) ? boss : std::nullopt;
    }
    // Walks at the boss and swings at whatever is in reach, until it falls.
    bool fightUntilTheBossFalls(int budget) {
        return hands.stepsUntil(
            [&] {
                if (!first<MiniBoss>() || gone()) {
                    return true;
                }
                if (const std::optional<Entity> target = foe(); target && !strike(boxOf(*target))) {
                    hands.release(commands.attack);
                    heading(centreOf(*target).x, swingNear);
                }
                return false;
            },
            budget);
    }
};

TEST_F(MiniBossRun, FromItsArenaSaveTheBossFallsAndItsFireStoneGivesTheFireball) {
    start(miniBossScene, miniBossSeed, "miniboss-arena.save");
    ASSERT_TRUE(first<MiniBoss>());
    ASSERT_FALSE(player().upgrades.hasFireBall);
    const Entity stone = *byId(fireStoneId);
    EXPECT_TRUE(registry().has<Invisible>(stone)) << "the stone hides while the boss lives";

    ASSERT_TRUE(fightUntilTheBossFalls(6000)) << "the boss falls within a minute";
    hands.releaseAll();
    EXPECT_FALSE(registry().has<Invisible>(stone)) << "its fall reveals the stone";

    const float stoneX = centreOf(stone).x;
    ASSERT_TRUE(walkTo(stoneX, 2.0f, 1000));
    ASSERT_TRUE(hands.stepsUntil([&] { return player().upgrades.hasFireBall; }, 200))
        << "walking onto the stone gives the fireball";
    // Taking the stone turns the gate's toggle and clears the passage's fog.
    hands.steps(10);
    EXPECT_EQ(registry().get<ToggleDevice>(*byId(gateToggleId)).state, ToggleState::on);
    EXPECT_EQ(registry().get<FogOfWar>(*byId(passageFogId)).state, FogOfWarState::destroyed);

    // The way on to the forest boss leaves west, through the opened gate
    // into the passage beyond it.
    const std::optional<Entity> gateDoor = first<DoorDevice>();
    ASSERT_TRUE(gateDoor);
    EXPECT_EQ(registry().get<DoorDevice>(*gateDoor).state, DoorState::open);
    const auto& placed = registry().context<Scene>().entities;
    const auto gate = std::ranges::find(placed, EntityType::doorVertical,
                                        [](const SceneEntity& entity) { return entity.type.type; });
    ASSERT_NE(gate, placed.end());
    const float beyondGate = gate->position.x - 24.0f;
    EXPECT_LT(beyondGate, stoneX);
    EXPECT_TRUE(walkTo(beyondGate, 4.0f, 1500)) << "the hero goes on west past the gate";
}

// ---- the forest boss ---------------------------------------------------------

class ForestBossRun : public ScriptedRun {
  protected:
    Entity boss() { return *first<ForestBoss>(); }
    ForestBoss& record() { return registry().get<ForestBoss>(boss()); }
    StateFunction bossState() { return first<ForestBoss>() ? stateOf(boss()) : nullptr; }
    bool defeated() { return registry().valid(game.player) && player().progression.defeatedForestBoss; }

    // Through the arena's mouth, east, until the boss wakes.
    bool enterArena(int budget) {
        const float bossX = centreOf(boss()).x;
        const bool woken = hands.stepsUntil(
            [&] {
                heading(bossX, 0.0f);
                return bossState() != ForestBoss::waitForArena;
            },
            budget);
        hands.releaseAll();
        return woken;
    }

    // From `standX`, swings at every living orb and minion the sword can
    // reach, with the mist on whenever it is ready, until the orbs have
    // fallen and the boss leaves its fight.
    bool fightTheOrbs(float standX, int budget) {
        return hands.stepsUntil(
            [&] {
                if (bossState() != ForestBoss::activeState || gone()) {
                    return true;
                }
                hands.mash(commands.mist);
                std::vector<Entity> targets;
                for (const Entity orb : record().orbs) {
                    if (alive(orb)) {
                        targets.push_back(orb);
                    }
                }
                for (const Entity minion : registry().storageFor<ForestBossSpawn>().set().dense()) {
                    if (alive(minion)) {
                        targets.push_back(minion);
                    }
                }
                for (const Entity target : targets) {
                    if (strike(boxOf(target))) {
                        return false;
                    }
                }
                // An orb dashing at the player meets the sword already swinging.
                for (const Entity orb : record().orbs) {
                    if (alive(orb) && stateOf(orb) == ForestBoss::orbDash) {
                        brace(centreOf(orb).x);
                        return false;
                    }
                }
                hands.release(commands.attack);
                heading(standX, 6.0f);
                return false;
            },
            budget);
    }

    // Stands, faces `x` and swings.
    void brace(float x) {
        if (gone()) {
            return;
        }
        const bool right = x > playerAt().x;
        hands.release(GameAction::left);
        hands.release(GameAction::right);
        if (facingRight() != right) {
            hands.hold(right ? GameAction::right : GameAction::left);
        }
        hands.mash(commands.attack);
    }

    // The ladder column nearest to `x`.
    float ladderNear(float x) {
        float best = 0.0f;
        float distance = INFINITY;
        for (const Entity ladder : registry().storageFor<LadderComponent>().set().dense()) {
            const float at = centreOf(ladder).x;
            if (std::abs(at - x) < distance) {
                distance = std::abs(at - x);
                best = at;
            }
        }
        return best;
    }
    // Up or down the ladder at the player's side until its feet are at `y`.
    bool climbTo(float feetY, int budget) {
        const GameAction way = feetY < boxOf(game.player).max.y ? GameAction::up : GameAction::down;
        hands.hold(way);
        const bool arrived = hands.stepsUntil(
            [&] {
                return gone() ||
                       (std::abs(boxOf(game.player).max.y - feetY) < 1.0f && !playerIn(Player::climbState));
            },
            budget);
        hands.releaseAll();
        return arrived && !gone();
    }

    // Takes the wheel once it bobs within reach, pushes its ferry `way` until
    // `done`, and hands it back.
    template <class Done> bool steerFerry(GameAction way, Done done, int budget) {
        if (!interactWith(*byId(wheelId), budget) || !playerIn(Player::controlState)) {
            return false;
        }
        hands.hold(way);
        const bool pushed = hands.stepsUntil(done, budget);
        hands.releaseAll();
        if (playerIn(Player::controlState)) {
            hands.tap(commands.interact);
        }
        return pushed;
    }

    // The whole fight from the arena's start: the orbs by the sword, then,
    // while the boss regenerates, the boulder from the chest shoved into it by
    // the ferry.
    void beatTheBoss() {
        ASSERT_TRUE(first<ForestBoss>());
        ASSERT_TRUE(enterArena(2000)) << "the mouth's activator wakes the boss";

        // The orbs fall where their circle passes lowest, in front of the boss.
        ASSERT_TRUE(fightTheOrbs(centreOf(boss()).x - 28.0f, 6000)) << "the orbs fall";
        ASSERT_TRUE(hands.stepsUntil([&] { return bossState() != ForestBoss::activeState; }, 10));
        ASSERT_EQ(bossState(), ForestBoss::initiateRegeneratingState) << "the boss pushes the player away";
        EXPECT_EQ(registry().get<HealthComponent>(boss()).health, 3u) << "each orb cost the boss a point";
        hands.releaseAll();
        ASSERT_TRUE(hands.stepsUntil([&] { return bossState() == ForestBoss::regeneratingState; }, 1000))
            << "pushed into the far box, the player sees the boss regenerate";

        // The ferry out of the den, through the boss, under where the boulder
        // will fall: it must land between the ferry's walls.
        const Entity ferry = *byId(ferryId);
        const float drop = centreOf(boss()).x + boulderDrop;
        ASSERT_TRUE(steerFerry(
            GameAction::left, [&] { return centreOf(ferry).x < drop + 10.0f; }, 1500));
        hands.steps(100);
        ASSERT_LT(boxOf(ferry).min.x + 4.0f, drop - 16.0f) << "the boulder falls east of the west wall";
        ASSERT_GT(boxOf(ferry).max.x - 4.0f, drop + 16.0f) << "and west of the east wall";

        // Up the ladder to the chest, whose alcove door stands open now.
        std::optional<Entity> chest;
        for (const Entity each : registry().storageFor<Chest>().set().dense()) {
            if (registry().get<Chest>(each).lootType == "boulder") {
                chest = each;
            }
        }
        ASSERT_TRUE(chest);
        const float ladderX = ladderNear(centreOf(*chest).x + 64.0f);
        const float floorY = boxOf(game.player).max.y;
        ASSERT_TRUE(walkTo(ladderX, 1.0f, 1000));
        ASSERT_TRUE(climbTo(boxOf(*chest).max.y, 1000)) << "up to the chest's ledge";
        EXPECT_EQ(registry().get<DoorDevice>(*byId(alcoveDoorId)).state, DoorState::open);
        ASSERT_TRUE(interactWith(*chest, 1000));
        ASSERT_TRUE(record().boulder) << "the chest drops a boulder";

        // Down again, and the ferry east: its west wall shoves the boulder into the boss.
        ASSERT_TRUE(walkTo(ladderX, 1.0f, 1000));
        ASSERT_TRUE(climbTo(floorY, 1000));
        steerFerry(
            GameAction::right, [&] { return defeated(); }, 2000);
        ASSERT_TRUE(defeated()) << "the boulder fells the boss";
        hands.steps(100);
    }
};

TEST_F(ForestBossRun, FromItsArenaSaveTheBoulderFellsTheBossAndTheDenOpens) {
    start(forestBossScene, forestBossSeed, "forestboss-arena.save");
    ASSERT_NO_FATAL_FAILURE(beatTheBoss());
    EXPECT_FALSE(first<ForestBoss>()) << "the boss is gone";
    EXPECT_EQ(registry().get<ToggleDevice>(*byId(denToggleId)).state, ToggleState::on);
    EXPECT_EQ(registry().get<FogOfWar>(*byId(denFogId)).state, FogOfWarState::destroyed);
}

// ---- a newcomer's walk through the forest -------------------------------------

// A player new to the forest walks on and hops what stops him, turning to
// swing at a monster that comes within reach; he must come through each zone
// he crosses with at least two of his three hearts.
class ForestWalkRun : public ScriptedRun {
  protected:
    // What the scene places of `type`, in file order.
    std::vector<const SceneEntity*> placed(EntityType type) {
        std::vector<const SceneEntity*> found;
        for (const SceneEntity& entity : registry().context<Scene>().entities) {
            if (entity.type.type == type) {
                found.push_back(&entity);
            }
        }
        return found;
    }
    // Every monster of the forest's kinds still standing.
    std::vector<Entity> forestMonsters() {
        std::vector<Entity> found;
        const auto collect = [&]<class Kind>() {
            for (const Entity monster : registry().storageFor<Kind>().set().dense()) {
                if (alive(monster) && registry().has<RigidBody>(monster)) {
                    found.push_back(monster);
                }
            }
        };
        collect.template operator()<Klet>();
        collect.template operator()<Mossing>();
        collect.template operator()<Stening>();
        collect.template operator()<Barling>();
        collect.template operator()<Irrbloss>();
        collect.template operator()<OndBlomma>();
        collect.template operator()<TestMonster1>();
        collect.template operator()<TestMonster2>();
        collect.template operator()<TestFlyingMonster1>();
        collect.template operator()<AncientGhost>();
        collect.template operator()<ForestBossSpawn>();
        return found;
    }
    // A monster within a swing, if any.
    std::optional<Entity> monsterInReach() {
        for (const Entity monster : forestMonsters()) {
            if (strikeable(boxOf(monster))) {
                return monster;
            }
        }
        return std::nullopt;
    }
    bool strikeable(const Box& box) { return swingReaches(box, true) || swingReaches(box, false); }
    uint32_t hearts() { return gone() ? 0u : registry().get<HealthComponent>(game.player).health; }
    // Towards `x` until the player stands past it, swinging at whatever
    // monster comes within reach on the way; `watch` looks at the world after
    // every step.
    template <class Watch> bool walkPast(float x, int budget, Watch watch) {
        const bool west = x < playerAt().x;
        const bool arrived = hands.stepsUntil(
            [&] {
                watch();
                if (gone()) {
                    return true;
                }
                if (const std::optional<Entity> monster = monsterInReach()) {
                    strike(boxOf(*monster));
                    return false;
                }
                hands.release(commands.attack);
                return heading(x, 0.0f) || (west ? playerAt().x < x : playerAt().x > x);
            },
            budget);
        hands.releaseAll();
        return arrived && !gone();
    }
    bool walkPast(float x, int budget) {
        return walkPast(x, budget, [] {});
    }
    bool walkWestPast(float x, int budget) { return walkPast(x, budget); }

    // The deep woods begin, from the ruins, at the easternmost of their tall
    // monster walls, west of the ruins' ferry: that wall.
    const SceneEntity* deepWoodsWall() {
        float ruins = INFINITY;
        for (const SceneEntity* ferry : placed(EntityType::mover)) {
            ruins = std::min(ruins, ferry->position.x);
        }
        const SceneEntity* entrance = nullptr;
        for (const SceneEntity* wall : placed(EntityType::monsterWall)) {
            if (wall->scale.y >= 10.0f && wall->position.x < ruins &&
                (entrance == nullptr || wall->position.x > entrance->position.x)) {
                entrance = wall;
            }
        }
        EXPECT_NE(entrance, nullptr);
        return entrance;
    }
    // The player on the floor just inside the deep woods; the x of the wall
    // where they begin.
    float enterTheDeepWoods() {
        const SceneEntity* wall = deepWoodsWall();
        if (wall == nullptr) {
            return 0.0f;
        }
        RigidBody& body = registry().get<RigidBody>(game.player);
        *body.positionX = wall->position.x + 24.0f;
        *body.positionY = wall->position.y + wall->scale.y * 8.0f - 14.0f;
        body.updateBounds();
        hands.steps(20);
        return wall->position.x;
    }

    // The stretch between the monster walls on either side of `at` that
    // reach its height: where a monster standing there is held.
    struct Stretch {
        float west = -INFINITY;
        float east = INFINITY;
    };
    Stretch stretchAround(Vector2 at) {
        Stretch stretch;
        for (const SceneEntity* wall : placed(EntityType::monsterWall)) {
            const Vector2 half{wall->scale.x * 8.0f, wall->scale.y * 8.0f};
            if (std::abs(wall->position.y - at.y) > half.y) {
                continue;
            }
            if (wall->position.x < at.x) {
                stretch.west = std::max(stretch.west, wall->position.x + half.x);
            } else {
                stretch.east = std::min(stretch.east, wall->position.x - half.x);
            }
        }
        return stretch;
    }
};

TEST_F(ForestWalkRun, FromTheForestsStartIntoTheShrineTheHeroKeepsTwoHearts) {
    start(forestScene, forestWalkSeed);
    ASSERT_EQ(hearts(), 3u);
    // The shrine begins with its explosive wall, past the lens.
    const std::vector<const SceneEntity*> walls = placed(EntityType::deviceExplosiveWall);
    ASSERT_EQ(walls.size(), 1u);
    ASSERT_LT(walls[0]->position.x, playerAt().x) << "the shrine lies west of the forest's start";
    ASSERT_TRUE(walkWestPast(walls[0]->position.x - 32.0f, 6000)) << "the walk reaches the shrine";
    EXPECT_GE(hearts(), 2u);
    // The meadow's monsters stayed behind in the meadow, out of sight.
    for (const Entity monster : forestMonsters()) {
        EXPECT_GT(std::abs(centreOf(monster).x - playerAt().x), 160.0f)
            << "a monster followed into the shrine";
    }
}

TEST_F(ForestWalkRun, FromTheDeepWoodsEntranceAFewScreensInTheHeroKeepsTwoHearts) {
    start(forestScene, forestWalkSeed);
    const float entrance = enterTheDeepWoods();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(hearts(), 3u);
    // A screen is 20 tiles wide: three screens in.
    ASSERT_TRUE(walkWestPast(entrance - 3.0f * 320.0f, 6000)) << "the walk goes three screens in";
    EXPECT_GE(hearts(), 2u);
}

// Whichever way the player comes into the forest, the first monsters stand
// far enough in to let him look around, and the first few screens leave him
// at least two of his three hearts.
class ForestEntranceRun : public ForestWalkRun, public testing::WithParamInterface<std::string_view> {
  protected:
    // The forest entered at the entrance of this key, as a way from
    // elsewhere brings the player in.
    void enterAt(std::string_view key) {
        changeScene(game, entryScenePath(ZVZ_DEMO_PROJECT_DIR, forestScene), EntranceSelector::key(key),
                    {0.0f, 0.0f}, {0.0f, 0.0f});
        hands.step();
    }
};

TEST_P(ForestEntranceRun, AFewScreensInTheHeroKeepsTwoHearts) {
    start(forestScene, forestWalkSeed);
    enterAt(GetParam());
    ASSERT_EQ(hearts(), 3u);
    // Inwards is towards the level's middle, on the world's origin; a screen is 20 tiles.
    const float from = playerAt().x;
    const float inwards = from < 0.0f ? 1.0f : -1.0f;
    uint32_t fewest = hearts();
    EXPECT_TRUE(walkPast(from + inwards * 3.0f * 320.0f, 6000, [&] { fewest = std::min(fewest, hearts()); }))
        << "the walk goes three screens in";
    EXPECT_GE(fewest, 2u);
}

// A way in as a test's name: its key without the dashes.
std::string wayInName(const testing::TestParamInfo<std::string_view>& way) {
    std::string name;
    std::ranges::copy_if(way.param, std::back_inserter(name), [](char c) { return c != '-'; });
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachEntrance, ForestEntranceRun, testing::Values("start", "from-village", "from-arena"),
                         wayInName);

// The monster walls hold every monster of the deep woods in its own stretch
// while the hero walks through them, fighting what comes at him, from the
// ruins west to the road to the mini boss or from there east back to the
// ruins, until he gets there or falls. Two ways through walls are the
// monsters' own and say so where they live: the irrbloss flies through them
// and, once near the hero, chases him for good; a barling that burrows comes
// up beside him, wherever he stands, and is held again where it comes up.
class DeepWoodsRun : public ForestEntranceRun {};

TEST_P(DeepWoodsRun, EveryMonsterButTheIrrblossStaysInItsStretch) {
    start(forestScene, deepWoodsSeed);
    float goal = 0.0f;
    if (GetParam() == "from-arena") {
        enterAt(GetParam());
        const SceneEntity* wall = deepWoodsWall();
        ASSERT_NE(wall, nullptr);
        goal = wall->position.x;
    } else {
        std::optional<float> westEnd;
        for (const SceneEntity* exit : placed(EntityType::exit)) {
            westEnd = std::min(westEnd.value_or(INFINITY), exit->position.x);
        }
        ASSERT_TRUE(westEnd);
        goal = *westEnd + 64.0f;
        enterTheDeepWoods();
    }
    ASSERT_FALSE(HasFailure());
    // Each monster's stretch, from where it is first seen (a spawner's
    // barlings from where they come out) and, for a barling, again from
    // where it comes up after a burrow.
    std::map<uint32_t, Stretch> stretches;
    std::set<uint32_t> burrowed;
    size_t mostBarlings = 0;
    int strays = 0;
    const auto watch = [&] {
        if (gone()) {
            return;
        }
        mostBarlings = std::max(mostBarlings, registry().storageFor<Barling>().set().size());
        for (const Entity monster : forestMonsters()) {
            const Vector2 at = centreOf(monster);
            const auto [known, fresh] = stretches.try_emplace(monster.value, stretchAround(at));
            if (registry().has<Barling>(monster)) {
                if (stateOf(monster) == Barling::rootedState) {
                    burrowed.insert(monster.value);
                } else if (burrowed.erase(monster.value) > 0) {
                    known->second = stretchAround(at);
                }
            }
            if (registry().has<Irrbloss>(monster)) {
                continue;
            }
            if (fresh && (known->second.west == -INFINITY || known->second.east == INFINITY) && strays++ < 5) {
                ADD_FAILURE() << "a monster at " << at.x << ", " << at.y << " stands where no wall holds it";
            }
            // A monster pressing on a wall sinks into it by a pixel at most.
            const Box box = boxOf(monster);
            const bool held = known->second.west - 2.0f <= box.min.x && box.max.x <= known->second.east + 2.0f;
            if (!held && strays++ < 5) {
                ADD_FAILURE() << "a monster at x " << at.x << " left its stretch from " << known->second.west
                              << " to " << known->second.east;
            }
        }
    };
    walkPast(goal, 12000, watch);
    if (GetParam() != "from-arena") {
        EXPECT_GT(mostBarlings, placed(EntityType::barling).size()) << "the spawner let out its barlings";
    }
}

INSTANTIATE_TEST_SUITE_P(BothWaysIn, DeepWoodsRun, testing::Values("from-ruins", "from-arena"), wayInName);

// ---- the elder's quest --------------------------------------------------------

class ElderQuestRun : public ForestBossRun {
  protected:
    bool elderInReach() {
        if (gone()) {
            return false;
        }
        const std::optional<Entity> target = player().interactionTarget;
        return target && registry().has<Npc>(*target) && registry().get<Npc>(*target).kind == NpcKind::elder;
    }
    const QuestState* quest() {
        return registry().context<QuestStates>().quests.find(QuestKey::defeatForestBoss);
    }
    // West from the village's start to the elder, then E, and E again
    // through every page and on every first reply, until `done`.
    bool talkToTheElderUntil(const std::function<bool()>& done) {
        if (!hands.stepsUntil([&] { return heading(-INFINITY, 0.0f) || elderInReach(); }, 3000)) {
            return false;
        }
        hands.releaseAll();
        return hands.stepsUntil(
            [&] {
                if (gone()) {
                    return true;
                }
                if (ActiveDialogue* talk = std::get_if<ActiveDialogue>(&player().dialogue)) {
                    linesHeard.emplace_back(talk->option->lines[talk->pageIndex]);
                }
                hands.mash(commands.interact);
                return done();
            },
            3000);
    }
    bool heard(std::string_view line) { return std::ranges::find(linesHeard, line) != linesHeard.end(); }

    std::vector<std::string> linesHeard;
};

TEST_F(ElderQuestRun, TakenInTheVillageAndHandedInAfterTheForestBossFightGivesTheArtifact) {
    start(villageScene, elderQuestSeed);
    ASSERT_EQ(quest(), nullptr);
    ASSERT_TRUE(talkToTheElderUntil([&] { return quest() != nullptr; })) << "the elder offers the quest";
    EXPECT_TRUE(heard("Good luck."));
    EXPECT_TRUE(quest()->isAccepted);
    EXPECT_FALSE(quest()->isCompleted);
    hands.releaseAll();
    hands.steps(10);
    ASSERT_FALSE(inDialogue(player().dialogue));

    // Off to the forest boss's arena, as its exits would bring the player, and the fight.
    changeScene(game, entryScenePath(ZVZ_DEMO_PROJECT_DIR, forestBossScene), EntranceSelector::key("start"),
                {0.0f, 0.0f}, {0.0f, 0.0f});
    hands.step();
    ASSERT_NO_FATAL_FAILURE(beatTheBoss());
    EXPECT_EQ(quest()->progress.currentStepIndex, 1u) << "the boss's fall ends the quest's first step";

    changeScene(game, entryScenePath(ZVZ_DEMO_PROJECT_DIR, villageScene), EntranceSelector::key("start"),
                {0.0f, 0.0f}, {0.0f, 0.0f});
    hands.step();
    linesHeard.clear();
    ASSERT_TRUE(talkToTheElderUntil([&] { return quest()->isCompleted; }))
        << "the elder takes the quest back";
    EXPECT_TRUE(heard("Welcome back, hero!"));
    EXPECT_EQ(player().inventory.questItems[0].amount, 1u) << "his reward, the artifact";
    EXPECT_TRUE(
        registry().context<DialogueOptionsStates>().isShown(DialogueOptionKey::wizard_buy_doubleJump));
}

} // namespace
} // namespace zvz
