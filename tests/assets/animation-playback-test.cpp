/*
 * Tests animation playback. The fixture registers one sheet texture and an AnimationSet whose file
 * holds hand-made animations, plus one for each name of the pyssling sheet. Entities get the set
 * and an AnimationComponent through addAnimation, and updateAnimations then runs on a clock
 * advanced in 0.01 steps. stepUntil records the frame shown after each step, and the two search
 * helpers compare the step where a frame first appears with the first step at or after its due
 * time. Death tests check that an unknown name, an unregistered texture or a broken precondition
 * ends the process with a fixed exit code and message.
 */
#include "actor/death.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animation-sheets.hpp"
#include "assets/asset-hooks.hpp"
#include "assets/media-registries.hpp"
#include "state-machine/state-timer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// The fixture registers a texture under this id so addAnimation can resolve the sheet; one death
// test swaps in an id that is not registered.
const Uuid sheetTexture = *Uuid::parse("00000000-0000-4000-8000-000000000001");
// Checked on both the sprite and the playback component, to show that the registered texture is
// the one they use.
constexpr unsigned int sheetTextureGlId = 7;

Animation animation(std::string_view name, std::vector<float> durationScales, float frameDuration) {
    Animation made;
    made.name = std::string(name);
    made.frameDuration = frameDuration;
    made.gridSize = {16, 16};
    for (size_t i = 0; i < durationScales.size(); ++i) {
        made.frames.push_back(
            {.gridPos = {static_cast<float>(i), 0}, .origin = {8, 8}, .durationScale = durationScales[i]});
    }
    return made;
}

// The game clock of a run of world steps, advanced by 0.01 as the frame loop does.
class StepClock {
  public:
    // Adds before returning, so the first step reports 0.01 rather than 0. Targets such as 1.005
    // and 0.305 fall between steps, so the number of steps does not turn on rounding drift in the
    // sum.
    double next() { return now += 0.01; }
    double now = 0.0;
};

class AnimationPlayback : public testing::Test {
  protected:
    AnimationPlayback() {
        // Set as registry context before any animation is added, because addAnimation looks the
        // sheet's texture up there.
        TextureRegistry textures;
        Texture2D sheet{};
        sheet.id = sheetTextureGlId;
        textures.put(sheetTexture, sheet);
        registry.setContext(std::move(textures));

        AnimationFile file;
        file.textureId = sheetTexture;
        // "Walk" has three equal frames and "Scaled" a middle frame twice as long. "Idle" has one
        // frame, "Quick" has frames of 0.004, shorter than one 0.01 step, and "Empty" has none.
        file.animations = {
            animation("Walk", {1, 1, 1}, 0.25f), animation("Scaled", {1, 2, 1}, 0.25f),
            animation("Idle", {1}, 0.1f),        animation("Quick", {1, 1}, 0.004f),
            animation("Empty", {}, 0.1f),
        };
        // A one-frame animation with a sheet offset and spacing, its frame at cell (2, 1) with
        // origin (3, 4); the sprite test checks the source rectangle made from these values.
        Animation sheetGeometry = animation("Sheet", {1}, 0.1f);
        sheetGeometry.offset = {0, 32};
        sheetGeometry.spacing = {1, 1};
        sheetGeometry.frames[0].gridPos = {2, 1};
        sheetGeometry.frames[0].origin = {3, 4};
        file.animations.push_back(sheetGeometry);
        // Gives the layered-pose test every body, arm, shield and weapon name it plays.
        for (const std::string_view name : animationSheet(AnimationSheet::pyssling).names) {
            file.animations.push_back(animation(name, {1}, 0.1f));
        }
        // The file sits behind a shared pointer to const, so copies of the set refer to the same
        // animations.
        set = {.asset = {}, .file = std::make_shared<const AnimationFile>(std::move(file))};
    }

    // The set also goes on the entity as a component, because playAnimation later needs it there.
    // A second addAnimation on the same entity is fatal.
    Entity animated(std::string_view name, bool play, bool loop, double time = 0.0) {
        const Entity entity = registry.create();
        registry.add(entity, set);
        addAnimation(registry, entity, set, name, play, loop, time);
        return entity;
    }
    const AnimationComponent& playback(Entity entity) { return registry.get<AnimationComponent>(entity); }
    const TextureComponent& sprite(Entity entity) { return registry.get<TextureComponent>(entity); }

