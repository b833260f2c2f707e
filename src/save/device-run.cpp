#include "save/device-run.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace zvz {
namespace {

// A network runs quiet within a few hundred steps, though a long chain goes
// on forwarding a scene's first announcements for as many steps as it is
// long. One still busy after several steps a device, or after this much
// work, echoes for good; one still waiting on a timer after this many steps
// in all (hours of game time) waits for good.
constexpr uint64_t stepBound = 1'000'000;
constexpr uint64_t busyStepsPerDevice = 4;
constexpr uint64_t busyStepSlack = 10'000;
constexpr uint64_t workBound = 20'000'000;
// The values of a network's state compared, at most, for each busy step.
constexpr size_t valuesALook = 64;

} // namespace

DeviceRun::DeviceRun(DeviceModel& model, DeviceStepClock clock)
    : model_(model), nodes_(model.nodes), noisy_(model.networkCount, false),
      busySteps_(model.networkCount, 0),
      lastBusyFrame_(model.networkCount, std::numeric_limits<uint64_t>::max()), work_(model.networkCount, 0),
      sizes_(model.networkCount, 0), frame_(model.firstFrame), time_(clock.next),
      stepLength_(clock.stepLength), counter_(clock) {
    for (const ModelNode& node : nodes_) {
        ++sizes_[node.network];
    }
    findMembers();
    schedule();
}

void DeviceRun::findMembers() {
    memberStart_.assign(model_.networkCount + 1, 0);
    for (const ModelNode& node : nodes_) {
        ++memberStart_[node.network + 1];
    }
    for (size_t network = 0; network < model_.networkCount; ++network) {
        memberStart_[network + 1] += memberStart_[network];
    }
    members_.resize(nodes_.size());
    std::vector<size_t> filled(memberStart_.begin(), memberStart_.end() - 1);
    watches_.resize(model_.networkCount);
    for (size_t index = 0; index < nodes_.size(); ++index) {
        const ModelNode& node = nodes_[index];
        members_[filled[node.network]++] = index;
        Watch& watch = watches_[node.network];
        // A signal a relay run carries is no state of its nodes: such a
        // network is left to its bound.
        watch.watched = watch.watched && node.run == noNode;
        watch.longestWait = std::max({watch.longestWait, node.period, static_cast<double>(node.delay)});
    }
}

void DeviceRun::schedule() {
    // A ring of relays and delay devices that anything reaches already
    // forwards it for ever: its network is not run at all.
    for (const ModelNode& node : nodes_) {
        if (node.forwardsForever && (node.announces || isReadEdge(node, frame_) || !node.queue.empty())) {
            markNoisy(node.network);
        }
    }
    for (size_t index = 0; index < nodes_.size(); ++index) {
        const ModelNode& node = nodes_[index];
        if (node.run != noNode || noisy_[node.network]) {
            continue;
        }
        if (node.device.stamp >= frame_ && node.device.stamp != noEdgeStamp) {
            arrive(index, node.device.stamp);
        }
        if (node.readsNothingFirst || node.announces) {
            arrive(index, frame_);
        }
        if (node.running) {
            wake(index, node.until);
        }
        if (!node.queue.empty()) {
            wake(index, node.queue.front().due);
        }
    }
    for (size_t run = 0; run < model_.runs.size(); ++run) {
        const RelayRun& line = model_.runs[run];
        for (size_t passing = 0; passing < line.passing.size(); ++passing) {
            deliveries_.push({line.readByTarget(line.passing[passing]) - 1, run, passing});
        }
    }
}

void DeviceRun::runQuiet() {
    for (uint64_t steps = 0; steps < stepBound; ++steps) {
        dropWhatNoisyNetworksWait();
        if (arrivals_.empty() && deliveries_.empty()) {
            if (timers_.empty()) {
                return;
            }
            // Steps in which nothing arrives and no time comes change
            // nothing: the clock goes on as the world step's would.
            const uint64_t done = frame_ - model_.firstFrame;
            const uint64_t due = counter_.stepsUntil(timers_.top().first);
            const uint64_t idle = std::min(due > done ? due - done : 0, stepBound - steps);
            frame_ += idle;
            steps += idle;
            time_ = counter_.timeOfStep(done + idle);
            if (steps >= stepBound) {
                break;
            }
        }
        takeDueDeliveries();
        for (const size_t node : dueThisStep()) {
            if (noisy_[nodes_[node].network]) {
                continue;
            }
            if (nodes_[node].run != noNode) {
                deliverFrom(nodes_[node].run);
            } else {
                update(node);
            }
            countWork(nodes_[node].network);
        }
        ++frame_;
        time_ += stepLength_;
        for (const size_t network : busyThisStep_) {
            if (!noisy_[network]) {
                watchForRepeats(network);
            }
        }
        busyThisStep_.clear();
    }
    // Whatever still waits belongs to a network that did not run quiet.
    for (; !arrivals_.empty(); arrivals_.pop()) {
        markNoisy(nodes_[arrivals_.top().second].network);
    }
    for (; !timers_.empty(); timers_.pop()) {
        markNoisy(nodes_[timers_.top().second].network);
    }
    for (; !deliveries_.empty(); deliveries_.pop()) {
        markNoisy(nodes_[model_.runs[deliveries_.top().run].target].network);
    }
}

