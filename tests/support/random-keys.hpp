// The random player's hands: a seeded choice, step by step, of which keyboard
// keys are down. A key, once pressed, is held for a random number of steps,
// then let go for a while; each key has its own habit (how often it goes
// down, how long it stays), one set of habits for play and another for the
// pause menu, where the menu keys matter and Space, which goes back, is rarer.
// Every other key of the keyboard goes down now and then too, so a binding
// added later is pressed without this list knowing it.
//
// Pure logic over raylib key codes: whoever owns the keyboard (raylib's key
// state in this process, or the X server's test extension for the real
// binary) applies the changes.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace zvz::test {

struct KeyChange {
    int key = 0; // a raylib key code
    bool down = false;
};

class RandomKeys {
  public:
    explicit RandomKeys(uint64_t seed) : engine_(seed) {}

    // The keys that go down or up before the next step, chosen with the
    // menu's habits when `inMenu`.
    std::vector<KeyChange> step(bool inMenu);
    // Lets go of every held key.
    std::vector<KeyChange> releaseAll();

    bool isDown(int key) const;

    // Every raylib key code the player may press.
    static constexpr int highestKey = 348; // KEY_KB_MENU

  private:
    std::mt19937_64 engine_;
    // Steps left to hold each key; 0 while it is up.
    std::array<uint32_t, highestKey + 1> holding_{};
};

} // namespace zvz::test