    // Steps until the clock reaches `until`; the frame index after each step.
    std::vector<std::pair<double, uint64_t>> stepUntil(Entity entity, double until) {
        std::vector<std::pair<double, uint64_t>> frames;
        // Loops while the clock is short of `until`, so the last step may pass it by less than
        // 0.01.
        while (clock.now < until) {
            // Advances the clock first, so the recorded time is the one passed to
            // updateAnimations.
            updateAnimations(registry, clock.next());
            frames.emplace_back(clock.now, playback(entity).frameIndex);
        }
        return frames;
    }

    Registry registry;
    AnimationSet set;
    StepClock clock;
};

// The step at which the frame first changes to `frame` after `after`.
double firstClockShowing(const std::vector<std::pair<double, uint64_t>>& frames, uint64_t frame,
                         double after) {
    // Matches only steps at or after `after`, so an earlier showing of the same frame, such as
    // frame 0 at the start, is skipped; returns -1 when no step matches.
    for (const auto& [now, shown] : frames) {
        if (now >= after && shown == frame) {
            return now;
        }
    }
    return -1;
}

// The first step clock at or past `time`.
double firstStepAtOrAfter(const std::vector<std::pair<double, uint64_t>>& frames, double time) {
    // Returns -1 when the run ends before `time`.
    for (const auto& [now, shown] : frames) {
        if (now >= time) {
            return now;
        }
    }
    return -1;
}

TEST_F(AnimationPlayback, ALoopingAnimationShowsEachFrameFromTheStepItIsDue) {
    const Entity walker = animated("Walk", true, true);
    // Right after adding, the next frame is due one frameDuration after start time 0.
    EXPECT_EQ(playback(walker).nextFrameTime, 0.25);
    EXPECT_EQ(playback(walker).frameIndex, 0u);

    // Runs just past 1.0, so the loop wraps once: frame 1 at 0.25, frame 2 at 0.5, frame 0 at
    // 0.75, frame 1 again at 1.0, and the next due time is 1.25.
    const auto frames = stepUntil(walker, 1.005);
    for (const auto& [due, frame] :
         std::vector<std::pair<double, uint64_t>>{{0.25, 1}, {0.5, 2}, {0.75, 0}}) {
        // Searching from 0.1 before each due time keeps the match to the change made at that due
        // time.
        EXPECT_EQ(firstClockShowing(frames, frame, due - 0.1), firstStepAtOrAfter(frames, due)) << due;
    }
    EXPECT_EQ(playback(walker).frameIndex, 1u);
    EXPECT_EQ(playback(walker).nextFrameTime, 1.25);
    EXPECT_TRUE(playback(walker).playing);
}

TEST_F(AnimationPlayback, ANonLoopingAnimationStopsOnItsLastFrame) {
    const Entity walker = animated("Walk", true, false);
    const auto frames = stepUntil(walker, 1.5);
    // The last frame is due at 0.75; the step that stops playback writes its clock into startTime
    // and leaves nextFrameTime at 0.75.
    const double stoppedAt = firstStepAtOrAfter(frames, 0.75);
    EXPECT_FALSE(playback(walker).playing);
    EXPECT_EQ(playback(walker).frameIndex, 2u);
    EXPECT_EQ(playback(walker).startTime, stoppedAt);
    EXPECT_EQ(playback(walker).nextFrameTime, 0.75);
    // Frame 2 sits in cell (2, 0), so the sprite's left edge is 2 × 16 = 32.
    EXPECT_EQ(sprite(walker).sourceMin.x, 32.0f);
}

TEST_F(AnimationPlayback, FramesLastTheirScaledDurationTimesTheSpeed) {
    const Entity scaled = animated("Scaled", true, true);
    const auto frames = stepUntil(scaled, 1.005);
    // Scales 1, 2, 1 at 0.25 put frame 1 at 0.25, frame 2 at 0.25 + 0.5 = 0.75 and frame 0 at 1.0;
    // the search for frame 0 starts at 0.8 to skip its showing at the start.
    EXPECT_EQ(firstClockShowing(frames, 1, 0.0), firstStepAtOrAfter(frames, 0.25));
    EXPECT_EQ(firstClockShowing(frames, 2, 0.0), firstStepAtOrAfter(frames, 0.75));
    EXPECT_EQ(firstClockShowing(frames, 0, 0.8), firstStepAtOrAfter(frames, 1.0));
    // Once through: 0.25 + 0.5 + 0.25.
    EXPECT_EQ(animationLength(registry, scaled), 1.0);

    // The speed set on the component survives playAnimation and multiplies durations: the call
    // returns 2.0 + 0.25 × 2 = 2.5 as the first due time, frame 1 lasts 0.5 × 2 = 1.0, and a full
    // pass lasts 2.0.
    registry.get<AnimationComponent>(scaled).speed = 2.0f;
    EXPECT_EQ(playAnimation(registry, scaled, "Scaled", true, true, 2.0), 2.5);
    EXPECT_EQ(frameLength(*playback(scaled).animation, 1, 2.0f), 1.0f);
    EXPECT_EQ(animationLength(registry, scaled), 2.0);
}

