// What every monster kind shares. Each kind is a chain of state functions of
// its own with its own component; these free operations are what those
// states call: where the player is (distance, sight), walking (patrol), being
// hit (hit reaction, knock-back), shooting (projectiles), and the small state
// helpers (timer progress, exit callbacks, sleeping until the player comes,
// solid-colour placeholders).
//
// The player is the first entity of the PlayerComponent storage; calling any
// of these while there is none is a broken contract. Positions compared
// between bodies are the centres of their bounds.
#pragma once

#include "actor/contact-effects.hpp"
#include "assets/animation-set.hpp"
#include "entity-world/registry.hpp"
#include "physics/bounds.hpp"
#include "physics/quadtree.hpp"
#include "physics/rigid-body.hpp"
#include "physics/tile-grid.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <optional>
#include <raylib.h>
#include <string_view>
#include <vector>

namespace zvz {

// The full turn and the half turn in the single precision the sight cone uses.
inline constexpr float fullTurn = 6.2831855f;
inline constexpr float halfTurn = 3.1415927f;

// How far a sleeping monster notices the player (it must also see it, with a
// cone of a full turn).
inline constexpr float wakeDistance = 125.0f;

// ---- the player, seen from a monster ----

// The player entity: the first of the PlayerComponent storage (fatal when empty).
Entity playerEntity(Registry& registry);

// The distance between the player's and the monster's body centres;
// +infinity while the player is intangible.
float distanceToPlayer(const StateMachineContext& context);

// Whether the player's centre lies inside the cone of `fov` radians (the full
// opening) around the monster's facing, and nothing that collides with the
// monster (a solid tile, a ground or device body) lies on the segment between
// the two centres. An intangible player is never seen.
bool canSeePlayer(const StateMachineContext& context, float fov);

// The cone test alone: `angle` is atan2(dy, dx) from the monster to the
// player (y down). Both borders are open, so with a full turn the single
// direction straight behind the monster is blind.
bool insideSightCone(float angle, bool facingRight, float fov);

// True when the segment a-b has an end inside `rect` or crosses one of its
// four edges.
bool segmentTouchesRect(Vector2 a, Vector2 b, Rectangle rect);

// True when `p` or `m` lies strictly inside the tile, or the segment from `p`
// to `m` meets the closed tile rectangle.
bool segmentMeetsTile(Vector2 p, Vector2 m, const Bounds& tile);

// Appends the entities of the tree's items under `node` whose bounds the
// segment a-b touches, walking only nodes it touches and stopping at a child
// that holds the whole segment.
void collectSegmentCandidates(const Quadtree& tree, Vector2 a, Vector2 b, uint32_t node,
                              std::vector<Entity>& out);

// The reusable lists of the sight and probe tests, so that monsters asking
// every step allocate nothing once the lists have grown. A context record,
// made on first use.
struct MonsterScratch {
    static constexpr std::string_view typeName = "monsters.MonsterScratch";