void DeviceRun::dropWhatNoisyNetworksWait() {
    while (!arrivals_.empty() && noisy_[nodes_[arrivals_.top().second].network]) {
        arrivals_.pop();
    }
    // A time that is not a number, or that never comes, leaves nothing waiting.
    while (!timers_.empty() && (noisy_[nodes_[timers_.top().second].network] ||
                                !(timers_.top().first < std::numeric_limits<double>::infinity()))) {
        timers_.pop();
    }
    while (!deliveries_.empty() && noisy_[nodes_[model_.runs[deliveries_.top().run].target].network]) {
        deliveries_.pop();
    }
}

void DeviceRun::countWork(size_t network) {
    ++work_[network];
    if (lastBusyFrame_[network] != frame_) {
        lastBusyFrame_[network] = frame_;
        ++busySteps_[network];
        busyThisStep_.push_back(network);
    }
    if (work_[network] > workBound ||
        busySteps_[network] > busyStepsPerDevice * sizes_[network] + busyStepSlack) {
        markNoisy(network);
    }
}

// A network whose devices, after a busy step, stand as they stood after an
// earlier one, every edge and timer as many steps ahead, does the same again
// and again: it never runs quiet, and need not be run to its bound to show
// it. Between two powers of two the clock adds the same amount every step,
// so while the clock and every time a device waits for stay below the next
// power a state repeats to the step; a repeat near the power, whose next
// round or whose timers would cross it, is not taken. The states are
// compared in Brent's way: each against the one kept at the last power of
// two of busy steps, and, for a large network, only every so many busy
// steps, so that comparing costs no more than running. A network
// whose timers reach past the power is looked at again only after as many
// busy steps as the look read values.
void DeviceRun::watchForRepeats(size_t network) {
    Watch& watch = watches_[network];
    const uint64_t busy = busySteps_[network];
    if (!watch.watched || busy < watch.nextLook) {
        return;
    }
    const double top = powerAbove(time_);
    // A state kept below an earlier power of two never comes back to the step.
    const bool comparing = !watch.kept.empty() && watch.keptTop == top;
    Read read = stateOf(network, top, comparing ? watch.kept.size() : noLimit, state_);
    if (read == Read::nothingWaits) {
        // Quiet already: a busy step that changed nothing left it so.
        return;
    }
    if (comparing && read == Read::whole && state_ == watch.kept &&
        time_ + (time_ - watch.keptTime) + watch.longestWait < top) {
        markNoisy(network);
        return;
    }
    ++watch.sinceKept;
    if (!comparing || watch.sinceKept >= watch.power) {
        if (read == Read::larger) {
            read = stateOf(network, top, noLimit, state_);
        }
        if (read != Read::whole) {
            // Looked at again once as many busy steps have passed as this
            // look read values.
            watch.kept.clear();
            watch.nextLook = busy + state_.size() + 1;
            return;
        }
        watch.power = comparing ? watch.power * 2 : 1;
        watch.kept = state_;
        watch.keptTime = time_;
        watch.keptTop = top;
        watch.sinceKept = 0;
    }
    watch.nextLook = busy + (watch.kept.size() + valuesALook - 1) / valuesALook;
}

double DeviceRun::powerAbove(double time) {
    if (!(time > 0.0) || !std::isfinite(time)) {
        return 0.0;
    }
    int exponent = 0;
    std::frexp(time, &exponent);
    return std::ldexp(1.0, exponent);
}