TEST_F(AnimationPlayback, AFrameShorterThanAStepStillLastsOneStep) {
    const Entity quick = animated("Quick", true, true);
    // Steps at 0.01, 0.02, 0.03 and 0.04; each step advances exactly one frame, even though
    // several 0.004 frames fall due within it.
    const auto frames = stepUntil(quick, 0.035);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_THAT(frames, testing::ElementsAre(testing::Pair(testing::_, 1u), testing::Pair(testing::_, 0u),
                                             testing::Pair(testing::_, 1u), testing::Pair(testing::_, 0u)));
    // The due time falls ever further behind the clock.
    EXPECT_NEAR(playback(quick).nextFrameTime, 0.02, 1e-6);
}

TEST_F(AnimationPlayback, AOneFrameLoopKeepsFrameZeroAndMovesItsDueTimeOn) {
    const Entity idle = animated("Idle", true, true);
    // The frame stays 0 while the due time moves on by 0.1 each time it passes: 0.1, 0.2, 0.3,
    // then 0.4.
    stepUntil(idle, 0.305);
    EXPECT_EQ(playback(idle).frameIndex, 0u);
    EXPECT_NEAR(playback(idle).nextFrameTime, 0.4, 1e-6);
}

TEST_F(AnimationPlayback, TheSpriteIsTheFramesCellOfTheSheet) {
    // Not playing, so the sprite is set by addAnimation itself and stays the same after a step.
    const Entity entity = animated("Sheet", false, true);
    // Right away, before any step.
    for (int step = 0; step < 2; ++step) {
        const TextureComponent& shown = sprite(entity);
        // The corner (36, 50) is offset (0, 32) plus cell (2, 1) at an 18-pixel pitch; the far
        // corner adds the 16-pixel cell, and the origin is the frame's own.
        EXPECT_EQ(shown.sourceMin.x, 36.0f);
        EXPECT_EQ(shown.sourceMin.y, 50.0f);
        EXPECT_EQ(shown.sourceMax.x, 52.0f);
        EXPECT_EQ(shown.sourceMax.y, 66.0f);
        EXPECT_EQ(shown.origin.x, 3.0f);
        EXPECT_EQ(shown.origin.y, 4.0f);
        EXPECT_EQ(shown.sourceTag, 1);
        EXPECT_TRUE(shown.hasSource);
        EXPECT_EQ(shown.texture.id, sheetTextureGlId);
        updateAnimations(registry, clock.next());
    }
    EXPECT_EQ(playback(entity).texture.id, sheetTextureGlId);
    EXPECT_FALSE(playback(entity).playing);
    EXPECT_EQ(playback(entity).speed, 1.0f);
}

TEST_F(AnimationPlayback, TheSpriteIsMirroredExactlyWhenTheEntityFacesRight) {
    const Entity right = animated("Idle", false, true);
    registry.add(right, HorizontalDirection{true});
    const Entity left = animated("Idle", false, true);
    registry.add(left, HorizontalDirection{false});
    const Entity without = animated("Idle", false, true);
    // With no HorizontalDirection, the step clears a flip set by hand.
    registry.get<TextureComponent>(without).flipped = true;

    updateAnimations(registry, clock.next());
    EXPECT_TRUE(sprite(right).flipped);
    EXPECT_FALSE(sprite(left).flipped);
    EXPECT_FALSE(sprite(without).flipped);
}

TEST_F(AnimationPlayback, ShowingTheCurrentFrameRedrawsTheSpriteFacingItsWayWithoutAdvancing) {
    const Entity walker = animated("Walk", true, true);
    registry.add(walker, HorizontalDirection{false});
    stepUntil(walker, 0.3);
    ASSERT_EQ(playback(walker).frameIndex, 1u);
    // Set from outside a step, as a scene change puts back what it carried.
    registry.get<AnimationComponent>(walker).frameIndex = 2;
    registry.get<HorizontalDirection>(walker).facingRight = true;
    // Copied so the due time before the redraw can be compared afterwards.
    const AnimationComponent before = playback(walker);

    // Draws frame 2 with the new facing and leaves the frame index and due time as they were.
    showCurrentFrame(registry, walker);
    EXPECT_EQ(sprite(walker).sourceMin.x, 32.0f) << "the third cell";
    EXPECT_EQ(sprite(walker).sourceMax.x, 48.0f);
    EXPECT_TRUE(sprite(walker).flipped);
    EXPECT_EQ(playback(walker).frameIndex, 2u);
    EXPECT_EQ(playback(walker).nextFrameTime, before.nextFrameTime);
}