    std::vector<Entity> bodies;
    std::vector<Candidate> candidates;
    std::vector<TileHit> tiles;
};

MonsterScratch& monsterScratch(Registry& registry);

// Plays the sound of that asset name through the assets' hooks; without
// them (a world with no sounds) nothing is played.
void playMonsterSound(Registry& registry, std::string_view name);

// ---- walking ----

// On the ground only: with `probe`, turn round at a wall or at a ledge in
// front, then (unless static) push in the facing direction with `speed` per
// unit mass. Ground drag makes that about speed / 10 pixels per second.
void patrol(const StateMachineContext& context, float speed, bool probe = true);

// Whether a solid tile, or a body that can collide with `entity`, overlaps `rect`.
bool patrolProbeBlocked(Registry& registry, Entity entity, const Bounds& rect);

// One pixel wide at the front edge, the body's height moved one pixel down.
Bounds ledgeProbeRect(const RigidBody& body, bool facingRight);

// ---- flying ----

// A push of `magnitude` along `angle` (radians, y down): faces the way it
// points horizontally (right when its cosine is >= 0) and, unless the body is
// static, adds magnitude x (cos, sin) to the acceleration. With the flying
// drag a constant push settles at magnitude / 2 pixels per second.
void applyForceAtAngle(const StateMachineContext& context, float magnitude, float angle);

// atan2 from the monster's body centre to the player's.
float angleToPlayer(const StateMachineContext& context);

// Turns the monster to the player: right when its body position x is at most
// the player's.
void facePlayer(const StateMachineContext& context);

// ---- being hit ----

struct HitReactionOptions {
    std::optional<float> knockBack = 100.0f; // pixels per second; none: no knock-back
    bool particles = true;                   // the "Hit Particles" effect
};

// True when a hit that does not kill is pending this step; then "hit-hurt.wav",
// the particles and the knock-back as the options say.
bool onHit(const StateMachineContext& context, HitReactionOptions options = {});

// What the prelude of a state found: a dying monster (now in its final
// state, the caller returns), a hit reacted to, or nothing.
enum class MonsterCheck : uint8_t { nothing, hit, stop };

// Dying: the old exit runs and the machine goes to its final state (stop).
// Otherwise the hit reaction with `options`: hit or nothing.
MonsterCheck checkDeadOrHit(const StateMachineContext& context, HitReactionOptions options);

// The body's velocity becomes (strength, 0) away from the player horizontally;
// an equal x pushes towards -x.
void knockBack(Registry& registry, Entity entity, float strength);

// ---- shooting ----

// A strike of the monster at the player: an attack entity of its own over
// `area`, relative to the monster's body position, from `start` to `end` on
// the game clock, one point of damage that the shield can block.
Entity spawnMonsterStrike(const StateMachineContext& context, const Bounds& area, double start, double end);

struct ProjectileSpec {
    const AnimationSet* animationSet = nullptr; // null: the shooter's own set
    std::string_view animationName;
    bool play = false;
    bool loop = false;
    bool hasAnimation = false; // false: a placeholder of `size`
    Vector2 position{};        // or the offset from the shooter's body position, when `relative`
    Vector2 size{};
    Vector2 velocity{};
    DamageOnTouch damageOnTouch;
    bool hasDamageOnTouch = false;
    bool noGravity = false;
    bool relative = false;
    bool destroyOnTouch = false;
};

// Marks the bodies `spawnProjectile` made: a projectile that leaves the level
// is destroyed (`destroyStrayProjectiles`), for nothing else ever would.
struct Projectile {
    static constexpr std::string_view typeName = "monsters.Projectile";
};

// A new projectile entity with a non-colliding body, moving at
// `shot.velocity`; plays "klet-attack.wav".
Entity spawnProjectile(const StateMachineContext& shooter, const ProjectileSpec& shot);

// A shot of a monster: a 10 x 10 "Projectile" of `set` (null: the shooter's
// own) looping, `offset` from the shooter's body position, moving at
// `velocity` without gravity, one point of damage that the shield can block,
// gone when it touches the player. "klet-attack.wav" plays twice: once for
// the projectile and once for the shooter.
Entity fireMonsterShot(const StateMachineContext& shooter, const AnimationSet* set, Vector2 offset,
                       Vector2 velocity);

// The projectile's rectangle body {min, max} at `position`: density 1, not
// static, colliding with nothing.
RigidBody& spawnProjectileBody(Registry& registry, Entity entity, Vector2 position, const Bounds& rect);

// Destroys every projectile whose bounds lie wholly outside the level.
void destroyStrayProjectiles(Registry& registry);

// ---- state helpers ----

// (now - start) / (until - start) of the entity's StateTimer.
float timerProgress(const StateMachineContext& context);

// Exit callbacks: take the entity's Invincible or NoAirDrag away, if it has one.
void removeInvincibleOnExit(const StateMachineContext& context);
void removeNoAirDragOnExit(const StateMachineContext& context);

// The sleep every ordinary monster starts in: the enter step makes it
// invincible without a time limit (its exit is `removeInvincibleOnExit`).
void fallAsleep(const StateMachineContext& context);
// The first state of a kind that sleeps: the transition of the "default"
// machine into `sleepState`, asleep as `fallAsleep` makes it.
void goToSleep(const StateMachineContext& context, StateFunction sleepState);
// The body of a sleep state: once the player wakes the monster, its wake-up
// (`playWakeUp`) and the transition to `spawnState` (the sleep's exit takes
// the invincibility away).
void wakeWhenSeen(const StateMachineContext& context, StateFunction spawnState);
// The player is within `wakeDistance` and in sight (cone of a full turn).
bool playerWakesMonster(const StateMachineContext& context);
// "Spawn" once from now, "klet-spawn.wav", the state timer set to its end.
void playWakeUp(const StateMachineContext& context);

// Replaces the entity's sprite texture by one of `colour` of the same size.
// Every entity of one colour and size shares one texture, which lives until
// shutdown (`unloadPlaceholderTexture`); the texture replaced is never
// unloaded here, for another entity may still draw it.
void setPlaceholderColor(const StateMachineContext& context, Color colour);

} // namespace zvz
