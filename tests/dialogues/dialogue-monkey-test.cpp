// Random presses of every menu and dialogue command, random gifts and a
// player that hops from character to character, for a long run with a fixed
// seed: the conversation never leaves its lines or its lists.
#include "talk-world.hpp"

#include <gtest/gtest.h>
#include <random>

namespace zvz {
namespace {

// Confirm, cancel, up, down and faceUp: the keys that menus and conversations react to.
constexpr std::array menuActions{GameAction::faceRight, GameAction::faceDown, GameAction::up, GameAction::down,
                                 GameAction::faceUp};

// An open menu must name a live character. An open conversation must have an option, a page inside
// its lines, no more shown letters than the line holds, and a selection inside a non-empty reply
// list.
void checkInside(test::TalkWorld& world) {
    if (ChooseOption* menu = std::get_if<ChooseOption>(&world.dialogue())) {
        ASSERT_TRUE(world.registry.valid(menu->npc));
        return;
    }
    ActiveDialogue* active = world.active();
    if (active == nullptr) {
        return;
    }
    ASSERT_NE(active->option, nullptr);
    ASSERT_LT(active->pageIndex, active->option->lines.size());
    ASSERT_LE(active->shownCharacters, world.line().size());
    Iterator<std::string_view> replies = dialogueWindowItems(world.registry, *active);
    uint64_t count = 0;
    while (replies.next()) {
        ++count;
    }
    if (count > 0) {
        ASSERT_LT(active->selectedIndex, count);
    }
}

// The characters stand 100 units apart, with the wizard on the player's left.
TEST(DialogueMonkey, AHundredThousandStepsOfRandomInputStayInsideEveryList) {
    test::TalkWorld world;
    const std::array characters{world.addCharacter(NpcKind::elder, 8), world.addCharacter(NpcKind::quillkin, 108),
                                world.addCharacter(NpcKind::crafter, 208), world.addCharacter(NpcKind::wizard, -92)};
    std::mt19937 random(28);
    std::uniform_int_distribution<size_t> pick(0, menuActions.size() - 1);
    for (int step = 0; step < 100000; ++step) {
        // Each case runs on 1 step in 64: moving the player 4 units left of a random character,
        // setting random gem (0 to 79) and ingredient (0 to 2) counts, or marking the boss
        // defeated.
        switch (random() % 64) {
        case 0: {
            const Entity npc = characters[random() % characters.size()];
            const RigidBody& body = world.registry.get<RigidBody>(npc);
            *world.body().positionX = *body.positionX - 4;
            // The position was written directly, so the body's bounds must be recomputed.
            world.body().updateBounds();
            break;
        }
        case 1:
            world.record().inventory.resources[0].amount = static_cast<uint16_t>(random() % 80);
            world.record().inventory.ingredients[random() % 2].amount = static_cast<uint16_t>(random() % 3);
            break;
        case 2:
            world.record().progression.defeatedForestBoss = true;
            break;
        default:
            break;
        }
        // Clears held keys, so a key held below lasts a single step. About one step in three holds
        // one.
        world.live = {};
        if (random() % 3 == 0) {
            world.hold(menuActions[pick(random)]);
        }
        world.step();
        checkInside(world);
        // A fatal failure inside checkInside only returns from it. This check stops the loop and
        // reports the step that failed.
        if (testing::Test::HasFatalFailure()) {
            FAIL() << "at step " << step;
        }
    }
}

} // namespace
} // namespace zvz
