// A small headless world for the player's tests: a level with a floor of
// solid tiles, the context records the player reads (animations of a made-up
// player sheet, input, frame time, sounds recorded instead of played), and a
// player spawned on the floor. `step` runs the parts of the world step the
// player takes part in, in their order, with input latched and settled
// around it as the frame loop does.
#pragma once

#include "actor/death.hpp"
#include "actor/debug-text.hpp"
#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animation-sheets.hpp"
#include "assets/animations.hpp"
#include "assets/media-registries.hpp"
#include "entity-world/frame-counter.hpp"
#include "entity-world/frame-time.hpp"
#include "entity-world/input-state.hpp"
#include "physics/collisions.hpp"
#include "physics/ladder.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "player/player.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine.hpp"
#include "support/physics-bodies.hpp"
#include "support/step-loops.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zvz::test {

inline const Uuid playerSheetTexture = *Uuid::parse("00000000-0000-4000-8000-0000000000aa");

struct SoundLog {
    static constexpr std::string_view typeName = "test.SoundLog";
    std::vector<std::string> sounds;
};

// Frames of the made-up sheet: name -> frame count at 0.1 s each. Every other
// name of the sheet has one frame.
inline const std::map<std::string_view, int>& playerSheetFrames() {
    static const std::map<std::string_view, int> frames{
        {"AttackV2_1", 4}, {"AttackV2_2", 4}, {"Charge Attack Char", 5}, {"Hurt", 3},
        {"Death", 5},      {"Lens Activate", 12}, {"Lens Beam", 3}};
    return frames;
}

inline Animation sheetAnimation(std::string_view name, int frameCount) {
    Animation made;
    made.name = std::string(name);
    made.frameDuration = 0.1f;
    made.gridSize = {32, 32};
    for (int i = 0; i < frameCount; ++i) {
        made.frames.push_back(
            {.gridPos = {static_cast<float>(i), 0}, .origin = {16, 16}, .durationScale = 1});
    }
    return made;
}

// A sheet's animation set with every one of its names, one frame each
// unless `frames` says otherwise, and the extra names given.
inline NamedAnimations sheetAnimations(AnimationSheet which, const std::map<std::string_view, int>& frames,
                                       const std::vector<std::string_view>& extraNames = {}) {
    AnimationFile file;
    file.textureId = playerSheetTexture;
    const AnimationSheetInfo& sheet = animationSheet(which);
    std::vector<std::string_view> names(sheet.names.begin(), sheet.names.end());
    names.insert(names.end(), extraNames.begin(), extraNames.end());
    for (std::string_view name : names) {
        const auto found = frames.find(name);
        file.animations.push_back(sheetAnimation(name, found == frames.end() ? 1 : found->second));
    }
    NamedAnimations named;
    named.sheet = &sheet;
    named.textureId = playerSheetTexture;
    named.set = {.asset = {}, .file = std::make_shared<const AnimationFile>(std::move(file))};
    named.fields.assign(sheet.names.size(), &emptyAnimation());
    for (const Animation& animation : named.set.file->animations) {
        if (const std::optional<size_t> slot = animationNameSlot(sheet, animation.name)) {
            named.fields[*slot] = &animation;
        }
    }
    return named;
}

// The Animations record with the player's and the pickups' sheets filled in,
// the player's frame counts as `frames` says.
inline Animations playerAnimations(const std::map<std::string_view, int>& frames = playerSheetFrames()) {
    Animations animations;
    // The layer pieces are looked up by name in the set, sheet field or not.
    animations.sets[static_cast<size_t>(AnimationSheet::pyssling)] =
        sheetAnimations(AnimationSheet::pyssling, frames,
                        {"IdleV2 Arm", "IdleV2 Shield", "IdleV2 Weapon", "WalkV3 Arm", "WalkV3 Shield",
                         "WalkV3 Weapon", "Duck Arm", "Duck Shield", "Duck Weapon", "AttackV2 Arm",
                         "AttackV2 Shield", "SwordV2_1", "SwordV2_2", "Charge Attack", "Lens Idle"});
    for (const AnimationSheet pickup :
         {AnimationSheet::smallGem, AnimationSheet::blueberry, AnimationSheet::raspberry,
          AnimationSheet::upgradeLens, AnimationSheet::fire}) {
        animations.sets[static_cast<size_t>(pickup)] =
            sheetAnimations(pickup, {{"Spawn", 3}}, {"Idle", "Death"});
    }
    return animations;
}

