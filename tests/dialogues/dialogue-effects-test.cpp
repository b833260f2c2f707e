// Each effect kind against the player's record and health and the option
// states, and whether it leaves the conversation.
#include "actor/health.hpp"
#include "dialogues/dialogue-effects.hpp"
#include "support/captured-log.hpp"
#include "talk-world.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::TalkWorld;
using Effect = DialogueEffect;

// Holds the amount and category to remove, the slot amount before and after, and whether the
// shortfall error is expected in the log.
struct TakeCase {
    ItemAmount take;
    uint16_t before;
    uint16_t after;
    bool logged;
};

class TakeItem : public testing::TestWithParam<TakeCase> {};

// The slot is picked by the item's category. Taking 10 gems from 7 empties the slot and logs the
// error. Taking 5 from 5 is exact, so nothing is logged. Taking 1 raspberry from 0 logs. Taking 1
// blueberry from 4 leaves 3.
TEST_P(TakeItem, TakesWhatIsThereAndEmptiesTheSlotWhenShort) {
    const TakeCase& take = GetParam();
    TalkWorld world;
    ItemSlot& slot = *world.record().inventory.slot(take.take);
    slot.amount = take.before;
    // capturedLog runs the lambda and returns everything it logged.
    const std::string log = test::capturedLog(
        [&] { runDialogueEffect(world.registry, Effect{Effect::TakeItem{take.take}}, world.clock); });
    EXPECT_EQ(slot.amount, take.after);
    EXPECT_EQ(log, take.logged ? "error: player has less gems than what we want to lose\n" : "");
}

INSTANTIATE_TEST_SUITE_P(Slots, TakeItem,
                         testing::Values(TakeCase{items::gems(10), 7, 0, true}, TakeCase{items::gems(5), 5, 0, false},
                                         TakeCase{items::raspberries(1), 0, 0, true},
                                         TakeCase{items::blueberries(1), 4, 3, false}));

// The world starts with 3 potions. Giving one more leaves 3, so the slot is capped, and the potion
// becomes the selected usable. Taking all 3 clears the selection.
TEST(DialogueEffects, GivingAPotionCapsTheSlotAndSelectsThePotion) {
    TalkWorld world;
    Inventory& inventory = world.record().inventory;
    ASSERT_EQ(inventory.usables[0].amount, 3);
    runDialogueEffect(world.registry, Effect{Effect::GiveItem{items::healthPotions(1)}}, world.clock);
    EXPECT_EQ(inventory.usables[0].amount, 3);
    EXPECT_EQ(inventory.selectedUsableItem, UsableItem::healthPotion);
    runDialogueEffect(world.registry, Effect{Effect::TakeItem{items::healthPotions(3)}}, world.clock);
    EXPECT_FALSE(inventory.selectedUsableItem.has_value());
}

// Maximum health goes from 3 to 4 and health is set to that new maximum. Pending damage is left as
// it was.
TEST(DialogueEffects, MoreMaximumHealthHealsToTheNewMaximum) {
    TalkWorld world;
    HealthComponent& health = world.registry.get<HealthComponent>(world.player());
    health.health = 1;
    health.pendingDamage = 2;
    runDialogueEffect(world.registry, Effect{Effect::IncreaseMaxHealth{1}}, world.clock);
    EXPECT_EQ(health.maxHealth, 4u);
    EXPECT_EQ(health.health, 4u);
    EXPECT_EQ(health.pendingDamage, 2u);
}

// The trace prints the variant index of each case. Every case gets a fresh world and an elder
// conversation opened directly through startNpcDialogue, without any key press.
TEST(DialogueEffects, EndingEffectsLeaveTheConversationAndTheOthersKeepIt) {
    struct Case {
        Effect effect;
        bool ends;
    };
    const Case cases[] = {
        {Effect{Effect::End{}}, true},
        {Effect{Effect::UnlockUpgrade{Upgrade::doubleJump}}, true},
        {Effect{Effect::StartQuest{QuestKey::wait10Seconds}}, true},
        {Effect{Effect::AdvanceQuest{QuestKey::wait10Seconds}}, true},
        {Effect{Effect::ShowOption{DialogueOptionKey::elder_waiting}}, false},
        {Effect{Effect::HideOption{DialogueOptionKey::elder_waiting}}, false},
        {Effect{Effect::GiveItem{items::gems(1)}}, false},
        {Effect{Effect::SetDialogue{DialogueOptionKey::elder_start2}}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.effect.payload.index());
        TalkWorld world;
        const Entity elder = world.addCharacter(NpcKind::elder, 8);
        startNpcDialogue(world.registry, elder, world.record(), world.clock);
        runDialogueEffect(world.registry, test.effect, world.clock);
        EXPECT_EQ(std::holds_alternative<NoDialogue>(world.dialogue()), test.ends);
    }
}

// The upgrade flag stays set when the upgrade is already owned.
TEST(DialogueEffects, UnlockingAnOwnedUpgradeKeepsItAndEnds) {
    TalkWorld world;
    world.record().upgrades.hasDoubleJump = true;
    runDialogueEffect(world.registry, Effect{Effect::UnlockUpgrade{Upgrade::doubleJump}}, world.clock);
    EXPECT_TRUE(world.record().upgrades.hasDoubleJump);
}

// The effect writes both the character's DialogueComponent and the per-kind record in
// DialogueOptionsStates.
TEST(DialogueEffects, SetDialogueChangesTheCharactersStartOptionAndItsRecordedOne) {
    TalkWorld world;
    const Entity crafter = world.addCharacter(NpcKind::crafter, 8);
    startNpcDialogue(world.registry, crafter, world.record(), world.clock);
    runDialogueEffect(world.registry, Effect{Effect::SetDialogue{DialogueOptionKey::crafter_start2}}, world.clock);
    EXPECT_EQ(world.registry.get<DialogueComponent>(crafter).startOption, DialogueOptionKey::crafter_start2);
    EXPECT_EQ(world.registry.context<DialogueOptionsStates>().npcOption(NpcKind::crafter),
              DialogueOptionKey::crafter_start2);
}

// Unlike the exact take in the earlier test, a short take empties the slot but leaves the potion
// selected.
TEST(DialogueEffects, TakingMorePotionsThanHeldEmptiesTheSlotAndKeepsTheSelection) {
    TalkWorld world;
    Inventory& inventory = world.record().inventory;
    inventory.usables[0].amount = 1;
    inventory.selectedUsableItem = UsableItem::healthPotion;
    const std::string log = test::capturedLog([&] {
        runDialogueEffect(world.registry, Effect{Effect::TakeItem{items::healthPotions(3)}}, world.clock);
    });
    EXPECT_EQ(log, "error: player has less gems than what we want to lose\n");
    EXPECT_EQ(inventory.usables[0].amount, 0);
    EXPECT_EQ(inventory.selectedUsableItem, UsableItem::healthPotion);
}

} // namespace
} // namespace zvz
