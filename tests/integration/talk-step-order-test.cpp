// Talking and quests in the game's own world step, on a world with a
// stand-in player and one character: a reply's effects and the quest check
// that they satisfy land in the same step, and the character's pose follows
// the conversation in the step that changes it.
#include "actor/notification.hpp"
#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"
#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-flow.hpp"
#include "dialogues/npc-definition.hpp"
#include "dialogues/npc.hpp"
#include "dialogues/talk-voice.hpp"
#include "entity-world/input-state.hpp"
#include "quests/quest-progress.hpp"
#include "quests/quest-states.hpp"
#include "support/stepped-world.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

// A character's reply that accepts the gem quest, as the elder's does.
constexpr std::array<std::string_view, 1> gemRequestLines{"Bring me five gems."};
// One reply, "Yes", with no cost, whose only effect starts the gem-gathering quest.
const std::array<DialogueResponse, 1> acceptGemQuest{DialogueResponse{
    .text = "Yes", .cost = std::nullopt, .effect = {DialogueEffect::StartQuest{QuestKey::gatherGems}}}};
// `ActiveDialogue` keeps a pointer to the option, and the lines and replies are spans over
// namespace-scope arrays, so all of them outlive every test's dialogue.
const DialogueOption gemRequest{.title = std::nullopt,
                                .lines = gemRequestLines,
                                .afterLastLine = std::span<const DialogueResponse>(acceptGemQuest)};

struct TalkStepWorld : test::SteppedWorld {
    TalkStepWorld() {
        addStandInPlayer({100, 100});
        registerTalkHooks(registry);
        registerQuestHooks(registry);
        registry.context<TalkVoice>().play = [](Registry&, std::string_view, float) {};
        AssetHooks assets;
        assets.playAnimation = playAnimation;
        assets.playSound = [](Registry&, std::string_view) {};
        registry.setContext(assets);
        // One shared set that offers the two names the tests check; each character gets its own
        // copy through `registry.add`.
        characterSet = test::sheetAnimations(registry, {{"Idle", 2}, {"Talking", 2}}, 0.1f);
        elder = addCharacter(NpcKind::elder, {60, 100});
    }

    // A character as the scene makes one: its records, a still body, and a
    // set with "Idle" and "Talking".
    Entity addCharacter(NpcKind kind, Vector2 at) {
        // Stores the kind's definition and the animation set before starting "Idle" and adding the
        // character records, so that `addAnimation` finds the set on the entity.
        const NpcDefinition& definition = NpcDefinition::of(kind);
        const Entity npc = addStillBody(at, {16, 32});
        registry.add(npc, definition);
        registry.add(npc, characterSet);
        addAnimation(registry, npc, characterSet, "Idle", true, true, game.fixedClock);
        addCharacterRecords(registry, npc, definition);
        return npc;
    }

    PlayerComponent& record() { return registry.get<PlayerComponent>(game.player); }
    // The talk with `npc` at the end of its last line, replies on screen.
    void showReplies(const DialogueOption& option) { showReplies(option, elder); }
    // Puts the talk on the option's last page with every character of that line shown and reply 0
    // selected, so the next confirm picks "Yes" instead of revealing more text. Requires at least
    // one line, because of `back()`.
    void showReplies(const DialogueOption& option, Entity npc) {
        const std::string_view last = option.lines.back();
        record().dialogue = ActiveDialogue{.option = &option,
                                           .pageIndex = option.lines.size() - 1,
                                           .selectedIndex = 0,
                                           .shownCharacters = last.size(),
                                           .nextCharacterAt = 0.0,
                                           .npc = npc};
    }
    // One step in which `action` was pressed.
    void stepPressing(GameAction action) {
        // Marks the action pressed in the input state and then runs one world step, so the press
        // is handled within that step.
        registry.context<InputState>().pressed[static_cast<size_t>(action)] = true;
        step();
    }
    GameAction confirm() { return registry.context<InputState>().bindings.menuConfirm; }
    GameAction cancel() { return registry.context<InputState>().bindings.menuCancel; }

    // Collects notification kinds in the storage's dense order, which the quest test compares as a
    // sequence: accepted before progress.
    std::vector<NotificationKind> notifications() {
        std::vector<NotificationKind> kinds;
        TypedStorage<Notification>& storage = registry.storageFor<Notification>();
        for (const Entity entity : storage.set().dense()) {
            kinds.push_back(storage.valueOf(entity).kind);
        }
        return kinds;
    }

