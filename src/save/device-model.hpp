// The current scene's wired devices as the collecting run sees them: one
// node a device, copied from the live world in the order the state machines'
// pass runs them, each with what it holds (its signal record, a toggle's
// state, a timer, a delay device's queue, a relay's lamp) and the nodes it
// signals. Built once for a save or a scene change; the live world is only
// read.
//
// Two structures make the run cost what its signals cost:
// - Networks: devices wired together, either way. Nothing of one network
//   reaches another, so each runs quiet, or does not, on its own.
// - Relay runs: a chain of relays, each the only driver of the next and the
//   only target of the one before, is a line that delays every signal by a
//   step a relay. A scene just entered with a long chain of lit relays sends
//   every relay's first announcement down the rest of the chain; stepping
//   each relay would cost the chain's length squared, a line costs one entry
//   a signal.
// Relays and delay devices wired in a ring forward whatever reaches them for
// ever: the first signal that lands in such a ring marks its network as one
// that never runs quiet, without running it.
#pragma once

#include "actor/device-signal.hpp"
#include "devices/delay-device.hpp"
#include "devices/device-states.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/entity.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zvz {

class Registry;

inline constexpr size_t noNode = std::numeric_limits<size_t>::max();

// What a node does with a signal, as its device's own update does; a device
// in a state the model does not know is inert and keeps its live state.
enum class Model : uint8_t {
    inert,
    door,
    block,
    toggle,
    timedToggle,
    button,
    delay,
    relay,
    wall,
    fog,
    chest,
    cameraArea,
};

// A delay device's queue, oldest first. What has come out is passed over, not
// erased, so that taking the oldest costs the same however long the queue;
// the run ends long before the memory matters. A vector, not the device's
// deque: one that is empty holds no memory, and a scene has far more relays
// than queued signals.
class ModelQueue {
  public:
    template <class Iterator> void assign(Iterator first, Iterator last) {
        entries_.assign(first, last);
        front_ = 0;
    }
    void push_back(const DelayedSignal& signal) { entries_.push_back(signal); }
    void pop_front() { ++front_; }
    bool empty() const { return front_ == entries_.size(); }
    const DelayedSignal& front() const { return entries_[front_]; }
    auto begin() const { return entries_.begin() + static_cast<std::ptrdiff_t>(front_); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<DelayedSignal> entries_;
    size_t front_ = 0;
};

struct ModelNode {
    Entity entity;
    Model model = Model::inert;
    DeviceComponent device;
    std::vector<size_t> targets; // in the device's own order, repeats kept
    size_t network = 0;
    // The first update after entering or settling reads no signal.
    bool readsNothingFirst = false;
    // A relay's first update sends its level: the lamp it starts with.
    bool announces = false;
    // A timed toggle on, a button held down, a wall in its blast: until when.
    bool running = false;
    double until = 0.0;
    double period = 0.0; // a timed toggle's on time, a button's, a wall's blast
    // A block in its movement, until `until`. The end of a movement wins
    // over a level that changes in its step, so a network recorded running
    // keeps when it ends; a quiet one lets the level decide.
    bool moving = false;
    // A block at rest that stands other than its state says: where.
    std::optional<ExtendingBlockZState> standing;
    // A toggle switched on, a relay lit, a delay device repeating on, a
    // camera area enabled.
    bool on = false;
    bool destroyed = false; // a wall or a fog
    // A chest an activation reached in the run: the signal that opened it.
    std::optional<SignalKind> openedBy;
    float delay = 0.0f;
    ModelQueue queue;
    // Whether the door or block reads its level each step, so that the level
    // it ends with is where it stands: one in a state of its own, or one a
    // signal reached in the run.
    bool levelDecides = false;
    bool reached = false;
    // A relay or delay device in a ring of relays and delay devices.
    bool forwardsForever = false;
    // The relay run it is a link of, and its place in it from 1.
    size_t run = noNode;
    size_t position = 0;
};

// A chain of relays run as one line. A signal read by link `position` at
// `step` is read by each later link one step later, and by the target after
// the last link; position `links.size() + 1` is the target itself.
struct RelayRun {
    struct Passing {
        size_t position = 0;
        uint64_t step = 0;
        SignalKind kind = SignalKind::off;
    };

    std::vector<size_t> links;
    size_t target = noNode;
    std::vector<Passing> passing;

    // The step at which the target reads `passing`.
    uint64_t readByTarget(const Passing& signal) const {
        return signal.step + (links.size() + 1 - signal.position);
    }
};

struct DeviceModel {
    // `frame`: the number of the devices' next step; `carriers`, the
    // registry's, which say where a send to an id goes.
    DeviceModel(Registry& registry, uint64_t frame, const FirstCarriers& carriers);

    std::vector<ModelNode> nodes;
    std::vector<RelayRun> runs;
    size_t networkCount = 0;
    uint64_t firstFrame = 0;

    size_t nodeOf(Entity entity) const {
        return entity.index() < nodeByIndex_.size() ? nodeByIndex_[entity.index()] : noNode;
    }

  private:
    void gather(Registry& registry);
    void wire(Registry& registry, const FirstCarriers& carriers);
    void findNetworks();
    void findForwardingRings();
    void findRelayRuns();

    // By entity index: a scene's entities are numbered densely.
    std::vector<size_t> nodeByIndex_;
};

// The edge a node's record holds for a step of the run, when it is one a
// node reads: from `frame` on, and not one its first update passes over.
bool isReadEdge(const ModelNode& node, uint64_t frame);

} // namespace zvz
