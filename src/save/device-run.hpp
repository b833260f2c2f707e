// Runs a scene's device model forwards with nothing new pressed, struck or
// fired, until every network has run quiet or shown that it never will. It
// steps as the world step does: in the state machines' order, each signal an
// edge one step after it was sent, a later send overwriting an earlier one
// unread, timers and queues by the game clock. Only steps in which something
// lands cost anything; idle stretches are skipped.
#pragma once

#include "save/device-model.hpp"
#include "save/device-step-clock.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

namespace zvz {

class DeviceRun {
  public:
    DeviceRun(DeviceModel& model, DeviceStepClock clock);

    // Runs until nothing is on its way in any network still running; a
    // network past its bound is marked as one that never runs quiet.
    void runQuiet();

    bool ranQuiet(size_t network) const { return !noisy_[network]; }

  private:
    struct Delivery {
        uint64_t writeFrame = 0;
        size_t run = 0;
        size_t passing = 0;
        friend bool operator>(const Delivery& a, const Delivery& b) { return a.writeFrame > b.writeFrame; }
    };

    // A network's watch for a state it stood in before.
    struct Watch {
        bool watched = true;
        double longestWait = 0.0; // the longest timer or delay of its devices
        std::vector<double> kept;
        uint64_t nextLook = 0; // busy steps
        double keptTime = 0.0;
        double keptTop = 0.0;
        uint64_t sinceKept = 0;
        uint64_t power = 1;
    };
    enum class Read : uint8_t { whole, larger, outsideTheClock, nothingWaits };
    static constexpr size_t noLimit = std::numeric_limits<size_t>::max();

    void findMembers();
    void watchForRepeats(size_t network);
    static double powerAbove(double time);
    Read stateOf(size_t network, double top, size_t limit, std::vector<double>& state) const;
    void schedule();
    void takeDueDeliveries();
    void deliverFrom(size_t run);
    const std::vector<size_t>& dueThisStep();
    void markNoisy(size_t network) { noisy_[network] = true; }
    bool nothingWaits() const;
    void dropWhatNoisyNetworksWait();
    void countWork(size_t network);

    void arrive(size_t node, uint64_t frame) { arrivals_.push({frame, node}); }
    void wake(size_t node, double time) { timers_.push({time, node}); }
    void send(size_t target, SignalKind kind);
    void sendToTargets(size_t index, SignalKind kind);
    bool take(size_t index);
    std::optional<SignalKind> edge(const ModelNode& node) const;

    void update(size_t index);
    void updateToggle(size_t index);
    void updatePulse(size_t index);
    void updateDelay(size_t index);
    void updateRelay(size_t index);
    void updateWall(size_t index);

    using Arrival = std::pair<uint64_t, size_t>;
    using Timer = std::pair<double, size_t>;

    DeviceModel& model_;
    std::vector<ModelNode>& nodes_;
    std::priority_queue<Arrival, std::vector<Arrival>, std::greater<>> arrivals_;
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
    std::priority_queue<Delivery, std::vector<Delivery>, std::greater<>> deliveries_;
    std::vector<size_t> due_;
    std::vector<Delivery> dueDeliveries_;
    std::vector<bool> noisy_;
    std::vector<uint64_t> busySteps_;
    std::vector<uint64_t> lastBusyFrame_;
    std::vector<uint64_t> work_;
    std::vector<size_t> sizes_;
    uint64_t frame_;
    double time_;
    double stepLength_;
    DeviceStepCounter counter_;
    // Each network's nodes: those of network n from memberStart_[n].
    std::vector<size_t> members_;
    std::vector<size_t> memberStart_;
    std::vector<Watch> watches_;
    std::vector<size_t> busyThisStep_;
    std::vector<double> state_;
};

} // namespace zvz
