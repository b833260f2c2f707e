#include "fuzz/scene-play.hpp"

#include "actor/device-signal.hpp"
#include "app/context-records.hpp"
#include "app/startup-steps.hpp"
#include "assets/animations.hpp"
#include "assets/entity-type.hpp"
#include "assets/json-object.hpp"
#include "assets/json-reader.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "entity-world/frame-time.hpp"
#include "entity-world/random-source.hpp"
#include "fuzz/program-end.hpp"
#include "game/game.hpp"
#include "platform/panic.hpp"
#include "scene/scene-file.hpp"
#include "support/scripted-player.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zvz::fuzz {
namespace {

constexpr std::string_view fuzzedScene = "scenes/fuzzed.scene.json";
constexpr int scriptedSteps = 300;

// The minimal project with a start level 24 tiles wide and 4 high whose
// bottom row is solid, written once, and its assets read once: every input's
// game gets copies of the records, so an input costs its scene and its steps
// and nothing else.
struct FixtureProject {
    TemporaryDirectory directory;
    std::string root;
    Project project;
    EntityTypeRegistry entityTypes;
    TextureRegistry textures;
    SoundRegistry sounds;
    Animations animations;
};

void setDirectories(Game& game, const std::string& root) {
    game.projectDirectory = root;
    game.assetDirectory = root;
    game.cacheDirectory = root + "/cache";
    game.entryScenePath = root + "/" + std::string(fuzzedScene);
}

std::unique_ptr<FixtureProject> loadFixtureProject() {
    auto fixture = std::make_unique<FixtureProject>();
    TestProject project = minimalProject();
    const std::string tileset = project.idOf("textures/tileset-initial.png.texture.json");
    project.files["levels/start.level.json"] = flooredLevel(tileset, 24, 4);
    project.write(fixture->directory.root());
    fixture->root = fixture->directory.root().string();

    Game game;
    setDirectories(game, fixture->root);
    registerContextRecords(game);
    Registry& registry = game.registry;
    if (!loadProject(registry, game.projectDirectory, game.cacheDirectory)) {
        panic("the fuzz fixture project did not load");
    }
    loadEntityTypes(registry, game.projectDirectory);
    loadTextures(registry);
    loadSounds(registry);
    registry.setContext(Animations{});
    if (!registry.context<Animations>().init(registry)) {
        panic("the fuzz fixture project's animations did not load");
    }
    fixture->project = registry.context<Project>();
    fixture->entityTypes = registry.context<EntityTypeRegistry>();
    fixture->textures = registry.context<TextureRegistry>();
    fixture->sounds = registry.context<SoundRegistry>();
    fixture->animations = registry.context<Animations>();
    return fixture;
}

// The start-up's steps on the fixture's assets, with fixed seeds so that an
// input plays the same way every time it is run.
void startOnFixture(Game& game, const FixtureProject& fixture) {
    setDirectories(game, fixture.root);
    registerContextRecords(game);
    Registry& registry = game.registry;
    std::seed_seq ids{1u, 2u, 3u};
    std::seed_seq draws{4u, 5u, 6u};
    registry.context<Io>().random = RandomGenerator(ids);
    registry.context<RandomSource>().random = RandomGenerator(draws);
    registry.context<Project>() = fixture.project;
    registry.context<EntityTypeRegistry>() = fixture.entityTypes;
    registry.setContext(TextureRegistry(fixture.textures));
    registry.setContext(SoundRegistry(fixture.sounds));
    registry.setContext(Animations(fixture.animations));
    createWorld(game);
}

void signalEveryDevice(Game& game, SignalKind kind) {
    Registry& registry = game.registry;
    TypedStorage<DeviceComponent>& devices = registry.storageFor<DeviceComponent>();
    for (size_t position = 0; position < devices.set().size(); ++position) {
        const Entity entity = devices.set().dense()[position];
        sendSignal(devices.valueOf(entity), {&registry, game.fixedClock, entity}, kind);
    }
}

bool within(int step, int from, int to) {
    return step >= from && step < to;
}

// Walks right, jumps, attacks now and then, walks back left, presses up at
// doors and exits, and presses interact every eighth step from early on.
void holdScriptedActions(test::ScriptedPlayer& hands, int step) {
    hands.releaseAll();
    const auto holdIf = [&](GameAction action, bool held) {
        if (held) {
            hands.hold(action);
        }
    };
    const InputBindings bindings;
    holdIf(GameAction::right, within(step, 20, 120));
    holdIf(GameAction::left, within(step, 160, 230));
    holdIf(bindings.interact, step >= 40 && (step / 4) % 2 == 0);
    holdIf(bindings.jump, within(step, 60, 75) || within(step, 180, 195));
    holdIf(bindings.attack, step >= 90 && step % 30 < 2);
    holdIf(bindings.enter, within(step, 240, 260));
    holdIf(bindings.fireball, within(step, 270, 275));
}

SignalKind signalAt(int step) {
    switch ((step / 50) % 3) {
    case 0:
        return SignalKind::on;
    case 1:
        return SignalKind::press;
    default:
        return SignalKind::off;
    }
}

// A custom entity naming an entity type the project does not have ends the
// game with the fatal report "panicking" by design, as a broken entity-type
// file does: such a scene is set aside before it is entered, so that the
// program goes on to the inputs that may panic where nothing says they should.
bool namesUnknownEntityType(std::span<const uint8_t> bytes, const EntityTypeRegistry& types) {
    JsonTextSource source(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    JsonReader reader(source);
    const Result<Scene> scene = readJsonRecord<Scene>(reader);
    if (!scene) {
        return false;
    }
    return std::ranges::any_of(scene->entities, [&](const SceneEntity& entity) {
        return entity.type.type == EntityType::custom &&
               types.find(entity.type.as<EntityCustom>().entityTypeId) == nullptr;
    });
}

} // namespace

void scenePlay(std::span<const uint8_t> bytes) {
    static const std::unique_ptr<FixtureProject> fixture = loadFixtureProject();
    if (namesUnknownEntityType(bytes, fixture->entityTypes)) {
        return;
    }
    fixture->directory.write(fuzzedScene,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto game = std::make_unique<Game>();
    try {
        startOnFixture(*game, *fixture);
        game->enterScene(std::nullopt, game->entryScenePath, EntranceSelector::key("start"), {0.0f, 0.0f},
                         {0.0f, 0.0f}, game->fixedClock);
        // Every system once before the first frame, as the start-up does.
        game->update(0.0f);
        test::ScriptedPlayer hands(*game);
        for (int step = 0; step < scriptedSteps; ++step) {
            if (step % 50 == 10) {
                signalEveryDevice(*game, signalAt(step));
            }
            holdScriptedActions(hands, step);
            hands.step();
        }
    } catch (const ProgramEnded&) {
        // The game refused the input with its line: the right answer.
    }
}

} // namespace zvz::fuzz
