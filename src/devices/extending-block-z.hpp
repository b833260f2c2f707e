// The extending block: a one-tile block that moves between the play layer and
// the background. Extended it stands in the play layer and is solid;
// retracted it is drawn two layers further back and nothing collides with it;
// it is solid during both movements. It follows the level of its signal input,
// a press counting as on, with `initialState` inverting the sense: without it
// an on level extends the block, with it an off level does. Saved while an on
// level stands it; a reload stands it as its entry says, holding the level
// that gives that state.
#pragma once

#include "devices/device-states.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <string_view>

namespace zvz {

struct ExtendingBlockZ {
    static constexpr std::string_view typeName = "devices.extending-block-z.ExtendingBlockZ";

    bool initialState = false; // true: extended while the level is off
    uint32_t baseLayer = 0;    // the draw layer it was made on
    // Rewritten by every state entry from the level: the off bit XOR initialState.
    ExtendingBlockZState state = ExtendingBlockZState::retracted;

    // The draw layer of the retracted block; a base below 2 has none further
    // back in the unsigned layer index and is clamped to the backmost, 0.
    uint32_t retractedLayer() const { return baseLayer < 2 ? 0 : baseLayer - 2; }
    // The state a level stands it in: an on (or press) level extends it and
    // an off level retracts it, `initialState` swapping the two. Read
    // backwards, `state == stateAtLevel(true)` says which level it stands at.
    ExtendingBlockZState stateAtLevel(bool on) const {
        return on != initialState ? ExtendingBlockZState::extended : ExtendingBlockZState::retracted;
    }
    // Whether a save keeps its state: the block last entered a state under
    // an on or press level.
    bool isKeptInSave() const { return isKeptInSave(state); }
    bool isKeptInSave(ExtendingBlockZState kept) const { return kept == stateAtLevel(true); }

    // Enters the state its level gives, without the movement; also its restore.
    // A signal sent to it earlier in the same step counts from the next step.
    static void init(const StateMachineContext& context);
    // Enters the state its level gives now, without the movement, whenever
    // that level was written: how a block driven at scene entry stands.
    static void enterByLevel(const StateMachineContext& context);
    // A saved state, shown at once at the level that gives it; or, when the
    // saved state was a pulse's and the pulse counts as over, at the off
    // level its end leaves.
    static void restore(const StateMachineContext& context, ExtendingBlockZState saved, bool pulseEnded);
    // Stands at once where an on (off) level puts it, that level held
    // without an edge.
    static void standAtLevel(const StateMachineContext& context, bool on);
    // Moves on towards where an on (off) level puts it, that level held
    // without an edge, the movement ending at `until`: a block saved in its
    // movement in a network that never runs quiet.
    static void resumeMovement(const StateMachineContext& context, bool on, double until);
    // Stands at once where `standing` says, its state and level those an on
    // (off) level gives: a block saved at rest where the movement that ended
    // carried it, against the level it entered that rest under.
    static void standApart(const StateMachineContext& context, ExtendingBlockZState standing, bool on);
    // The look and depth of a retracted block, its body untouched: part of
    // entering the retracted state, and how an undriven block shows from the
    // moment it is made, before its first step.
    static void showRetracted(const StateMachineContext& context);
    static void retractedState(const StateMachineContext& context);
    static void extendedState(const StateMachineContext& context);
    static void extendingState(const StateMachineContext& context);
    static void retractingState(const StateMachineContext& context);
    static void enterRetracted(const StateMachineContext& context);
    static void enterExtended(const StateMachineContext& context);
    static void enterExtending(const StateMachineContext& context);
    static void enterRetracting(const StateMachineContext& context);
};

} // namespace zvz
