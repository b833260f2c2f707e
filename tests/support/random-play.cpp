#include "support/random-play.hpp"

#include "actor/health.hpp"
#include "app/configuration.hpp"
#include "app/context-records.hpp"
#include "app/frame-drawing.hpp"
#include "app/startup-steps.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "entity-world/random-source.hpp"
#include "physics/rigid-body.hpp"
#include "player/player-component.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"
#include "support/resident-memory.hpp"
#include "travel/scene-transition.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <raylib.h>

namespace zvz::test {
namespace {

// raylib's automation events set its key state as its own input polling
// does; their type numbers are raylib's own (rcore's AutomationEventType),
// which its header does not declare. A test pins them.
constexpr unsigned int keyUpEvent = 1;
constexpr unsigned int keyDownEvent = 2;

constexpr std::string_view sceneSuffix = ".scene.json";

std::vector<std::string> projectScenes(const Project& project) {
    std::vector<std::string> scenes;
    for (const auto& [id, path] : project.assetIndex) {
        if (path.ends_with(sceneSuffix)) {
            scenes.push_back(path);
        }
    }
    return scenes;
}

// The save file's last change, or 0 while there is none.
int64_t saveFileStamp(const std::string& path) {
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(path, error);
    return error ? 0 : static_cast<int64_t>(stamp.time_since_epoch().count());
}

RandomGenerator seededGenerator(uint64_t seed, uint32_t stream) {
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32), stream};
    return RandomGenerator(sequence);
}

size_t heldTextures(Registry& registry) {
    size_t textures = registry.context<TextureRegistry>().size();
    if (registry.hasContext<Level>()) {
        const Level& level = registry.context<Level>();
        textures += level.backgroundTextures.size() + level.foregroundTextures.size();
    }
    return textures;
}

} // namespace

std::string_view entryKindName(EntryKind kind) {
    switch (kind) {
    case EntryKind::start:
        return "start";
    case EntryKind::visit:
        return "visit";
    case EntryKind::exit:
        return "exit";
    case EntryKind::respawn:
        return "respawn";
    case EntryKind::restart:
        return "restart";
    }
    return "?";
}

RandomPlay::RandomPlay(const std::string& projectDirectory, const std::string& savePath, uint64_t seed)
    : keys_(seed) {
    // The start-up's own steps, with the project's entry scene as the start.
    game_.projectDirectory = projectDirectory;
    game_.assetDirectory = projectDirectory;
    game_.cacheDirectory = cacheDirectory(projectDirectory);
    game_.savePath = savePath;
    registerContextRecords(game_);
    // The game's draws (ids, monsters, drops, spawners) follow the seed too.
    game_.registry.context<Io>().random = seededGenerator(seed, 1);
    game_.registry.context<RandomSource>().random = seededGenerator(seed, 2);
    loadAssets(game_);
    createWorld(game_);
    const Project& project = game_.registry.context<Project>();
    scenePaths_ = projectScenes(project);
    const std::optional<std::string> entry = projectEntryScenePath(project);
    game_.entryScenePath = entry ? *entry : scenePaths_.at(0);
    saveStamp_ = saveFileStamp(savePath);
    enterStartScene(game_, savePath, game_.entryScenePath);
    game_.update(0.0f);
    recordEntry(EntryKind::start);
}

RandomPlay::~RandomPlay() {
    applyKeyChanges(keys_.releaseAll());
    game_.deinit();
}

void RandomPlay::visit(const std::string& scenePath) {
    // A scene change comes from a world step, which runs neither while the
    // player is dead nor while the pause menu holds the world still: the
    // visit waits for the respawn and closes the menu first, as a player
    // would, with every other key let go.
    applyKeyChanges(keys_.releaseAll());
    constexpr int patience = 1000;
    for (int frame = 0; frame < patience && !readyToLeave(); ++frame) {
        if (game_.registry.valid(game_.player) &&
            game_.registry.get<PlayerComponent>(game_.player).menuOpen) {
            applyKeyChanges({{KEY_F, true}});
            step(false);
            applyKeyChanges({{KEY_F, false}});
        }
        step(false);
    }
    rememberLiveEntities();
    changeScene(game_, scenePath, EntranceSelector::key("start"), {0.0f, 0.0f}, {0.0f, 0.0f});
    recordEntry(EntryKind::visit);
}

