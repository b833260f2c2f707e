// Conversations driven as the player drives them: latched presses, then
// steps of the world's interaction, dialogue and quest stages and the
// player's own states. Each script opens a conversation and checks what the
// player reads, hears and gets.
#include "entity-world/random-source.hpp"
#include "talk-world.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace zvz {
namespace {

using test::confirm;
using test::TalkWorld;

// The same key the character paths use to walk away from a conversation.
constexpr GameAction cancel = GameAction::faceDown;

class DialogueFlow : public testing::Test {
  protected:
    // The player stands at x = 0; the character 8 pixels to its right.
    Entity talkTo(NpcKind kind) {
        const Entity npc = world.addCharacter(kind, 8);
        world.steps(2); // settle on the floor, find the target
        world.press(confirm);
        return npc;
    }

    TalkWorld world;
};

// The step is 0.01 s and a letter falls due every 0.05 s. The first press's extra step is
// subtracted to find the opening step.
TEST_F(DialogueFlow, InteractOpensTheStartOptionAndTypesALetterEveryFiftiethOfASecond) {
    const Entity elder = talkTo(NpcKind::elder);
    ASSERT_NE(world.active(), nullptr);
    EXPECT_EQ(world.active()->npc, elder);
    EXPECT_EQ(world.line(), "Hello there, Player.");
    EXPECT_EQ(world.sounds().back(), "select.wav");

    // Letter k shows in the first step at or past 0.05 k seconds after the
    // opening step; the voice on letters 1, 3, 6, 9 ...
    const double opened = world.clock - 0.01; // `press` steps once more after the opening
    std::vector<uint64_t> voicedAt;
    // "Hello there, Player." has 20 letters. The voice plays on letter 1 and then every third
    // letter, up to 18.
    while (world.active()->shownCharacters < world.line().size()) {
        const uint64_t before = world.active()->shownCharacters;
        const size_t voices = world.voices().size();
        world.step();
        const uint64_t shown = world.active()->shownCharacters;
        // A step that shows no new letter must not play a voice either.
        if (shown == before) {
            EXPECT_EQ(world.voices().size(), voices);
            continue;
        }
        // At most one letter per step. The letter shows on the first step at or after its due
        // time, and the step before it must fall before that time.
        EXPECT_EQ(shown, before + 1);
        const double due = opened + 0.05 * static_cast<double>(shown);
        EXPECT_GE(world.clock, due - 1e-9) << "letter " << shown;
        EXPECT_LT(world.clock - 0.01, due + 1e-9) << "letter " << shown;
        if (world.voices().size() != voices) {
            voicedAt.push_back(shown);
        }
    }
    EXPECT_EQ(voicedAt, (std::vector<uint64_t>{1, 3, 6, 9, 12, 15, 18}));
    for (const test::Voice& voice : world.voices()) {
        EXPECT_EQ(voice.sound, "elder-talk.wav");
        EXPECT_GE(voice.pitch, 0.85f);
        EXPECT_LT(voice.pitch, 1.15f);
    }
}

// A confirm while typing (here at 3 letters) only completes the line. The next confirm moves to
// page 1, where typing restarts from 0.
TEST_F(DialogueFlow, ConfirmShowsTheWholeLineThenTurnsThePage) {
    talkTo(NpcKind::elder);
    world.stepUntil([&] { return world.active()->shownCharacters == 3; });
    world.press(confirm);
    EXPECT_EQ(world.shownText(), "Hello there, Player.");
    EXPECT_EQ(world.active()->pageIndex, 0u);
    world.press(confirm);
    EXPECT_EQ(world.active()->pageIndex, 1u);
    EXPECT_EQ(world.line(), "How are things?");
    EXPECT_EQ(world.active()->shownCharacters, 0u);
}

TEST_F(DialogueFlow, CancelOnAnyPageEndsWithoutTheOptionsEffects) {
    // A fresh world per case, so the elder's recorded start option never carries over from the
    // previous case.
    for (const int pagesRead : {0, 1, 2}) {
        SCOPED_TRACE(pagesRead);
        TalkWorld fresh;
        const Entity elder = fresh.addCharacter(NpcKind::elder, 8);
        fresh.steps(2);
        fresh.press(confirm);
        for (int page = 0; page < pagesRead; ++page) {
            fresh.readToEnd();
        }
        fresh.press(cancel);
        EXPECT_TRUE(std::holds_alternative<NoDialogue>(fresh.dialogue()));
        // The start option's `setDialogue` did not run: the elder greets anew.
        EXPECT_EQ(fresh.registry.context<DialogueOptionsStates>().npcOption(NpcKind::elder), std::nullopt);
        EXPECT_EQ(fresh.registry.get<DialogueComponent>(elder).startOption, DialogueOptionKey::elder_start);
    }
}

// The quillkin's start option shows no replies, so the confirm on its last page closes the
// conversation.
TEST_F(DialogueFlow, AStartOptionWithoutShownOptionsEndsOnTheLastConfirmAndRunsItsEffects) {
    talkTo(NpcKind::quillkin);
    world.readToEnd();
    EXPECT_EQ(world.shownText(), "Be careful out there.");
    world.press(confirm);
    EXPECT_TRUE(std::holds_alternative<NoDialogue>(world.dialogue()));
}

// Recording elder_start2 before talking makes the elder open with "Hi.". Its 3 letters are voiced
// on letters 1 and 3, which gives 2 voices.
TEST_F(DialogueFlow, HiIsVoicedOnItsFirstAndThirdLetters) {
    world.registry.context<DialogueOptionsStates>().setNpcOption(NpcKind::elder, DialogueOptionKey::elder_start2);
    talkTo(NpcKind::elder);
    world.revealLine();
    EXPECT_EQ(world.shownText(), "Hi.");
    EXPECT_EQ(world.voices().size(), 2u);
}

struct PaymentCase {
    uint16_t gems;
    uint16_t gemsAfter;
    bool doubleJump;
    std::string_view openLine; // none when the conversation ended
};

class WizardPayment : public testing::TestWithParam<PaymentCase> {};

// With 49 gems the cost fails: nothing is paid and the refusal option opens. With 50 gems the
// count goes to 0, and with 73 it goes to 23. A purchase also hides the offer.
TEST_P(WizardPayment, HereYouGoPaysFiftyGemsOrOpensTheElseOption) {
    const PaymentCase& payment = GetParam();
    TalkWorld world;
    world.registry.context<DialogueOptionsStates>().showOption(DialogueOptionKey::wizard_buy_doubleJump);
    world.addCharacter(NpcKind::wizard, 8);
    world.steps(2);
    world.record().inventory.resources[0].amount = payment.gems;
    world.press(confirm);
    world.readToEnd();
    world.press(confirm); // "Buy Double Jump", the only shown option
    world.readToEnd();
    ASSERT_EQ(world.line(), "If you give me 50 gems,\nI will teach you double jump.");
    world.press(confirm); // "Here you go"

    EXPECT_EQ(world.record().inventory.resources[0].amount, payment.gemsAfter);
    EXPECT_EQ(world.record().upgrades.hasDoubleJump, payment.doubleJump);
    if (payment.openLine.empty()) {
        EXPECT_TRUE(std::holds_alternative<NoDialogue>(world.dialogue()));
    } else {
        ASSERT_NE(world.active(), nullptr);
        EXPECT_EQ(world.line(), payment.openLine);
    }
    EXPECT_EQ(world.registry.context<DialogueOptionsStates>().isShown(DialogueOptionKey::wizard_buy_doubleJump),
              !payment.doubleJump);
}

INSTANTIATE_TEST_SUITE_P(Gems, WizardPayment,
                         testing::Values(PaymentCase{49, 49, false, "You don't have enough gems."},
                                         PaymentCase{50, 0, true, ""}, PaymentCase{73, 23, true, ""}));

// An option of this test's own: one reply whose effect is a sequence that
// ends the conversation first and still runs the rest, in order.
constexpr std::array<std::string_view, 1> orderLines{"In order."};
// The Sequence stores a pointer and a count into this array, which has static storage, so it
// outlives every conversation.
constexpr std::array orderEffects{
    DialogueEffect{DialogueEffect::End{}},
    DialogueEffect{DialogueEffect::GiveItem{items::gems(7)}},
    DialogueEffect{DialogueEffect::TakeItem{items::gems(2)}},
    DialogueEffect{DialogueEffect::ShowOption{DialogueOptionKey::elder_waiting}},
};
constexpr std::array orderResponses{DialogueResponse{
    .text = "Go", .cost = {}, .effect = {DialogueEffect::Sequence{orderEffects.data(), orderEffects.size()}}}};
constexpr DialogueOption orderOption{.title = "Order", .lines = orderLines, .afterLastLine = orderResponses};

TEST_F(DialogueFlow, ASequenceThatEndsTheConversationStillRunsTheRestInOrder) {
    talkTo(NpcKind::elder);
    // Swaps the open conversation's option for this test's option. Its single line means readToEnd
    // returns once the line is typed, and confirm chooses "Go".
    world.active()->option = &orderOption;
    world.readToEnd();
    world.press(confirm);
    EXPECT_TRUE(std::holds_alternative<NoDialogue>(world.dialogue()));
    // Gems start at 0. Adding 7 and taking 2 leaves 5, so both effects ran after End.
    EXPECT_EQ(world.record().inventory.resources[0].amount, 5);
    EXPECT_TRUE(world.registry.context<DialogueOptionsStates>().isShown(DialogueOptionKey::elder_waiting));
}

TEST_F(DialogueFlow, SkippingALineShowsItWholeAndTheCharacterStopsTalking) {
    const Entity elder = talkTo(NpcKind::elder);
    ASSERT_LT(world.active()->shownCharacters, world.line().size());
    // The character plays "Talking" while letters appear and switches to "Idle" as soon as the
    // line is complete.
    EXPECT_EQ(world.registry.get<AnimationComponent>(elder).animation->name, "Talking");
    world.press(confirm);
    EXPECT_EQ(world.shownText(), "Hello there, Player.");
    EXPECT_EQ(world.registry.get<AnimationComponent>(elder).animation->name, "Idle");
}

// The seeded generator makes the pitches repeatable.
TEST_F(DialogueFlow, TheVoicesPitchSpreadsOverItsWholeRange) {
    const Entity elder = world.addCharacter(NpcKind::elder, 8);
    std::seed_seq seed{47u};
    world.registry.context<RandomSource>().random = RandomGenerator(seed);
    ActiveDialogue talk{.nextCharacterAt = 0.0, .npc = elder};
    constexpr uint64_t letters = 900;
    // At time 100 every letter is long overdue, yet each call reveals exactly one. The 900 letters
    // voice letter 1 and then 3, 6, ... 900, which is 1 + 300 = 301 voices.
    for (uint64_t letter = 0; letter < letters; ++letter) {
        updateNpcTalkAnimation(talk, world.registry, elder, letters, 100.0);
    }
    ASSERT_EQ(world.voices().size(), 301u); // letter 1 and every third
    const auto [lowest, highest] = std::ranges::minmax(world.voices(), {}, &test::Voice::pitch);
    EXPECT_GE(lowest.pitch, 0.85f);
    EXPECT_LT(lowest.pitch, 0.87f);
    EXPECT_GT(highest.pitch, 1.13f);
    EXPECT_LT(highest.pitch, 1.15f);
}

// Letter 1 was due at 1.0. The late step at 1.03 reveals it and schedules the next letter for
// 1.05. A step at exactly 1.05 reveals letter 2.
TEST_F(DialogueFlow, ALateStepKeepsTheLettersOnTheirOwnCadence) {
    const Entity elder = world.addCharacter(NpcKind::elder, 8);
    ActiveDialogue talk{.shownCharacters = 0, .nextCharacterAt = 1.0, .npc = elder};
    updateNpcTalkAnimation(talk, world.registry, elder, 10, 1.03);
    EXPECT_EQ(talk.shownCharacters, 1u);
    EXPECT_DOUBLE_EQ(talk.nextCharacterAt, 1.05) << "from the letter's due time, not from the late step";
    updateNpcTalkAnimation(talk, world.registry, elder, 10, 1.05);
    EXPECT_EQ(talk.shownCharacters, 2u);
}

} // namespace
} // namespace zvz
