// Callbacks an entity schedules for a later game-clock time. They run in the
// state-machine pass, before the entity's machines, each at most once; an
// entity that is dying or gone has them dropped uncalled. Every entity that
// holds them is visited, with or without a StateMachine: a thrown rock has no
// machine, yet must be able to break.
#pragma once

#include "entity-world/uuid.hpp"
#include "state-machine/state-machine-context.hpp"
#include "state-machine/vector-ordered-map.hpp"

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zvz {

struct TimedFunctionEntry {
    double due = 0.0; // game-clock time at or after which the function runs
    StateFunction function = nullptr;
    bool cancelOnDeath = true;
};

struct TimedFunctions {
    static constexpr std::string_view typeName = "state-machine.TimedFunctions";

    // Keyed by a fresh random Uuid per entry, which identifies the entry only.
    // Removing an entry moves the last one into its place.
    using Entries = VectorOrderedMap<Uuid, TimedFunctionEntry>;
    Entries entries;

    // Schedules `function` for the context's entity at `time + delay`, giving
    // it a TimedFunctions first if need be; returns the entry's key. A stale
    // handle is fatal.
    static Uuid add(const StateMachineContext& context, StateFunction function, double delay);

    // The entity's entries present when the run begins, in map order: a due
    // one is called and then removed; while the entity is dying, those made to
    // be cancelled on death are removed uncalled, due or not. Entries added
    // meanwhile wait for the next run. The entity must have a TimedFunctions.
    static void run(const StateMachineContext& context);
};

// The storage moves its values when it grows; a throwing move would have it
// copy each one instead, every map asking the heap anew.
static_assert(std::is_nothrow_move_constructible_v<TimedFunctions>);

} // namespace zvz