// A level 640 x 320 centred on the origin, solid from y = 48 down; the
// player stands on the floor at x = 0.
struct PlayerWorld : StepLoops<PlayerWorld> {
    static constexpr float floorTop = 48.0f;
    static constexpr uint32_t charactersLayer = 2;

    Registry registry;
    double clock = 0.0;
    // World-step systems a test adds around the state machines.
    void (*beforeMachines)(Registry&, double now) = nullptr;
    void (*afterMachines)(Registry&, double now) = nullptr;
    ActionFlags live{};
    PlayerEntities spawned;

    explicit PlayerWorld(Vector2 spawnAt = {0, floorTop - 14},
                         const std::map<std::string_view, int>& sheetFrames = playerSheetFrames()) {
        PhysicsWorld::create(registry, {640, 320});
        addFloor(registry, floorTop);
        registerPlayerHooks(registry);
        registry.setContext(InputState{});
        registry.setContext(FrameTime{.start = 0.0, .duration = 0.01f});
        registry.setContext(DeferredActions{});
        registry.setContext(FrameCounter{});
        registry.setContext(SoundLog{});
        TextureRegistry textures;
        Texture2D sheet{};
        sheet.id = 9;
        textures.put(playerSheetTexture, sheet);
        registry.setContext(std::move(textures));
        registry.setContext(playerAnimations(sheetFrames));
        AssetHooks hooks;
        hooks.playAnimation = playAnimation;
        hooks.playSound = [](Registry& owner, std::string_view name) {
            owner.context<SoundLog>().sounds.emplace_back(name);
        };
        registry.setContext(hooks);
        connectDeathHook(registry, clock);
        spawned = spawnPlayer(registry, spawnAt, {0, 0}, charactersLayer);
    }

    Entity player() const { return spawned.player; }
    StateMachineContext context() { return {&registry, clock, spawned.player}; }
    PlayerComponent& record() { return registry.get<PlayerComponent>(spawned.player); }
    RigidBody& body(Entity entity) { return registry.get<RigidBody>(entity); }
    RigidBody& body() { return body(spawned.player); }
    InputState& input() { return registry.context<InputState>(); }
    std::vector<std::string>& sounds() { return registry.context<SoundLog>().sounds; }

    // The label of the player's state, "default - charge".
    std::string state() {
        std::string label;
        Player::stateName(context(), label);
        return label;
    }
    std::string movement() { return state().substr(0, state().find(" - ")); }

    void hold(GameAction action) { live[static_cast<size_t>(action)] = true; }
    void release(GameAction action) { live[static_cast<size_t>(action)] = false; }

    // One world step of 0.01 s: input latched, physics, the state machines,
    // the removal of the dead, the animations, then input settled.
    void step() {
        Input::latch(input(), live);
        clock += 0.01;
        if (registry.valid(spawned.player)) {
            PhysicsWorld::step(registry, spawned.player, clock, 0.01f);
        }
        if (beforeMachines) {
            beforeMachines(registry, clock);
        }
        collectPickups(registry, clock);
        updateStateMachines(registry, clock);
        if (afterMachines) {
            afterMachines(registry, clock);
        }
        removeDeadEntities(registry, clock);
        updateAnimations(registry, clock);
        clearCollisions(registry);
        Input::settle(input(), live);
    }

    // A static ladder body of `size` centred at `centre`.
    Entity addLadder(Vector2 centre, Vector2 size) {
        const Entity ladder = registry.create();
        registry.add(ladder, LadderComponent{});
        registry.context<PhysicsWorld>().addBody(ladder, centre, 1.0f,
                                                 BodyDef{rectangleShape(size), 1.1f, 0.0f, true, false});
        return ladder;
    }
};

// A world whose player has settled on the floor in idle.
struct StandingWorld : PlayerWorld {
    explicit StandingWorld(Vector2 at = {0, floorTop - 14}) : PlayerWorld(at) { steps(5); }
};

} // namespace zvz::test
