// The random player in this process: a project's game started by the
// start-up's own steps at its entry scene, then played by `RandomKeys`
// through raylib's own key state, so every key goes the way a player's goes
// (the pre-update samples it, the pause menu and the world step read it).
// Frames run the game's own loop on a clock of exactly one step per frame,
// drawn as the game draws them. The player crosses exits, dies and comes
// back, saves and quits from the menu; a quit starts the game again from its
// save file, as a player would, without reloading the assets.
//
// Every scene entry is recorded with the counts that must not grow from one
// visit of a scene to the next: live entities, bodies, the textures held
// (the project's and the level's baked layers), the sounds, and the entities
// that outlived the change (which must be none), with the resident memory.
//
// Everything is chosen by the seed, the game's own random draws included,
// so a seed and a step number replay a run. Needs the window and the audio
// device (window-environment.hpp).
#pragma once

#include "entity-world/uuid.hpp"
#include "game/game.hpp"
#include "support/random-keys.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zvz::test {

enum class EntryKind : uint8_t {
    start,   // the first scene of the run
    visit,   // sent to the next scene of the project's list
    exit,    // walked or pressed through an exit
    respawn, // came back after dying
    restart, // quit from the menu and started again from the save
};

std::string_view entryKindName(EntryKind kind);

struct SceneEntry {
    uint64_t step = 0;
    Uuid scene;
    EntryKind kind = EntryKind::start;
    size_t entities = 0;
    size_t bodies = 0;
    size_t textures = 0;
    size_t sounds = 0;
    // Entities alive before the change that are still alive after it.
    size_t survivors = 0;
    long residentKilobytes = 0;
};

struct RandomPlayTally {
    uint64_t steps = 0;
    uint64_t sceneChanges = 0; // entries after the first
    uint64_t deaths = 0;
    uint64_t saves = 0;
    uint64_t quits = 0;
};

// Hands key changes to raylib's key state, as its input polling would.
void applyKeyChanges(const std::vector<KeyChange>& changes);

class RandomPlay {
  public:
    // `savePath` is where the menu saves and the start reads; a missing file
    // starts a fresh game.
    RandomPlay(const std::string& projectDirectory, const std::string& savePath, uint64_t seed);
    ~RandomPlay();
    RandomPlay(const RandomPlay&) = delete;
    RandomPlay& operator=(const RandomPlay&) = delete;

    // The project's scenes, every ".scene.json" of its asset index, in index order.
    const std::vector<std::string>& scenePaths() const { return scenePaths_; }

    // Changes to the scene at its entrance "start", as an exit does, once
    // the player is alive and the pause menu closed.
    void visit(const std::string& scenePath);
    // `frames` frames of random keys, one world step each while the menu is
    // closed.
    void play(uint64_t frames);

    // A hit that takes all the player's health, landing in the next world
    // step as a monster's would: the keys alone seldom die while monsters
    // only hurt on touch.
    void strikeDown();

    // Draw only every n-th frame (1: every frame); the others still let
    // raylib take its input events.
    void drawEvery(uint32_t frames) { drawEvery_ = frames; }
    // Sees every later scene entry as it is recorded.
    void onEntry(std::function<void(const SceneEntry&)> callback) { onEntry_ = std::move(callback); }
    // Every scene entry so far, the start first.
    const std::vector<SceneEntry>& entries() const { return entries_; }

    Game& game() { return game_; }
    const RandomPlayTally& tally() const { return tally_; }
    uint64_t frames() const { return frames_; }

  private:
    // One frame, its keys chosen by the random player or left as they are.
    void step(bool randomKeys);
    bool readyToLeave();
    void observe();
    void restartFromSave();
    void recordEntry(EntryKind kind);
    void rememberLiveEntities();

    Game game_;
    RandomKeys keys_;
    std::vector<std::string> scenePaths_;
    std::function<void(const SceneEntry&)> onEntry_;
    std::vector<SceneEntry> entries_;
    uint32_t drawEvery_ = 1;
    uint64_t frames_ = 0;
    double clock_ = 0.0;
    RandomPlayTally tally_;

    Entity player_;
    bool playerDied_ = false;
    std::vector<Entity> liveBefore_; // the live entities before the last frame, in index order
    int64_t saveStamp_ = 0;
};

} // namespace zvz::test
