#include "support/random-keys.hpp"

#include <raylib.h>
#include <span>

namespace zvz::test {
namespace {

// How a key is played: the chance per step, in thousandths, that it goes
// down while it is up, and how many steps it is then held.
struct KeyHabit {
    int key;
    uint32_t chancePerMille;
    uint32_t shortestHold;
    uint32_t longestHold;
};

// Walking and fighting: mostly on the move to the east, where the exits
// lead on; jumps short and long; the attack held long enough to charge now
// and then; the pause menu opened every few seconds.
constexpr KeyHabit playHabits[] = {
    {KEY_D, 40, 10, 300},           // east
    {KEY_A, 30, 10, 250},           // west
    {KEY_SPACE, 25, 1, 45},         // jump
    {KEY_W, 10, 1, 120},            // climb, doors
    {KEY_S, 8, 1, 80},              // duck, climb down
    {KEY_LEFT_CONTROL, 25, 1, 150}, // attack, charge
    {KEY_E, 15, 1, 8},              // talk, press, open, the lens
    {KEY_R, 8, 1, 8},               // item, fireball
    {KEY_LEFT_SHIFT, 4, 1, 150},    // mist
    {KEY_PAGE_UP, 2, 1, 10},        // mist too
    {KEY_PAGE_DOWN, 1, 1, 5},       // next tab
    {KEY_RIGHT_SHIFT, 1, 1, 5},     // next tab
    {KEY_F, 2, 1, 5},               // pause menu
    {KEY_C, 1, 1, 5},               // body outlines
    {KEY_G, 1, 1, 5},
};

// In the pause menu: tabs back and forth, the directions, confirming; going
// back (Space) and closing (F) rarely enough that a tab gets used.
constexpr KeyHabit menuHabits[] = {
    {KEY_PAGE_UP, 15, 1, 4},    // previous tab
    {KEY_PAGE_DOWN, 10, 1, 4},  // next tab
    {KEY_RIGHT_SHIFT, 5, 1, 4}, // next tab
    {KEY_W, 25, 1, 6},          // up
    {KEY_S, 25, 1, 6},          // down
    {KEY_A, 15, 1, 6},          // left
    {KEY_D, 15, 1, 6},          // right
    {KEY_E, 15, 1, 4},          // confirm
    {KEY_SPACE, 5, 1, 4},       // back
    {KEY_F, 4, 1, 4},           // close
};

// Any other key, now and then: letters, digits and the keys a keyboard has
// around them. The X side of the real-key run knows each of these.
constexpr uint32_t strayChancePerMille = 2;
constexpr uint32_t longestStrayHold = 20;
constexpr int strayNamedKeys[] = {
    KEY_SPACE,     KEY_ESCAPE,     KEY_ENTER,       KEY_TAB,          KEY_BACKSPACE,     KEY_PAGE_UP,
    KEY_PAGE_DOWN, KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT, KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL, KEY_LEFT_ALT,
    KEY_RIGHT,     KEY_LEFT,       KEY_DOWN,        KEY_UP,           KEY_HOME,          KEY_END,
    KEY_F1,        KEY_F2,         KEY_F3,          KEY_F4,
};
constexpr int letterCount = KEY_Z - KEY_A + 1;
constexpr int digitCount = KEY_NINE - KEY_ZERO + 1;
constexpr int strayKeyCount = letterCount + digitCount + static_cast<int>(std::size(strayNamedKeys));

int strayKey(int choice) {
    if (choice < letterCount) {
        return KEY_A + choice;
    }
    if (choice < letterCount + digitCount) {
        return KEY_ZERO + (choice - letterCount);
    }
    return strayNamedKeys[choice - letterCount - digitCount];
}

} // namespace

std::vector<KeyChange> RandomKeys::step(bool inMenu) {
    std::vector<KeyChange> changes;
    // Held keys count down; one whose time is up goes up.
    for (int key = 0; key <= highestKey; ++key) {
        uint32_t& left = holding_[static_cast<size_t>(key)];
        if (left > 0 && --left == 0) {
            changes.push_back({key, false});
        }
    }
    std::uniform_int_distribution<uint32_t> perMille(0, 999);
    const auto press = [&](int key, uint32_t shortest, uint32_t longest) {
        uint32_t& left = holding_[static_cast<size_t>(key)];
        if (left > 0) {
            return;
        }
        left = std::uniform_int_distribution<uint32_t>(shortest, longest)(engine_);
        changes.push_back({key, true});
    };
    const std::span<const KeyHabit> habits =
        inMenu ? std::span<const KeyHabit>(menuHabits) : std::span<const KeyHabit>(playHabits);
    for (const KeyHabit& habit : habits) {
        if (perMille(engine_) < habit.chancePerMille) {
            press(habit.key, habit.shortestHold, habit.longestHold);
        }
    }
    if (perMille(engine_) < strayChancePerMille) {
        const int key = strayKey(std::uniform_int_distribution<int>(0, strayKeyCount - 1)(engine_));
        press(key, 1, longestStrayHold);
    }
    return changes;
}

std::vector<KeyChange> RandomKeys::releaseAll() {
    std::vector<KeyChange> changes;
    for (int key = 0; key <= highestKey; ++key) {
        if (holding_[static_cast<size_t>(key)] > 0) {
            holding_[static_cast<size_t>(key)] = 0;
            changes.push_back({key, false});
        }
    }
    return changes;
}

bool RandomKeys::isDown(int key) const {
    return key >= 0 && key <= highestKey && holding_[static_cast<size_t>(key)] > 0;
}

} // namespace zvz::test