TEST_F(AnimationPlayback, PlayingWithoutThePlayFlagKeepsWhetherItPlays) {
    const Entity playing = animated("Walk", true, true);
    const Entity still = animated("Walk", false, true);
    stepUntil(playing, 0.3);
    ASSERT_EQ(playback(playing).frameIndex, 1u);

    // Without the play flag, playAnimation still swaps the animation, resets the frame and start
    // time and returns the first due time, but it leaves `playing` as it was on each entity.
    EXPECT_EQ(playAnimation(registry, playing, "Scaled", false, false, clock.now), clock.now + 0.25);
    EXPECT_EQ(playAnimation(registry, still, "Scaled", false, false, clock.now), clock.now + 0.25);
    for (const Entity entity : {playing, still}) {
        EXPECT_EQ(playback(entity).animation->name, "Scaled");
        EXPECT_EQ(playback(entity).frameIndex, 0u);
        EXPECT_EQ(playback(entity).startTime, clock.now);
        EXPECT_FALSE(playback(entity).loop);
    }
    EXPECT_TRUE(playback(playing).playing);
    EXPECT_FALSE(playback(still).playing);

    stepUntil(playing, clock.now + 0.3);
    EXPECT_EQ(playback(playing).frameIndex, 1u);
    EXPECT_EQ(playback(still).frameIndex, 0u);
}

TEST_F(AnimationPlayback, AnEntityWithoutAnAnimationIsLeftAlone) {
    const Entity plain = registry.create();
    // An entity with no AnimationComponent is skipped: playAnimation returns 0 and adds nothing,
    // and its length reads as 0.
    EXPECT_EQ(playAnimation(registry, plain, "Walk", true, true, 1.0), 0.0);
    EXPECT_FALSE(registry.has<AnimationComponent>(plain));
    EXPECT_EQ(animationLength(registry, plain), 0.0);
}

TEST_F(AnimationPlayback, AnAnimationWithoutFramesIsAStillEmptySprite) {
    const Entity empty = animated("Empty", true, true);
    // With no frames, the first due time is the start time, and stepping never moves the frame;
    // the source rectangle has zero size.
    EXPECT_EQ(playback(empty).nextFrameTime, 0.0);
    stepUntil(empty, 0.5);
    EXPECT_EQ(playback(empty).frameIndex, 0u);
    EXPECT_EQ(sprite(empty).sourceMin.x, sprite(empty).sourceMax.x);
    EXPECT_EQ(sprite(empty).sourceMin.y, sprite(empty).sourceMax.y);
    EXPECT_EQ(animationLength(registry, empty), 0.0);

    const Entity walker = animated("Walk", true, true);
    // Switching a playing entity to the empty animation also holds it on frame 0.
    playAnimation(registry, walker, "Empty", true, true, clock.now);
    stepUntil(walker, clock.now + 0.5);
    EXPECT_EQ(playback(walker).frameIndex, 0u);
}

TEST_F(AnimationPlayback, ALayeredPosePlaysOnBodyArmShieldAndWeapon) {
    const LayeredEntities player{.body = animated("Idle", false, true),
                                 .arm = animated("Idle", false, true),
                                 .shield = animated("Idle", false, true),
                                 .weapon = animated("Idle", false, true)};
    struct Case {
        LayeredPose pose;
        std::array<std::string_view, 4> names;
        bool loop;
    };
    // Attack poses share their arm and shield animations, and only walk and duck loop.
    const std::vector<Case> cases{
        {LayeredPose::walkV3, {"WalkV3", "WalkV3 Arm", "WalkV3 Shield", "WalkV3 Weapon"}, true},
        {LayeredPose::duck, {"Duck", "Duck Arm", "Duck Shield", "Duck Weapon"}, true},
        {LayeredPose::idleV2, {"IdleV2", "IdleV2 Arm", "IdleV2 Shield", "IdleV2 Weapon"}, false},
        {LayeredPose::attackV2_1, {"AttackV2_1", "AttackV2 Arm", "AttackV2 Shield", "SwordV2_1"}, false},
        {LayeredPose::attackV2_2, {"AttackV2_2", "AttackV2 Arm", "AttackV2 Shield", "SwordV2_2"}, false},
        {LayeredPose::chargeAttackChar,
         {"Charge Attack Char", "AttackV2 Arm", "AttackV2 Shield", "Charge Attack"},
         false},
    };
    for (const Case& c : cases) {
        // Every layer starts at the given time and plays, whatever its loop flag.
        playLayeredAnimation(registry, player, c.pose, 3.0);
        const std::array<Entity, 4> layers{player.body, player.arm, player.shield, player.weapon};
        for (size_t i = 0; i < layers.size(); ++i) {
            EXPECT_EQ(playback(layers[i]).animation->name, c.names[i]);
            EXPECT_EQ(playback(layers[i]).loop, c.loop) << c.names[i];
            EXPECT_TRUE(playback(layers[i]).playing);
            EXPECT_EQ(playback(layers[i]).startTime, 3.0);
        }
    }
}

