// Playing animations: an animated entity carries its own copy of a sheet's
// AnimationSet, an AnimationComponent (the animation shown, where it is and
// when it moves on) and a TextureComponent (the sprite that results).
// `addAnimation` gives an entity the last two, `playAnimation` switches it to
// another animation by name, and `updateAnimations` advances every animated
// entity once per world step and rewrites its sprite. Times are game-clock
// seconds; frame durations are computed in single precision, as the files
// give them, and widened only when added to a time.
//
// An animation without frames is shown as a still, empty sprite: it never
// advances, its sprite rectangle is empty and its length is 0.
#pragma once

#include "assets/animation-set.hpp"
#include "assets/sprite.hpp"
#include "entity-world/registry.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <raylib.h>
#include <string_view>

namespace zvz {

struct AnimationComponent {
    static constexpr std::string_view typeName = "animation.AnimationComponent";

    // Points into the set's file, which outlives every entity that plays it.
    const Animation* animation = &emptyAnimation();
    uint64_t frameIndex = 0;
    double nextFrameTime = 0;
    // When the animation was started, or when a non-looping one stopped.
    double startTime = 0;
    Texture2D texture{}; // the sheet, looked up once by `addAnimation`
    float speed = 1.0f;  // factor on every frame's duration
    bool playing = false;
    bool loop = true; // at the end: frame 0 again, or stop on the last frame
};

// frameDuration x the frame's durationScale x speed, in that order, in single
// precision; 0 for a frame the animation does not have.
float frameLength(const Animation& animation, uint64_t frameIndex, float speed);

// The sheet rectangle of a frame: min = ((spacing + spacing) + gridSize) x
// gridPos + offset per axis, max = gridSize + min. An animation without
// frames gives the empty rectangle at its offset.
struct SpriteRectangle {
    Vector2 min{};
    Vector2 max{};
};
SpriteRectangle frameRectangle(const Animation& animation, uint64_t frameIndex);

// Gives a valid entity that has neither component yet (else fatal) an
// AnimationComponent showing `name` of `set` from frame 0 at `time`, and a
// TextureComponent showing that frame. The sheet's texture is looked up by
// the set's texture id and a name the set lacks ends the program (status 1).
void addAnimation(Registry& registry, Entity entity, const AnimationSet& set, std::string_view name,
                  bool play, bool loop, double time);

// Switches the entity to the first animation called `name` in its own
// AnimationSet, from frame 0 at `time`: `playing` is set when `play` is and
// otherwise kept. Returns the new next frame time; an entity without an
// AnimationComponent is left alone (result 0). A name the set lacks ends the
// program with status 1.
double playAnimation(Registry& registry, Entity entity, std::string_view name, bool play, bool loop,
                     double time);

// Once per world step, with the clock of the step: every entity with both an
// AnimationComponent and a TextureComponent advances at most one frame when
// due (stopping on the last frame unless it loops) and gets its sprite
// rewritten from the current frame, mirrored when its HorizontalDirection
// faces right.
void updateAnimations(Registry& registry, double now);

// Rewrites the entity's sprite from the frame its animation stands at, facing
// its way, as the step's animation pass does but without advancing: for a look
// or a facing set outside a step, which the next frame must already show. An
// entity without both components is left alone.
void showCurrentFrame(Registry& registry, Entity entity);

// The first animation called `name` in the set's file; a name the set lacks
// ends the program with status 1.
const Animation& findAnimationOrExit(const AnimationSet& set, std::string_view name);

// The sum over the frames of frame duration x duration scale, in single
// precision: one run through at speed 1.
float totalLength(const Animation& animation);

// How long the entity's current animation runs once through, from frame 0,
// at its speed; 0 for an entity without an AnimationComponent.
double animationLength(Registry& registry, Entity entity);

// Sets the context entity's StateTimer to end when its current animation has
// run once from the context's time: right away for an entity without one.
void waitForAnimation(const StateMachineContext& context);

// "Could not find animation \"<name>\""; its callers end the program.
void logAnimationNotFound(std::string_view name);

// The player's body and three of its layer entities play one pose together.
struct LayeredEntities {
    Entity body;
    Entity arm;
    Entity shield;
    Entity weapon;
};

enum class LayeredPose : uint8_t { walkV3, duck, idleV2, attackV2_1, attackV2_2, chargeAttackChar };

// `playAnimation` on body, arm, shield and weapon, in that order, with the
// pose's four names; every pose plays, only walkV3 and duck loop.
void playLayeredAnimation(Registry& registry, const LayeredEntities& entities, LayeredPose pose, double time);

} // namespace zvz
