// A scripted player's hands on a game started in this process: the actions
// it holds are latched into the game's InputState before every world step,
// the way the shell's sampling latches the keys it finds down, and the
// game's own world step runs on them. Nothing else of the game is touched:
// no key event, no window, no health or state set by hand. A test reads the
// world to decide what to hold next, as a player reads the screen.
//
// The world step ends by settling the input on the keys the shell finds down
// (none: nothing presses a key here); the hands then mark what they still
// hold as down again, so a held action stays held across steps and only a
// new hold is a new press, as with a real key.
#pragma once

#include "entity-world/frame-time.hpp"
#include "entity-world/input-state.hpp"
#include "game/game.hpp"

#include <cstddef>
#include <functional>

namespace zvz::test {

class ScriptedPlayer {
  public:
    explicit ScriptedPlayer(Game& game) : game_(game) {}

    void hold(GameAction action) { held_[index(action)] = true; }
    void release(GameAction action) { held_[index(action)] = false; }
    void releaseAll() { held_.fill(false); }
    bool holds(GameAction action) const { return held_[index(action)]; }
    // Held one step, let go the next: called every step, a new press every
    // other step.
    void mash(GameAction action) { held_[index(action)] = !held_[index(action)]; }

    // One frame of exactly one world step, as the frame loop runs it: a
    // player who died comes back first (the pre-update's respawn), then the
    // held actions are latched and the world steps.
    void step() {
        frameStart_ += fixedStepLength;
        game_.frameStartTime = frameStart_;
        game_.registry.context<FrameTime>() = {.start = frameStart_, .duration = frameLength};
        game_.realClock += frameLength;
        if (!game_.registry.valid(game_.player)) {
            game_.preUpdate();
        } else {
            game_.frameArena.reset();
        }
        InputState& input = game_.registry.context<InputState>();
        Input::latch(input, held_);
        game_.fixedClock += fixedStepLength;
        game_.update(frameLength);
        for (std::size_t action = 0; action < gameActionCount; ++action) {
            input.down[action] = input.down[action] || held_[action];
        }
        if (watch) {
            watch();
        }
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    }
    // Steps until `done` holds after a step, at most `budget` steps.
    template <class Done> bool stepsUntil(Done done, int budget) {
        for (int i = 0; i < budget; ++i) {
            step();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    // Held for one step, then let go for one: a press the game sees once.
    void tap(GameAction action) {
        hold(action);
        step();
        release(action);
        step();
    }

    // Called after every step, for a test that checks the world at each one.
    std::function<void()> watch;

  private:
    static constexpr float frameLength = static_cast<float>(fixedStepLength);
    static std::size_t index(GameAction action) { return static_cast<std::size_t>(action); }

    Game& game_;
    ActionFlags held_{};
    double frameStart_ = 0.0;
};

} // namespace zvz::test
