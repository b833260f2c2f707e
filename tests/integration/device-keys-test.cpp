// Devices used as a player uses them, with real keys on the demo village:
// the start-up's own steps enter the village, then a copy of it with a few
// devices placed around the player's resting place; the X server's test
// extension presses the keys, and the game's loop runs in this process frame
// by frame, drawing every frame into the window, whose picture is read back.
// The demo's chains of devices come back as they were saved after a save and
// a new start from the file, and a gate left open shows open in the very
// first frame drawn after the step that takes the player back to it.
#include "actor/entity-spawner.hpp"
#include "actor/health.hpp"
#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"
#include "assets/draw-layer.hpp"
#include "devices/chest.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/pickups.hpp"
#include "devices/signal-device.hpp"
#include "devices/timed-toggle.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/input-state.hpp"
#include "game/entrance-selector.hpp"
#include "physics/rigid-body.hpp"
#include "player/activated-exit.hpp"
#include "player/interaction.hpp"
#include "player/player-component.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "scene/camera-settings.hpp"
#include "scene/exit.hpp"
#include "scene/scene-file.hpp"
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

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

Uuid targetOf(const Uuid& id) {
    return id;
}
Uuid targetOf(const EntityReference& reference) {
    return reference.entityId;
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

    // A scene of the demo, entered as a scene change does.
    void enterDemoScene(const std::string& scene, const std::string& entrance = "start") {
        changeScene(game, std::string(ZVZ_DEMO_PROJECT_DIR) + "/scenes/" + scene,
                    EntranceSelector::key(entrance), {0, 0}, {0, 0});
        frame();
    }
    // The System Menu's "Save", then a new start from the file as far as the
    // devices go: the save records are the file's alone, and the scene is
    // entered anew.
    void saveAndStartAgain(const std::string& scene) {
        const std::string file = saves.path("savefile.save");
        saveGame(game.registry, game.player, game.saves, file, game.deviceClock(), 0.0);
        enterDemoScene("village.scene.json");
        game.saves = SaveRecords{};
        loadSaveFile(game.registry, game.saves, file, 0.0);
        ASSERT_TRUE(game.saves.worldSave.has_value());
        enterDemoScene(scene);
    }

    // The first device of the kind for which `chosen` holds.
    template <class Device, class Chosen> Entity deviceWhere(Chosen chosen) {
        for (const Entity device : game.registry.storageFor<Device>().set().dense()) {
            if (chosen(game.registry.get<Device>(device))) {
                return device;
            }
        }
        ADD_FAILURE() << "no such device in the scene";
        return {};
    }
    // The player takes the way that leads to `entrance`, and the frame drawn
    // after the step that changes the scene is the last one run: an exit is
    // stood in for one frame; a door (the way between the cave and the
    // clearing) is stood before and taken with W.
    void leaveThrough(const std::string& entrance) {
        for (const Entity exit : game.registry.storageFor<Exit>().set().dense()) {
            const Exit& way = game.registry.get<Exit>(exit);
            if (way.entranceKey == entrance) {
                standAt((way.area.min.x + way.area.max.x) / 2, (way.area.min.y + way.area.max.y) / 2);
                frame();
                return;
            }
        }
        const ExitArea door = game.registry.get<ExitArea>(firstDevice<ExitArea>());
        standAt((door.min.x + door.max.x) / 2, door.max.y - 15.0f);
        frame();
        const Uuid here = game.registry.context<Scene>().id;
        keyboard.press(KEY_W);
        const bool through = framesUntil([&] { return game.registry.context<Scene>().id != here; }, 60);
        keyboard.release(KEY_W);
        ASSERT_TRUE(through) << "W at the door to " << entrance;
    }
    void standAt(float x, float y) {
        RigidBody& body = game.registry.get<RigidBody>(game.player);
        *body.positionX = x;
        *body.positionY = y;
        body.updateBounds();
    }

    // The first device (or other component) of the kind.
    template <class Device> Entity firstDevice() {
        return deviceWhere<Device>([](const Device&) { return true; });
    }
    Entity byId(const Uuid& id) { return *findEntityByUuid(game.registry, id); }
    Uuid idOf(Entity device) { return game.registry.get<EntityId>(device).uuid; }
    StateMachineContext contextOf(Entity device) { return {&game.registry, game.fixedClock, device}; }
    bool solid(Entity device) {
        return game.registry.context<PhysicsWorld>().collisionGroups.isMember(device, "devices");
    }
    // The door the first device of the kind drives.
    template <class Device> Entity doorDrivenBy() {
        const auto& targets = game.registry.get<Device>(firstDevice<Device>()).activates;
        for (const auto& target : targets) {
            const Entity driven = byId(targetOf(target));
            if (game.registry.has<DoorDevice>(driven)) {
                return driven;
            }
        }
        ADD_FAILURE() << "it drives no door";
        return {};
    }
    void expectDoor(Entity door, DoorState state) {
        EXPECT_EQ(game.registry.get<DoorDevice>(door).state, state);
        EXPECT_EQ(animationName(door), state == DoorState::open ? "idle-open" : "idle-closed")
            << "shown at rest, without the movement";
        EXPECT_EQ(solid(door), state == DoorState::closed);
    }

    Vector2 standing{};
    float floorTop = 0.0f;
};

