// The state-machine module owns the behaviour machinery of the entity world:
// named state machines and their transition protocol, the once-per-step pass
// over them, state timers, timed functions, deferred actions, delayed calls
// and the mark of a dying entity. It may use platform and entity-world only;
// the records every actor shares (health, death, hits, signals, the service
// hooks of the modules above) are the actor module's.
//
// An entity that behaves has a `StateMachine`: machines by name, in the order
// they were first set ("default", "mist", "charge" for the player), each
// holding the update function of its current state, the exit function of
// that state if any, and an enabled flag.
#pragma once

#include "state-machine/state-machine-context.hpp"
#include "state-machine/vector-ordered-map.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zvz {

struct StateMachineInternal {
    StateFunction update = nullptr; // never empty once set
    StateFunction exit = nullptr;
    bool enabled = true;
};

// A target of a transition: what runs on entering it, its update, and what
// runs on leaving it.
struct State {
    StateFunction enter = nullptr;
    StateFunction update = nullptr;
    StateFunction exit = nullptr;
};

struct StateMachine {
    static constexpr std::string_view typeName = "state-machine.StateMachine";

    // Names are static texts, held by reference, never copied. No operation
    // removes a single machine: they go with the component. Adding a machine
    // may move the others: every caller that calls out (transition, the pass)
    // finds its machine again by name or position afterwards, and nothing
    // keeps one across an add.
    using Machines = VectorOrderedMap<std::string_view, StateMachineInternal>;
    Machines machines;

    // The machine `name` of the context's entity, or null when the entity has
    // no StateMachine or no such machine. Good until the next add or removal
    // of a StateMachine or a machine.
    static StateMachineInternal* get(const StateMachineContext& context, std::string_view name);

    // Changes machine `name` to `target`: the current exit function is taken
    // out of the machine and then called (so no pass nested inside it can
    // call it again), then the target's enter function runs while the machine
    // still holds the old update and no exit, then the target's update and
    // exit are stored; `enabled` stays. Nothing happens when the entity has no
    // StateMachine; a missing machine is fatal with `internalNotFound`.
    // A state module stores the target's own arguments before calling this.
    static void transition(const StateMachineContext& context, std::string_view name, const State& target);

    // Puts the context entity's StateTimer {time, until}: a new one runs the
    // construction listeners, one set over a running one the update
    // listeners. A stale handle is fatal.
    static void setTimer(const StateMachineContext& context, double until);
    // True when the entity has no StateTimer or the context's time has reached
    // its `until`. A stale handle is fatal.
    static bool timerDone(const StateMachineContext& context);

    // "state machine internal not found for key: <name>"
    static std::string internalNotFound(std::string_view name);
};

// The storage moves its values when it grows; a throwing move would have it
// copy each one instead, every map asking the heap anew.
static_assert(std::is_nothrow_move_constructible_v<StateMachine>);

// Gives the context's entity the machine "default" (or `name`) in `update`,
// with no exit and enabled: a new machine goes last, an existing one is
// overwritten in its place without calling its exit. No enter function runs.
// `name` is static text, held by reference. A stale handle is fatal.
void setDefaultState(const StateMachineContext& context, StateFunction update);
void setState(const StateMachineContext& context, std::string_view name, StateFunction update);

// The update of final states: does nothing.
void noopState(const StateMachineContext& context);

// Frees the entity's machines and removes its StateMachine, calling no exit
// function; nothing when it has none.
void deinitStateMachine(Registry& registry, Entity entity);

// The pass, once per world step. Every entity holding timed functions but no
// machine has them run first; then every entity that had a StateMachine when
// the pass began, in the storage's order, runs its due timed functions and
// then the update of each of its machines, in order, re-reading the machine
// count after each call (a machine added during the entity's turn runs in
// that turn). Entities destroyed before their turn are skipped; entities that
// got a machine during the pass wait for the next one. Last, the deferred
// actions run. A state, enter or exit function may start a complete nested
// pass (with its own list and its own drain); the outer pass then goes on.
void updateStateMachines(Registry& registry, double time);

// Walks the machines of one StateMachine: all of them in insertion order, or
// only the one named. Good while no StateMachine or machine is added or removed.
class StateMachineInternalIterator {
  public:
    static StateMachineInternalIterator all(StateMachine& stateMachine);
    static StateMachineInternalIterator named(StateMachine& stateMachine, std::string_view name);

    // The next machine, or null once the walk is over (and from then on).
    StateMachineInternal* next();

  private:
    enum class Kind : uint8_t { all, named };

    StateMachineInternalIterator(StateMachine& walked, Kind walkKind, std::string_view walkName)
        : stateMachine(&walked), kind(walkKind), name(walkName) {}

    StateMachine* stateMachine;
    Kind kind;
    std::string_view name;
    size_t position = 0;
    bool finished = false;
};

} // namespace zvz
