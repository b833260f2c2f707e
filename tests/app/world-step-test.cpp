#include "actor/death.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/offset.hpp"
#include "app/input.hpp"
#include "assets/animation-playback.hpp"
#include "assets/sprite.hpp"
#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-option.hpp"
#include "dialogues/npc.hpp"
#include "entity-world/frame-counter.hpp"
#include "entity-world/input-state.hpp"
#include "game/game.hpp"
#include "player/player-component.hpp"
#include "support/stepped-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// A game with its context records, a physics world and a stand-in player
// out of the way of everything (the camera follows it), stepped as the frame
// loop steps it.
class WorldStep : public testing::Test, protected test::SteppedWorld {
  protected:
    WorldStep() {
        addStandInPlayer({-200, -100});
        set = test::sheetAnimations(registry, {{"Idle", 2}, {"Spawn", 3}, {"Talking", 2}}, 0.05f);
    }

    Entity animated(std::string_view name, bool loop) {
        const Entity entity = registry.create();
        registry.add(entity, set);
        addAnimation(registry, entity, set, name, true, loop, game.fixedClock);
        return entity;
    }
    // A character standing at `x`, facing left, showing "Idle".
    Entity character(NpcKind kind, float x) {
        const Entity entity = addStillBody({x, -100});
        registry.add(entity, set);
        addAnimation(registry, entity, set, "Idle", true, true, game.fixedClock);
        registry.add(entity, HorizontalDirection{false});
        registry.add(entity, NpcDefinition::of(kind));
        registry.add(entity, Npc{.kind = kind, .isTalking = false, .animationChanged = true});
        const NpcDefinition& definition = NpcDefinition::of(kind);
        registry.add(entity, DialogueComponent{.talkSound = definition.talkSound,
                                               .options = definition.options,
                                               .startOption = definition.startOption});
        return entity;
    }
    // A line already typed out, which the dialogue stage leaves as it is
    // while nothing is pressed.
    void talkTo(Entity npc) {
        const DialogueOption& option = DialogueOption::row(DialogueOptionKey::quillkin_start);
        registry.get<PlayerComponent>(game.player).dialogue =
            ActiveDialogue{.option = &option, .shownCharacters = option.lines[0].size(), .npc = npc};
    }
    std::string_view animationOf(Entity entity) {
        return registry.get<AnimationComponent>(entity).animation->name;
    }
    uint64_t frameCounter() { return registry.context<FrameCounter>().value; }
    InputState& input() { return registry.context<InputState>(); }

    AnimationSet set;
};

TEST_F(WorldStep, AnOffsetEntityFollowsItsParentAndStaysWhenTheParentIsGone) {
    const Entity parent = addStillBody({10, 20});
    const Entity follower = addStillBody({0, 0});
    registry.add(follower, Offset{.offset = {4, -6}, .parent = parent});
    step();
    EXPECT_EQ(positionOf(follower).x, 14);
    EXPECT_EQ(positionOf(follower).y, 14);

    *registry.get<RigidBody>(parent).positionX = 50;
    step();
    EXPECT_EQ(positionOf(follower).x, 54);

    destroyEntity(registry, parent);
    step();
    EXPECT_EQ(positionOf(follower).x, 54);
    EXPECT_EQ(positionOf(follower).y, 14);

    // A parent without a body holds it still as well.
    registry.get<Offset>(follower).parent = registry.create();
    step();
    EXPECT_EQ(positionOf(follower).x, 54);
}