// One chain of the demo: the scene it is in, what play does to it, and what
// must stand after a save and a new start from the file, right at the entry
// (`afterPlay` false) and again a while later.
class DemoChains;
struct Chain {
    const char* name;
    const char* scene;
    void (*use)(DemoChains&);
    void (*expectKept)(DemoChains&, bool afterPlay);
    // What a player does with the chain after the new start, if anything.
    void (*useAgain)(DemoChains&) = nullptr;
};

class DemoChains : public DeviceKeys, public testing::WithParamInterface<Chain> {
  public:
    using DeviceKeys::animationName;
    using DeviceKeys::byId;
    using DeviceKeys::contextOf;
    using DeviceKeys::deviceWhere;
    using DeviceKeys::doorDrivenBy;
    using DeviceKeys::expectDoor;
    using DeviceKeys::firstDevice;
    using DeviceKeys::frames;
    using DeviceKeys::game;
    using DeviceKeys::idOf;
    using DeviceKeys::keepPicture;
    using DeviceKeys::placePlayer;
    using DeviceKeys::solid;
    // Whatever `entity` drives among `Device`s, in its list's order.
    template <class Device, class Targets> std::vector<Entity> drivenAmong(const Targets& targets) {
        std::vector<Entity> found;
        for (const auto& target : targets) {
            const Entity driven = byId(targetOf(target));
            if (game.registry.has<Device>(driven)) {
                found.push_back(driven);
            }
        }
        return found;
    }
};

// The sounds played since the hook was put in (a klet of the meadow may wake
// meanwhile).
std::vector<std::string> soundsPlayed;
void recordSound(Registry&, std::string_view name) {
    soundsPlayed.emplace_back(name);
}

// The device maps of two save records agree.
void expectSameDevices(const SaveData& kept, const SaveData& saved) {
    EXPECT_EQ(kept.doors.entries(), saved.doors.entries());
    EXPECT_EQ(kept.toggles.entries(), saved.toggles.entries());
    EXPECT_EQ(kept.explosiveWalls.entries(), saved.explosiveWalls.entries());
    EXPECT_EQ(kept.destructibleTiles.entries(), saved.destructibleTiles.entries());
    EXPECT_EQ(kept.fogsOfWar.entries(), saved.fogsOfWar.entries());
    EXPECT_EQ(kept.chests.entries(), saved.chests.entries());
    EXPECT_EQ(kept.extendingBlocks.entries(), saved.extendingBlocks.entries());
    EXPECT_EQ(kept.enterAreaActivators.entries(), saved.enterAreaActivators.entries());
}

TEST_P(DemoChains, ComeBackAsTheyWereSavedAndTheNextSaveKeepsThem) {
    const Chain& chain = GetParam();
    enterDemoScene(chain.scene);
    chain.use(*this);
    ASSERT_FALSE(HasFatalFailure());
    chain.expectKept(*this, true);
    ASSERT_FALSE(HasFailure()) << "the chain stands as used before the save";

    AssetHooks& hooks = game.registry.context<AssetHooks>();
    const auto playSound = hooks.playSound;
    hooks.playSound = recordSound;
    soundsPlayed.clear();
    saveAndStartAgain(chain.scene);
    const SaveData saved = *game.saves.worldSave;
    for (const bool afterPlay : {false, true}) {
        SCOPED_TRACE(afterPlay ? "after a while" : "at the entry");
        chain.expectKept(*this, afterPlay);
        expectSameDevices(
            SaveData::fromWorld(game.registry, game.player, game.saves.worldSave, game.deviceClock()), saved);
        frames(60);
    }
    hooks.playSound = playSound;
    for (const std::string_view deviceSound : {"Toggle.wav", "ToggleOff.wav", "OpenDoor.wav"}) {
        EXPECT_EQ(std::ranges::count(soundsPlayed, deviceSound), 0)
            << "no switch or door sound on the way back";
    }
    if (chain.useAgain != nullptr) {
        chain.useAgain(*this);
    }
}