    AnimationSet characterSet;
    Entity elder;
};

TEST(TalkStepOrder, AReplyThatAcceptsAQuestWhoseConditionHoldsProgressesItInTheSameStep) {
    TalkStepWorld world;
    // Holds five of the first resource, which the gem quest's first condition counts, according to
    // the expectation message below.
    world.record().inventory.resources[0].amount = 5;
    world.showReplies(gemRequest);
    // A step with no input must leave the talk open; nothing closes it on its own.
    world.step();
    ASSERT_NE(std::get_if<ActiveDialogue>(&world.record().dialogue), nullptr);

    // Confirming "Yes" ends the talk and starts the quest, and the quest check in that same step
    // already moves it to step index 1.
    world.stepPressing(world.confirm());
    EXPECT_TRUE(std::holds_alternative<NoDialogue>(world.record().dialogue));
    const QuestState* quest = world.registry.context<QuestStates>().quests.find(QuestKey::gatherGems);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->progress.currentStepIndex, 1u) << "the five gems held count in the step of the reply";
    EXPECT_EQ(world.notifications(), (std::vector<NotificationKind>{NotificationKind::questAccepted,
                                                                    NotificationKind::questProgress}));
}

// The elder shows "Talking" and is flagged as talking while the dialogue lasts; cancelling ends
// both in the same step, back to "Idle".
TEST(TalkStepOrder, TheCharacterTalksWhileTheConversationLastsAndIdlesInTheStepItEnds) {
    TalkStepWorld world;
    world.showReplies(gemRequest);
    world.step();
    EXPECT_TRUE(world.registry.get<Npc>(world.elder).isTalking);
    EXPECT_EQ(world.registry.get<AnimationComponent>(world.elder).animation->name, "Talking");

    world.stepPressing(world.cancel());
    EXPECT_TRUE(std::holds_alternative<NoDialogue>(world.record().dialogue));
    EXPECT_FALSE(world.registry.get<Npc>(world.elder).isTalking);
    EXPECT_EQ(world.registry.get<AnimationComponent>(world.elder).animation->name, "Idle");
}

// One facing case: the character's kind, its x position against the player's x 100, and whether it
// should end up facing right.
struct TurningCase {
    const char* name;
    NpcKind kind;
    float characterX; // the stand-in player stands at x 100
    bool facesRight;
};

class CharacterTurning : public testing::TestWithParam<TurningCase> {};

// Adds a second character beside the elder and talks to it; only that character turns and
// animates, while the elder stays idle.
TEST_P(CharacterTurning, TheCharacterTalkedToFacesThePlayerUnlessItKeepsItsFacing) {
    const TurningCase& turning = GetParam();
    TalkStepWorld world;
    const Entity character = world.addCharacter(turning.kind, {turning.characterX, 100});
    world.showReplies(gemRequest, character);
    world.step();
    EXPECT_EQ(world.registry.get<HorizontalDirection>(character).facingRight, turning.facesRight);
    EXPECT_EQ(world.registry.get<AnimationComponent>(character).animation->name, "Talking");
    EXPECT_FALSE(world.registry.get<Npc>(world.elder).isTalking) << "only the one talked to";
}

// The crafter keeps facing left, wherever the player stands.
INSTANTIATE_TEST_SUITE_P(Sides, CharacterTurning,
                         testing::Values(TurningCase{"ElderLeftOfThePlayer", NpcKind::elder, 40, true},
                                         TurningCase{"ElderRightOfThePlayer", NpcKind::elder, 160, false},
                                         TurningCase{"ElderLevelWithThePlayer", NpcKind::elder, 100, true},
                                         TurningCase{"CrafterLeftOfThePlayer", NpcKind::crafter, 40, false}),
                         [](const testing::TestParamInfo<TurningCase>& named) {
                             // Each case's `name` becomes the test name's suffix, so names must be
                             // distinct identifiers: at x 40 the elder faces right, at 160 it
                             // faces left, level at 100 it faces right, and the crafter at 40
                             // still faces left.
                             return std::string(named.param.name);
                         });

} // namespace
} // namespace zvz