// What decides the network's future, each time as steps or seconds from
// now, as far as it goes: not where a time it waits for is at or past
// `top`, nor beyond `limit` values. A state in which nothing waits is a
// quiet one, however often it comes back.
DeviceRun::Read DeviceRun::stateOf(size_t network, double top, size_t limit,
                                   std::vector<double>& state) const {
    state.clear();
    bool waits = false;
    const auto waitsWithin = [&](double time) { return time < top; };
    for (size_t member = memberStart_[network]; member < memberStart_[network + 1]; ++member) {
        const ModelNode& node = nodes_[members_[member]];
        if (node.running && !waitsWithin(node.until)) {
            return Read::outsideTheClock;
        }
        const bool edgeAhead = node.device.stamp != noEdgeStamp && node.device.stamp >= frame_;
        waits = waits || edgeAhead || node.readsNothingFirst || node.announces || node.running ||
                !node.queue.empty();
        state.push_back(static_cast<double>(node.readsNothingFirst | node.announces << 1 | node.running << 2 |
                                            node.on << 3 | node.destroyed << 4));
        state.push_back(node.openedBy ? static_cast<double>(*node.openedBy) : -1.0);
        state.push_back(edgeAhead ? static_cast<double>(node.device.stamp - frame_) : -1.0);
        state.push_back(edgeAhead ? static_cast<double>(node.device.kind) : -1.0);
        state.push_back(node.running ? node.until - time_ : 0.0);
        state.push_back(static_cast<double>(std::distance(node.queue.begin(), node.queue.end())));
        for (const DelayedSignal& queued : node.queue) {
            if (!waitsWithin(queued.due)) {
                return Read::outsideTheClock;
            }
            if (state.size() > limit) {
                return Read::larger;
            }
            state.push_back(queued.due - time_);
            state.push_back(static_cast<double>(queued.signal.kind));
        }
        if (state.size() > limit) {
            return Read::larger;
        }
    }
    return waits ? Read::whole : Read::nothingWaits;
}

// A run's target reads what the last link sent it in the step after. The
// last link writes it at its own turn in the step's pass, as play does: an
// edge written to the target before (by a device since gone) is read first
// where the target runs earlier in the pass.
void DeviceRun::takeDueDeliveries() {
    dueDeliveries_.clear();
    while (!deliveries_.empty() && deliveries_.top().writeFrame <= frame_) {
        const Delivery delivery = deliveries_.top();
        deliveries_.pop();
        const RelayRun& run = model_.runs[delivery.run];
        if (!noisy_[nodes_[run.target].network]) {
            dueDeliveries_.push_back(delivery);
            arrive(run.links.back(), frame_);
        }
    }
    std::ranges::sort(dueDeliveries_, {}, &Delivery::run);
}

void DeviceRun::deliverFrom(size_t run) {
    const auto [first, last] = std::ranges::equal_range(dueDeliveries_, run, {}, &Delivery::run);
    const RelayRun& line = model_.runs[run];
    ModelNode& target = nodes_[line.target];
    for (auto delivery = first; delivery != last; ++delivery) {
        const RelayRun::Passing& signal = line.passing[delivery->passing];
        const uint64_t read = line.readByTarget(signal);
        target.device.time = time_;
        target.device.stamp = read;
        target.device.kind = signal.kind;
        target.reached = true;
        arrive(line.target, read);
    }
}

// The devices that run in this step, in the pass's order: those an edge
// reaches now and those whose time has come. Running one that has nothing
// to do changes nothing.
const std::vector<size_t>& DeviceRun::dueThisStep() {
    due_.clear();
    while (!arrivals_.empty() && arrivals_.top().first <= frame_) {
        due_.push_back(arrivals_.top().second);
        arrivals_.pop();
    }
    while (!timers_.empty() && timers_.top().first <= time_) {
        due_.push_back(timers_.top().second);
        timers_.pop();
    }
    std::ranges::sort(due_);
    const auto repeated = std::ranges::unique(due_);
    due_.erase(repeated.begin(), repeated.end());
    return due_;
}

std::optional<SignalKind> DeviceRun::edge(const ModelNode& node) const {
    if (node.device.stamp != frame_) {
        return std::nullopt;
    }
    return node.device.kind;
}

// An on or a press of this step; a press is consumed by an off to itself.
bool DeviceRun::take(size_t index) {
    const std::optional<SignalKind> kind = edge(nodes_[index]);
    if (kind == SignalKind::press) {
        send(index, SignalKind::off);
    }
    return kind == SignalKind::on || kind == SignalKind::press;
}

void DeviceRun::send(size_t target, SignalKind kind) {
    ModelNode& node = nodes_[target];
    if (node.run != noNode) {
        // Only a run's first link has a writer outside it.
        RelayRun& run = model_.runs[node.run];
        run.passing.push_back({node.position, frame_ + 1, kind});
        deliveries_.push({run.readByTarget(run.passing.back()) - 1, node.run, run.passing.size() - 1});
        return;
    }
    node.device.time = time_;
    node.device.stamp = frame_ + 1;
    node.device.kind = kind;
    node.reached = true;
    arrive(target, frame_ + 1);
}