// The forest's chains: the shrine's bridge, its gate behind the timed toggle
// (shut again once its time is up)
// and its hatch and fog behind the explosive wall; the ruins' light and view
// behind the trigger at the hall's mouth, and their hatch behind the tiles.
void useForestChains(DemoChains& t) {
    pressOwnDevice(t.contextOf(t.firstDevice<ToggleDevice>()));
    pressOwnDevice(t.contextOf(t.firstDevice<TimedToggleDevice>()));
    pressOwnDevice(t.contextOf(t.firstDevice<ExplosiveWallDevice>()));
    inflictDamage(t.game.registry.get<HealthComponent>(t.firstDevice<DestructibleTile>()), 1);
    const Bounds area = t.game.registry.get<EnterAreaActivator>(t.firstDevice<EnterAreaActivator>()).area;
    RigidBody& body = t.game.registry.get<RigidBody>(t.game.player);
    *body.positionX = (area.min.x + area.max.x) / 2;
    *body.positionY = (area.min.y + area.max.y) / 2;
    body.updateBounds();
    // Long enough for the wall's explosion and the timed toggle's 4 s: a save
    // in the gate's open window brings it back shut, since a pulse counts as
    // over (the restore's own tests keep that case).
    t.frames(450);
}

void expectForestChainsKept(DemoChains& t, bool afterPlay) {
    const Entity toggle = t.firstDevice<ToggleDevice>();
    EXPECT_EQ(t.game.registry.get<ToggleDevice>(toggle).state, ToggleState::on);
    EXPECT_EQ(t.animationName(toggle), "On");
    const Entity relay = t.byId(t.game.registry.get<ToggleDevice>(toggle).activates.entityId);
    EXPECT_EQ(t.animationName(relay), "On") << "the bridge's relay";
    const std::vector<Entity> blocks =
        t.drivenAmong<ExtendingBlockZ>(t.game.registry.get<SignalDevice>(relay).activates);
    EXPECT_EQ(blocks.size(), 6u);
    for (const Entity block : blocks) {
        EXPECT_EQ(t.animationName(block), "extended") << "the bridge is out, without the movement";
        EXPECT_TRUE(t.solid(block));
        EXPECT_EQ(t.game.registry.get<DrawLayerComponent>(block).layer,
                  t.game.registry.get<ExtendingBlockZ>(block).baseLayer);
    }

    t.expectDoor(t.doorDrivenBy<TimedToggleDevice>(), DoorState::closed);

    EXPECT_EQ(t.game.registry.get<ExplosiveWallDevice>(t.firstDevice<ExplosiveWallDevice>()).state,
              ExplosiveWallState::destroyed);
    EXPECT_FALSE(t.game.registry.get<FogOfWar>(t.firstDevice<FogOfWar>()).isDrawn());
    t.expectDoor(t.doorDrivenBy<ExplosiveWallDevice>(), DoorState::open);

    const EnterAreaActivator& trigger =
        t.game.registry.get<EnterAreaActivator>(t.firstDevice<EnterAreaActivator>());
    EXPECT_EQ(trigger.state, EnterAreaActivatorState::activated);
    const std::vector<Entity> lamps = t.drivenAmong<SignalDevice>(trigger.activates);
    EXPECT_EQ(lamps.size(), 1u);
    for (const Entity lamp : lamps) {
        EXPECT_EQ(t.animationName(lamp), "On") << "the hall's light";
    }
    const std::vector<Entity> views = t.drivenAmong<CameraSettings>(trigger.activates);
    EXPECT_EQ(views.size(), 1u);
    for (const Entity view : views) {
        if (afterPlay) {
            EXPECT_TRUE(t.game.registry.get<CameraSettings>(view).active) << "the hall's view";
        }
    }

    EXPECT_EQ(t.game.registry.get<DestructibleTile>(t.firstDevice<DestructibleTile>()).state,
              DestructibleTileState::destroyed);
    t.expectDoor(t.doorDrivenBy<DestructibleTile>(), DoorState::open);
}

// The player dropped onto the middle of the bridge stands on it.
void crossForestBridge(DemoChains& t) {
    const Entity relay =
        t.byId(t.game.registry.get<ToggleDevice>(t.firstDevice<ToggleDevice>()).activates.entityId);
    const std::vector<Entity> blocks =
        t.drivenAmong<ExtendingBlockZ>(t.game.registry.get<SignalDevice>(relay).activates);
    ASSERT_EQ(blocks.size(), 6u);
    const RigidBody& middle = t.game.registry.get<RigidBody>(blocks[2]);
    RigidBody& body = t.game.registry.get<RigidBody>(t.game.player);
    *body.positionX = middle.aabbMax.x;
    *body.positionY = middle.aabbMin.y - 24.0f;
    *body.velocityX = 0.0f;
    *body.velocityY = 0.0f;
    body.updateBounds();
    t.frames(60);
    t.keepPicture("bridge-after-a-new-start.png");
    EXPECT_NEAR(t.game.registry.get<RigidBody>(t.game.player).aabbMax.y, middle.aabbMin.y, 1.0f)
        << "the player stands on the bridge";
}