TEST_F(WorldStep, TheCharacterTalkedToTurnsToThePlayerAndSwitchesToTalkingAndBackOnce) {
    // The player stands at x = -200.
    const Entity elder = character(NpcKind::elder, -250);
    const Entity wizard = character(NpcKind::wizard, -150); // keeps its facing
    const Entity bystander = character(NpcKind::quillkin, -300);
    step();
    EXPECT_FALSE(registry.get<Npc>(elder).animationChanged);

    talkTo(elder);
    step();
    EXPECT_TRUE(registry.get<HorizontalDirection>(elder).facingRight);
    EXPECT_TRUE(registry.get<Npc>(elder).isTalking);
    EXPECT_TRUE(registry.get<Npc>(elder).animationChanged);
    EXPECT_EQ(animationOf(elder), "Talking");
    const double talkingSince = registry.get<AnimationComponent>(elder).startTime;
    EXPECT_EQ(talkingSince, game.fixedClock);
    EXPECT_EQ(animationOf(bystander), "Idle");
    EXPECT_FALSE(registry.get<Npc>(bystander).isTalking);

    // Every step it turns again; the animation is not restarted.
    *registry.get<RigidBody>(game.player).positionX = -260;
    step();
    EXPECT_FALSE(registry.get<HorizontalDirection>(elder).facingRight);
    EXPECT_FALSE(registry.get<Npc>(elder).animationChanged);
    EXPECT_EQ(registry.get<AnimationComponent>(elder).startTime, talkingSince);

    // The dialogue closes: "Idle" once, the playing flag left as it was.
    registry.get<AnimationComponent>(elder).playing = false;
    registry.get<PlayerComponent>(game.player).dialogue = NoDialogue{};
    step();
    EXPECT_EQ(animationOf(elder), "Idle");
    EXPECT_FALSE(registry.get<Npc>(elder).isTalking);
    EXPECT_TRUE(registry.get<Npc>(elder).animationChanged);
    EXPECT_FALSE(registry.get<AnimationComponent>(elder).playing);
    const double idleSince = registry.get<AnimationComponent>(elder).startTime;
    step();
    EXPECT_EQ(registry.get<AnimationComponent>(elder).startTime, idleSince);

    // A character that keeps its facing talks without turning, in the option menu too.
    registry.get<PlayerComponent>(game.player).dialogue = ChooseOption{.selectedIndex = 0, .npc = wizard};
    step();
    EXPECT_FALSE(registry.get<HorizontalDirection>(wizard).facingRight);
    EXPECT_EQ(animationOf(wizard), "Talking");
}

TEST_F(WorldStep, ACompleteStepCountsItselfAndClearsTheLatchedInput) {
    input().pressed[static_cast<size_t>(GameAction::faceDown)] = true;
    step();
    EXPECT_EQ(frameCounter(), 1u);
    EXPECT_FALSE(Input::isPressed(input(), GameAction::faceDown));
    step();
    EXPECT_EQ(frameCounter(), 2u);
}

TEST_F(WorldStep, WhenThePlayerIsRemovedTheStepEndsBeforeAnimationsCounterAndInputClearing) {
    const Entity walker = animated("Idle", true);
    input().pressed[static_cast<size_t>(GameAction::faceDown)] = true;
    registry.add(game.player, DeathComponent{.until = 0.0, .hasTimer = true, .beforeDestroy = nullptr});
    // Long past the first frame's end: a complete step would advance it.
    game.fixedClock = 1.0;
    step();

    EXPECT_FALSE(registry.valid(game.player));
    EXPECT_EQ(registry.get<AnimationComponent>(walker).frameIndex, 0u);
    EXPECT_EQ(frameCounter(), 0u);
    EXPECT_TRUE(Input::isPressed(input(), GameAction::faceDown));
}

TEST_F(WorldStep, TheStartUpStepOfLengthZeroRunsEverySystemOnce) {
    const Entity parent = addStillBody({10, 20});
    const Entity follower = addStillBody({0, 0});
    registry.add(follower, Offset{.offset = {1, 1}, .parent = parent});
    game.update(0.0f);
    EXPECT_EQ(positionOf(follower).x, 11);
    EXPECT_EQ(frameCounter(), 1u);
    EXPECT_EQ(game.fixedClock, 0.0);
}

// Invincibility is looked at before damage is applied: damage pending on an
// invincible entity is wiped in the same step, and damage pending as its
// invincibility runs out lands.
TEST_F(WorldStep, InvincibilityRunsOutOrWipesPendingDamageBeforeDamageLands) {
    const Entity shielded = addStillBody({100, -100});
    registry.add(shielded, HealthComponent{.health = 3, .maxHealth = 3});
    grantInvincible(registry, shielded, {.until = game.fixedClock + 10.0, .timed = true});
    const Entity exposed = addStillBody({140, -100});
    registry.add(exposed, HealthComponent{.health = 3, .maxHealth = 3});
    grantInvincible(registry, exposed, {.until = game.fixedClock, .timed = true});
    registry.get<HealthComponent>(shielded).pendingDamage = 1;
    registry.get<HealthComponent>(exposed).pendingDamage = 1;

    step();

    EXPECT_EQ(registry.get<HealthComponent>(shielded).health, 3u);
    EXPECT_TRUE(registry.has<Invincible>(shielded));
    EXPECT_EQ(registry.get<HealthComponent>(exposed).health, 2u);
    EXPECT_FALSE(registry.has<Invincible>(exposed));
}

TEST(WorldStepWithoutPlayer, AWorldNoSceneHasEnteredYetIsNotStepped) {
    test::SteppedWorld world;
    world.game.update(0.01f);
    EXPECT_EQ(world.registry.context<FrameCounter>().value, 0u);
}

} // namespace
} // namespace zvz