void RandomPlay::strikeDown() {
    if (game_.registry.valid(game_.player)) {
        HealthComponent& health = game_.registry.get<HealthComponent>(game_.player);
        health.pendingDamage = health.health;
    }
}

void RandomPlay::play(uint64_t frames) {
    for (uint64_t k = 0; k < frames; ++k) {
        step(true);
    }
}

bool RandomPlay::readyToLeave() {
    return game_.registry.valid(game_.player) && !game_.registry.get<PlayerComponent>(game_.player).menuOpen;
}

void RandomPlay::step(bool randomKeys) {
    if (randomKeys) {
        const bool inMenu =
            game_.registry.valid(game_.player) && game_.registry.get<PlayerComponent>(game_.player).menuOpen;
        applyKeyChanges(keys_.step(inMenu));
    }
    rememberLiveEntities();
    const double clockBefore = game_.fixedClock;
    clock_ += fixedStepLength;
    game_.advanceFrame(clock_, static_cast<float>(fixedStepLength));
    if (game_.fixedClock != clockBefore) {
        ++tally_.steps;
    }
    if (drawEvery_ > 0 && frames_ % drawEvery_ == 0) {
        drawFrame(game_);
    } else {
        // The drawing's end polls raylib's input events; a frame not drawn
        // still does, so a key's previous state follows its current one.
        PollInputEvents();
    }
    ++frames_;
    observe();
}

void RandomPlay::observe() {
    const int64_t stamp = saveFileStamp(game_.savePath);
    if (stamp != saveStamp_) {
        saveStamp_ = stamp;
        ++tally_.saves;
    }
    if (game_.quitRequested) {
        ++tally_.quits;
        restartFromSave();
        return;
    }
    if (!game_.registry.valid(game_.player)) {
        // Gone in this frame's step: the next frame's pre-update brings it back.
        if (!playerDied_) {
            playerDied_ = true;
            ++tally_.deaths;
        }
        return;
    }
    if (game_.player != player_) {
        recordEntry(playerDied_ ? EntryKind::respawn : EntryKind::exit);
    }
}

void RandomPlay::restartFromSave() {
    // The game ends after a quit; a player starts it again, and the start-up
    // enters the entry scene reading the save file.
    rememberLiveEntities();
    game_.quitRequested = false;
    game_.paused = false;
    game_.carriedPlayer.reset();
    game_.unloadScene();
    enterStartScene(game_, game_.savePath, game_.entryScenePath);
    game_.update(0.0f);
    recordEntry(EntryKind::restart);
}

void RandomPlay::rememberLiveEntities() {
    liveBefore_.clear();
    for (const Entity entity : game_.registry.liveEntities()) {
        liveBefore_.push_back(entity);
    }
}

void RandomPlay::recordEntry(EntryKind kind) {
    player_ = game_.player;
    playerDied_ = false;
    if (kind != EntryKind::start) {
        ++tally_.sceneChanges;
    }
    Registry& registry = game_.registry;
    SceneEntry entry{.step = tally_.steps,
                     .scene = registry.context<Scene>().id,
                     .kind = kind,
                     .bodies = registry.storageFor<RigidBody>().set().size(),
                     .textures = heldTextures(registry),
                     .sounds = registry.context<SoundRegistry>().size(),
                     .residentKilobytes = residentKilobytes()};
    // Both walks go in index order; a survivor has its old index and version.
    for (const Entity entity : registry.liveEntities()) {
        ++entry.entities;
        const auto before = std::lower_bound(liveBefore_.begin(), liveBefore_.end(), entity,
                                             [](Entity a, Entity b) { return a.index() < b.index(); });
        if (before != liveBefore_.end() && *before == entity) {
            ++entry.survivors;
        }
    }
    entries_.push_back(entry);
    if (onEntry_) {
        onEntry_(entry);
    }
}

void applyKeyChanges(const std::vector<KeyChange>& changes) {
    for (const KeyChange& change : changes) {
        AutomationEvent event{};
        event.type = change.down ? keyDownEvent : keyUpEvent;
        event.params[0] = change.key;
        PlayAutomationEvent(event);
    }
}

} // namespace zvz::test