const Uuid clearingMouth = *Uuid::parse("383dd34c-1007-4d09-a2f3-0223671df6d3");
const Uuid denToggleId = *Uuid::parse("87d4087b-3f35-4f6f-911c-166f0b945812");

const Chain demoChains[] = {
    {"Forest", "forest.scene.json", useForestChains, expectForestChainsKept, crossForestBridge},
    {"CaveGateAndToggle", "miniboss-arena.scene.json",
     [](DemoChains& t) {
         // As the fire stone does when it is picked up.
         pressOwnDevice(t.contextOf(t.firstDevice<ToggleDevice>()));
         pressOwnDevice(t.contextOf(t.firstDevice<FogOfWar>()));
         t.frames(150);
     },
     [](DemoChains& t, bool) {
         const Entity toggle = t.firstDevice<ToggleDevice>();
         EXPECT_EQ(t.game.registry.get<ToggleDevice>(toggle).state, ToggleState::on);
         EXPECT_EQ(t.animationName(toggle), "On");
         t.expectDoor(t.firstDevice<DoorDevice>(), DoorState::open);
         EXPECT_FALSE(t.game.registry.get<FogOfWar>(t.firstDevice<FogOfWar>()).isDrawn());
     }},
    {"ClearingGates", "forestboss-arena.scene.json",
     [](DemoChains& t) {
         // As the boss does: the mouth shut while it regenerates, the den's
         // toggle pressed at its death.
         signalDeviceOffByUuid(t.contextOf(t.game.player), clearingMouth);
         pressOwnDevice(t.contextOf(t.byId(denToggleId)));
         t.frames(150);
     },
     [](DemoChains& t, bool) {
         t.expectDoor(t.byId(clearingMouth), DoorState::closed);
         const Entity denToggle = t.byId(denToggleId);
         EXPECT_EQ(t.game.registry.get<ToggleDevice>(denToggle).state, ToggleState::on);
         t.expectDoor(t.byId(t.game.registry.get<ToggleDevice>(denToggle).activates.entityId),
                      DoorState::open);
     }},
};

std::string chainName(const testing::TestParamInfo<Chain>& chain) {
    return chain.param.name;
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoChains, testing::ValuesIn(demoChains), chainName);

// Passing between the cave and the clearing through their exits: the step
// that changes the scene ends before the animations and the devices' first
// updates run, and the frame drawn after it already shows an open gate open,
// whether it stands open from the start (the clearing's mouth) or was left
// open (the cave's gate).
TEST_F(DeviceKeys, AnOpenGateIsDrawnOpenInTheFirstFrameAfterAWayIn) {
    enterDemoScene("miniboss-arena.scene.json", "from-bossarena");
    const Entity closedGate = firstDevice<DoorDevice>();
    frames(20);
    const std::vector<uint32_t> closed = pixelsOver(closedGate);
    ASSERT_FALSE(closed.empty());
    signalDeviceByUuid(contextOf(closedGate), idOf(closedGate));
    ASSERT_TRUE(framesUntil([&] { return animationName(closedGate) == "idle-open"; }));
    frames(5);
    const std::vector<uint32_t> open = pixelsOver(closedGate);
    ASSERT_GT(differing(open, closed), open.size() / 4) << "the open gate looks unlike the shut one";

    leaveThrough("from-miniboss");
    const Entity mouth = byId(*Uuid::parse("383dd34c-1007-4d09-a2f3-0223671df6d3"));
    const std::vector<uint32_t> firstMouth = pixelsOver(mouth);
    keepPicture("clearing-first-frame.png");
    frames(20);
    ASSERT_EQ(animationName(mouth), "idle-open");
    const std::vector<uint32_t> openMouth = pixelsOver(mouth);
    ASSERT_EQ(firstMouth.size(), openMouth.size());
    EXPECT_LT(differing(firstMouth, openMouth), openMouth.size() / 10) << "the mouth is drawn open at once";

    leaveThrough("from-bossarena");
    const Entity gate = firstDevice<DoorDevice>();
    ASSERT_EQ(game.registry.get<DoorDevice>(gate).state, DoorState::open) << "back in the cave";
    const std::vector<uint32_t> first = pixelsOver(gate);
    keepPicture("cave-first-frame.png");
    ASSERT_EQ(first.size(), open.size());
    EXPECT_LT(differing(first, open), open.size() / 10) << "drawn open";
    EXPECT_GT(differing(first, closed), closed.size() / 4) << "not drawn shut";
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