void DeviceRun::sendToTargets(size_t index, SignalKind kind) {
    if (nodes_[index].forwardsForever) {
        markNoisy(nodes_[index].network);
    }
    // No send adds a node or changes a list of targets.
    for (const size_t target : nodes_[index].targets) {
        send(target, kind);
    }
}

void DeviceRun::update(size_t index) {
    ModelNode& node = nodes_[index];
    if (node.readsNothingFirst) {
        node.readsNothingFirst = false;
        return;
    }
    if (node.announces) {
        node.announces = false;
        sendToTargets(index, node.on ? SignalKind::on : SignalKind::off);
        return;
    }
    switch (node.model) {
    case Model::toggle:
        return updateToggle(index);
    case Model::timedToggle:
    case Model::button:
        return updatePulse(index);
    case Model::delay:
        return updateDelay(index);
    case Model::relay:
        return updateRelay(index);
    case Model::wall:
        return updateWall(index);
    case Model::fog:
        if (!node.destroyed && take(index)) {
            nodes_[index].destroyed = true;
        }
        return;
    case Model::chest:
        if (!node.openedBy) {
            const std::optional<SignalKind> kind = edge(node);
            if (take(index)) {
                nodes_[index].openedBy = kind;
            }
        }
        return;
    case Model::cameraArea:
        if (take(index)) {
            nodes_[index].on = !nodes_[index].on;
        }
        return;
    case Model::inert:
    case Model::door:
    case Model::block:
        return;
    }
}

void DeviceRun::updateToggle(size_t index) {
    if (!take(index)) {
        return;
    }
    ModelNode& node = nodes_[index];
    node.on = !node.on;
    sendToTargets(index, node.on ? SignalKind::on : SignalKind::off);
}

// A timed toggle's window and a button's press: on when taken, off when the
// time is up. A second activation ends a timed toggle's window; a button
// held down reads nothing until it is up again.
void DeviceRun::updatePulse(size_t index) {
    ModelNode& node = nodes_[index];
    if (!node.running) {
        if (take(index)) {
            node.running = true;
            node.until = time_ + node.period;
            wake(index, node.until);
            sendToTargets(index, SignalKind::on);
        }
        return;
    }
    const bool secondActivation = node.model == Model::timedToggle && take(index);
    if (secondActivation || time_ >= node.until) {
        node.running = false;
        sendToTargets(index, SignalKind::off);
    }
}

// Every edge is queued, read and never consumed; the oldest queued signal is
// repeated when it is due, a press as an on followed by an off to itself.
void DeviceRun::updateDelay(size_t index) {
    ModelNode& node = nodes_[index];
    if (const std::optional<SignalKind> kind = edge(node)) {
        node.queue.push_back({time_ + static_cast<double>(node.delay), {node.device.time, frame_, *kind}});
    }
    if (node.queue.empty() || !(time_ >= node.queue.front().due)) {
        if (!node.queue.empty()) {
            wake(index, node.queue.front().due);
        }
        return;
    }
    const SignalKind kind = node.queue.front().signal.kind;
    node.queue.pop_front();
    if (!node.queue.empty()) {
        wake(index, node.queue.front().due);
    }
    node.on = kind != SignalKind::off;
    sendToTargets(index, node.on ? SignalKind::on : SignalKind::off);
    if (kind == SignalKind::press) {
        send(index, SignalKind::off);
    }
}

void DeviceRun::updateRelay(size_t index) {
    const std::optional<SignalKind> kind = edge(nodes_[index]);
    if (!kind) {
        return;
    }
    nodes_[index].on = kind != SignalKind::off;
    sendToTargets(index, nodes_[index].on ? SignalKind::on : SignalKind::off);
    if (kind == SignalKind::press) {
        send(index, SignalKind::off);
    }
}

// Struck, the wall counts as destroyed at once and signals its targets when
// its blast is over.
void DeviceRun::updateWall(size_t index) {
    ModelNode& node = nodes_[index];
    if (node.running) {
        if (time_ >= node.until) {
            node.running = false;
            sendToTargets(index, SignalKind::on);
        }
        return;
    }
    if (!node.destroyed && take(index)) {
        node.destroyed = true;
        node.running = true;
        node.until = time_ + node.period;
        wake(index, node.until);
    }
}

} // namespace zvz
