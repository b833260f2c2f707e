/*
 * Drives sprite-sheet animation. addAnimation and playAnimation set an AnimationComponent to an
 * animation from frame 0, advance moves it one frame when its due time passes, and showFrame
 * copies that frame's sheet rectangle, origin and texture into the TextureComponent that is drawn.
 * updateAnimations runs both for each entity holding both components, showCurrentFrame only the
 * copy. Lengths are per-frame duration scales times speed, which waitForAnimation turns into a
 * state-machine timer; an unknown animation name ends the program with status 1.
 */
#include "assets/animation-playback.hpp"

#include "assets/asset-lookup.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "state-machine/state-machine.hpp"

#include <array>

namespace zvz {
namespace {

constexpr int statusAnimationNotFound = 1;

// A frame index past the end gets a zero origin alongside the empty rectangle frameRectangle
// returns, so a frameless animation shows nothing.
void showFrame(TextureComponent& sprite, const AnimationComponent& playback) {
    const Animation& animation = *playback.animation;
    const SpriteRectangle rectangle = frameRectangle(animation, playback.frameIndex);
    sprite.sourceMin = rectangle.min;
    sprite.sourceMax = rectangle.max;
    sprite.sourceTag = 1;
    sprite.hasSource = true;
    sprite.origin = playback.frameIndex < animation.frames.size()
                        ? animation.frames[playback.frameIndex].origin
                        : Vector2{};
    sprite.texture = playback.texture;
}

// The sheets are drawn facing left.
void showFrameFacing(Registry& registry, Entity entity, TextureComponent& sprite,
                     const AnimationComponent& playback) {
    showFrame(sprite, playback);
    // Flipped only when a HorizontalDirection exists and faces right; an entity without one is
    // drawn as the sheet has it.
    sprite.flipped =
        registry.has<HorizontalDirection>(entity) && registry.get<HorizontalDirection>(entity).facingRight;
}

// Stopped, frameless or not yet due animations are left untouched; the frameCount check also keeps
// the modulo below from dividing by zero.
void advance(AnimationComponent& playback, double now) {
    const size_t frameCount = playback.animation->frames.size();
    if (!playback.playing || frameCount == 0 || now < playback.nextFrameTime) {
        return;
    }
    // A non-looping animation stops only when its last frame's time is up; startTime then records
    // the stop.
    if (!playback.loop && playback.frameIndex + 1 >= frameCount) {
        // The last frame stays on screen.
        playback.playing = false;
        playback.startTime = now;
        return;
    }
    // E.g. three looping frames at index 2 wrap to 0. With 0.1 s frames due at 1.0 and now 1.35,
    // one call moves one frame and sets the due time to 1.1, so a late step catches up over the
    // following steps.
    playback.frameIndex = (playback.frameIndex + 1) % frameCount;
    // From the old due time, not from now: however late the step, one frame at a time.
    playback.nextFrameTime += frameLength(*playback.animation, playback.frameIndex, playback.speed);
}

// The four animation names one LayeredPose plays, body first; all four share the one loop flag.
struct LayeredNames {
    std::string_view body;
    std::string_view arm;
    std::string_view shield;
    std::string_view weapon;
    bool loop;
};

// Indexed by LayeredPose's underlying value, so rows stay in the enum's order. The three attack
// poses share the AttackV2 arm and shield and differ only in body and weapon.
constexpr std::array<LayeredNames, 6> layeredPoses{{
    {"WalkV3", "WalkV3 Arm", "WalkV3 Shield", "WalkV3 Weapon", true},
    {"Duck", "Duck Arm", "Duck Shield", "Duck Weapon", true},
    {"IdleV2", "IdleV2 Arm", "IdleV2 Shield", "IdleV2 Weapon", false},
    {"AttackV2_1", "AttackV2 Arm", "AttackV2 Shield", "SwordV2_1", false},
    {"AttackV2_2", "AttackV2 Arm", "AttackV2 Shield", "SwordV2_2", false},
    {"Charge Attack Char", "AttackV2 Arm", "AttackV2 Shield", "Charge Attack", false},
}};

} // namespace

// E.g. frameDuration 0.1, durationScale 2, speed 1.5: 0.1 x 2 = 0.2, then x 1.5 = 0.3 s.
float frameLength(const Animation& animation, uint64_t frameIndex, float speed) {
    if (frameIndex >= animation.frames.size()) {
        return 0.0f;
    }
    const float scaled = animation.frameDuration * animation.frames[frameIndex].durationScale;
    return scaled * speed;
}

// E.g. spacing (1,1), gridSize (16,16), offset (0,8), gridPos (2,1): cells are 18 apart, min = (18
// x 2 + 0, 18 x 1 + 8) = (36, 26), max = (52, 42).
SpriteRectangle frameRectangle(const Animation& animation, uint64_t frameIndex) {
    if (frameIndex >= animation.frames.size()) {
        return {animation.offset, animation.offset};
    }
    const Vector2 gridPos = animation.frames[frameIndex].gridPos;
    const Vector2 min{((animation.spacing.x + animation.spacing.x) + animation.gridSize.x) * gridPos.x +
                          animation.offset.x,
                      ((animation.spacing.y + animation.spacing.y) + animation.gridSize.y) * gridPos.y +
                          animation.offset.y};
    return {min, {animation.gridSize.x + min.x, animation.gridSize.y + min.y}};
}

// Both components are built in full before either is added, so an unknown name exits before the
// entity changes.
void addAnimation(Registry& registry, Entity entity, const AnimationSet& set, std::string_view name,
                  bool play, bool loop, double time) {
    if (!registry.valid(entity) || !set.file) {
        panicUnreachable();
    }
    const Texture2D texture = getTextureById(registry, set.file->textureId);
    const Animation& animation = findAnimationOrExit(set, name);

    AnimationComponent playback;
    playback.animation = &animation;
    playback.texture = texture;
    // speed is still its default 1 here, so frame 0 is due after its unscaled length.
    playback.nextFrameTime = time + static_cast<double>(frameLength(animation, 0, playback.speed));
    playback.startTime = time;
    playback.loop = loop;
    playback.playing = play;
    TextureComponent sprite;
    showFrame(sprite, playback);

    registry.add(entity, playback);
    registry.add(entity, sprite);
}

// The entity's AnimationSet is read without a check, and speed and texture are kept, so the new
// animation is cut from the texture addAnimation looked up.
double playAnimation(Registry& registry, Entity entity, std::string_view name, bool play, bool loop,
                     double time) {
    if (!registry.has<AnimationComponent>(entity)) {
        return 0.0;
    }
    const Animation& animation = findAnimationOrExit(registry.get<AnimationSet>(entity), name);
    AnimationComponent& playback = registry.get<AnimationComponent>(entity);
    playback.animation = &animation;
    playback.frameIndex = 0;
    playback.nextFrameTime = time + static_cast<double>(frameLength(animation, 0, playback.speed));
    playback.startTime = time;
    playback.loop = loop;
    // Without `play` a playing entity goes on playing, now the new animation.
    if (play) {
        playback.playing = true;
    }
    // E.g. time 5.0 with frame 0 lasting 0.1 s at speed 1 returns 5.1.
    return playback.nextFrameTime;
}

// The sprite is rewritten every step even when no frame changed, so a facing change shows on the
// next step.
void updateAnimations(Registry& registry, double now) {
    for (const Entity entity : registry.view<AnimationComponent, TextureComponent>()) {
        AnimationComponent& playback = registry.get<AnimationComponent>(entity);
        advance(playback, now);
        showFrameFacing(registry, entity, registry.get<TextureComponent>(entity), playback);
    }
}

void showCurrentFrame(Registry& registry, Entity entity) {
    if (!registry.has<AnimationComponent>(entity) || !registry.has<TextureComponent>(entity)) {
        return;
    }
    showFrameFacing(registry, entity, registry.get<TextureComponent>(entity),
                    registry.get<AnimationComponent>(entity));
}

// set.find gives null both for an unloaded set and for an unknown name; either logs the name and
// exits.
const Animation& findAnimationOrExit(const AnimationSet& set, std::string_view name) {
    const Animation* animation = set.find(name);
    if (animation == nullptr) {
        logAnimationNotFound(name);
        exitWithoutTeardown(statusAnimationNotFound);
    }
    return *animation;
}

// Accumulates in float; e.g. two frames of scale 1 and 2 with frameDuration 0.1 give 0.3.
float totalLength(const Animation& animation) {
    float total = 0.0f;
    for (const AnimationFrame& frame : animation.frames) {
        total += frame.durationScale * animation.frameDuration;
    }
    return total;
}

// E.g. a 0.3 s run at speed 2 gives 0.6 s, whatever frame the entity stands on now.
double animationLength(Registry& registry, Entity entity) {
    if (!registry.has<AnimationComponent>(entity)) {
        return 0.0;
    }
    const AnimationComponent& playback = registry.get<AnimationComponent>(entity);
    return static_cast<double>(playback.speed * totalLength(*playback.animation));
}

// Called with the same time that was passed to playAnimation, the timer ends when the last frame's
// time is up.
void waitForAnimation(const StateMachineContext& context) {
    StateMachine::setTimer(context, context.time + animationLength(*context.registry, context.entity));
}

void logAnimationNotFound(std::string_view name) {
    logError("Could not find animation \"{}\"", escapedForLine(name));
}

// Each part looks its name up in its own AnimationSet, so a part whose set lacks the pose's name
// ends the program, while a part without an AnimationComponent is skipped.
void playLayeredAnimation(Registry& registry, const LayeredEntities& entities, LayeredPose pose,
                          double time) {
    const LayeredNames& names = layeredPoses[static_cast<size_t>(pose)];
    playAnimation(registry, entities.body, names.body, true, names.loop, time);
    playAnimation(registry, entities.arm, names.arm, true, names.loop, time);
    playAnimation(registry, entities.shield, names.shield, true, names.loop, time);
    playAnimation(registry, entities.weapon, names.weapon, true, names.loop, time);
}

} // namespace zvz