TEST_F(AnimationPlayback, WaitingForAnAnimationSetsTheTimerToItsLength) {
    const Entity scaled = animated("Scaled", true, false);
    // The timer runs from the given time to that time plus the animation's length: 2.0 + 1.0 = 3.0
    // for "Scaled"; an entity without an animation gets a timer ending where it starts.
    waitForAnimation({.registry = &registry, .time = 2.0, .entity = scaled});
    EXPECT_EQ(registry.get<StateTimer>(scaled).start, 2.0);
    EXPECT_EQ(registry.get<StateTimer>(scaled).until, 3.0);

    const Entity plain = registry.create();
    waitForAnimation({.registry = &registry, .time = 2.0, .entity = plain});
    EXPECT_EQ(registry.get<StateTimer>(plain).until, 2.0);
}

TEST_F(AnimationPlayback, DyingPlaysTheDeathAnimationThroughTheRegisteredHooks) {
    // Once both hook calls have run, adding a DeathComponent switches the entity to the death
    // animation named in its settings, played once from the clock value given to connectDeathHook.
    registerAssetHooks(registry);
    double gameClock = 5.0;
    connectDeathHook(registry, gameClock);
    const Entity dying = animated("Idle", false, true);
    registry.add(
        dying, DeathSettingsComponent{
                   .animation = "Walk", .sound = std::nullopt, .destroyWhenDue = true, .freezeBody = false});
    registry.add(dying, DeathComponent{.until = 6.0, .hasTimer = true, .beforeDestroy = nullptr});
    EXPECT_EQ(playback(dying).animation->name, "Walk");
    EXPECT_TRUE(playback(dying).playing);
    EXPECT_FALSE(playback(dying).loop);
    EXPECT_EQ(playback(dying).startTime, 5.0);
}

using AnimationPlaybackDeathTest = AnimationPlayback;

TEST_F(AnimationPlaybackDeathTest, ANameTheSetLacksEndsTheProgram) {
    const Entity idle = animated("Idle", true, true);
    // Name lookup is case-sensitive: "idle" does not match "Idle", and the process exits with code
    // 1 after one error line.
    EXPECT_EXIT(playAnimation(registry, idle, "idle", true, true, 0.0), testing::ExitedWithCode(1),
                "error: Could not find animation \"idle\"\n$");
    const Entity fresh = registry.create();
    EXPECT_EXIT(addAnimation(registry, fresh, set, "Run", true, true, 0.0), testing::ExitedWithCode(1),
                "error: Could not find animation \"Run\"\n$");
}

TEST_F(AnimationPlaybackDeathTest, ASheetWithoutItsTextureEndsTheProgram) {
    AnimationFile file = *set.file;
    file.textureId = *Uuid::parse("00000000-0000-4000-8000-000000000099");
    const AnimationSet elsewhere{.asset = {}, .file = std::make_shared<const AnimationFile>(std::move(file))};
    // An animation file whose texture id is not in the TextureRegistry also exits with code 1,
    // naming that id.
    EXPECT_EXIT(addAnimation(registry, registry.create(), elsewhere, "Idle", true, true, 0.0),
                testing::ExitedWithCode(1),
                "error: Could not find texture with id 00000000-0000-4000-8000-000000000099\n$");
}

TEST_F(AnimationPlaybackDeathTest, BrokenPreconditionsAreFatal) {
    const Entity idle = animated("Idle", true, true);
    // Exit code 3 with a panic marks a broken precondition: a second addAnimation, playing on an
    // entity without a set, or playing on a destroyed entity.
    EXPECT_EXIT(addAnimation(registry, idle, set, "Idle", true, true, 0.0), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
    const Entity withoutSet = registry.create();
    registry.add(withoutSet, AnimationComponent{});
    EXPECT_EXIT(playAnimation(registry, withoutSet, "Idle", true, true, 0.0), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
    registry.destroy(idle);
    EXPECT_EXIT(playAnimation(registry, idle, "Idle", true, true, 0.0), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
