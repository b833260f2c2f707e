// One world step: every system of the game in the one order the rest of the
// game relies on. Physics comes before the player's proximity checks, hits
// and contacts before the state machines, the state machines before damage
// is applied, dying before animation, the camera after everything that moves
// the player, and the clearing of per-step data last.
#include "actor/death-drop.hpp"
#include "actor/death.hpp"
#include "actor/device-signal.hpp"
#include "app/input.hpp"
#include "assets/animation-playback.hpp"
#include "combat/combat.hpp"
#include "combat/fireballs.hpp"
#include "combat/spawn-requests.hpp"
#include "devices/pickups.hpp"
#include "dialogues/character-turning.hpp"
#include "dialogues/dialogue-flow.hpp"
#include "entity-world/frame-counter.hpp"
#include "game/game.hpp"
#include "interface/pause-menu.hpp"
#include "monsters/monster-operations.hpp"
#include "physics/collisions.hpp"
#include "physics/offset-followers.hpp"
#include "physics/physics-world.hpp"
#include "player/interaction.hpp"
#include "player/lens-beam.hpp"
#include "player/pickup.hpp"
#include "quests/quest-progress.hpp"
#include "state-machine/delayed-call.hpp"
#include "state-machine/state-machine.hpp"
#include "travel/scene-transition.hpp"
#include "view/camera.hpp"

namespace zvz {

void Game::update(float stepLength) {
    // The pre-update puts a player into the world before any step runs; a
    // world that has never had one (no scene entered yet) has nothing to step.
    if (!registry.valid(player)) {
        return;
    }
    // Every system and state function of the step sees this one time.
    const double now = fixedClock;
    struct SteppingMark {
        bool& stepping;
        explicit SteppingMark(bool& mark) : stepping(mark) { stepping = true; }
        SteppingMark(const SteppingMark&) = delete;
        SteppingMark& operator=(const SteppingMark&) = delete;
        ~SteppingMark() { stepping = false; }
    } const steppingMark(stepping);

    runDelayedCalls(registry, now);
    followOffsets(registry);
    PhysicsWorld::step(registry, player, now, stepLength);
    if (processSceneTransition(*this)) {
        // The new scene's world has not moved yet; only the camera follows.
        Camera::snap(*this);
        return;
    }
    updateProximityTargets(registry, now);
    updateDialogue(registry, registry.get<PlayerComponent>(player), now);
    updateQuests(registry, now);
    PauseMenu::update(*this);
    turnCharacters(registry, player, now);
    updateAttacks(registry, now);
    finishItemPickupSpawns(registry, now);
    collectPickups(registry, now);
    runSpawnRequests(registry, now);
    runSpawners(registry, now);
    destroySpawnRequests(registry);
    pressDevicesInLensBeam(registry, now, isHitByLensBeam);
    updateFireballs(registry, now);
    applyContactDamage(registry, player, now);
    destroyTouchingBodies(registry, player, now);
    destroyStrayProjectiles(registry);
    expireInvincibility(registry, now);
    stepping = false;
    updateStateMachines(registry, now);
    applyDamage(registry, now);
    spawnDeathDrops(registry);
    removeDeadEntities(registry, now);
    if (!registry.valid(player)) {
        // The player died in this step; the next frame's pre-update respawns it.
        return;
    }
    updateAnimations(registry, now);
    Camera::update(*this, stepLength);
    clearCollisions(registry);
    ++registry.context<FrameCounter>().value;
    Input::clearEdges(registry);
}

} // namespace zvz
