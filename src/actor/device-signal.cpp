/*
 * Implements the stamp-based signal model on DeviceComponent. Senders write the kind, the time and
 * the next frame number. Readers compare that stamp with the registry's FrameCounter, so an edge
 * shows only during that frame. Activation::take turns an edge into an activation and consumes a
 * press by sending off. The by-Uuid helpers route a signal to another entity's device.
 */
#include "actor/device-signal.hpp"

#include "entity-world/entity-id.hpp"
#include "entity-world/frame-counter.hpp"
#include "platform/panic.hpp"

namespace zvz {

namespace {

void signalByUuid(const StateMachineContext& context, const Uuid& uuid, SignalKind kind) {
    Registry& registry = *context.registry;
    const std::optional<Entity> target = findEntityByUuid(registry, uuid);
    if (!target || !registry.has<DeviceComponent>(*target)) {
        return;
    }
    // The signal keeps the caller's time but is addressed to the target, so its device, not the
    // caller's, is written.
    sendSignal(registry.get<DeviceComponent>(*target), {&registry, context.time, *target}, kind);
}

} // namespace

void sendSignal(DeviceComponent& device, const StateMachineContext& context, SignalKind kind) {
    device.time = context.time;
    // Example: in frame 7 the stamp becomes 8, so peekSignal sees the edge in frame 8 only.
    device.stamp = context.registry->context<FrameCounter>().value + 1;
    device.kind = kind;
}

void holdLevel(DeviceComponent& device, SignalKind kind) {
    device.kind = kind;
}

void writeLevelWithoutEdge(DeviceComponent& device, SignalKind kind) {
    device.kind = kind;
    device.stamp = noEdgeStamp;
}

bool hasPendingSignal(const DeviceComponent& device, Registry& registry) {
    // A stamp above the counter is still waiting, e.g. stamp 8 during frame 7. The no-edge stamp
    // is excluded by name, since it would pass the second test.
    return device.stamp != noEdgeStamp && device.stamp > registry.context<FrameCounter>().value;
}

std::optional<Signal> peekSignal(const DeviceComponent& device, Registry& registry) {
    // Only equality counts, so a past edge such as stamp 8 read in frame 9 yields nothing.
    if (device.stamp != registry.context<FrameCounter>().value) {
        return std::nullopt;
    }
    return Signal{device.time, device.stamp, device.kind};
}

std::optional<Signal> peekOwnSignal(const StateMachineContext& context) {
    return peekSignal(context.get<DeviceComponent>(), *context.registry);
}

std::optional<Activation> Activation::take(const StateMachineContext& context) {
    DeviceComponent& device = context.get<DeviceComponent>();
    const std::optional<Signal> signal = peekSignal(device, *context.registry);
    if (!signal) {
        return std::nullopt;
    }
    switch (signal->kind) {
    case SignalKind::on:
        return Activation{signal->time, signal->stamp};
    case SignalKind::press:
        // Re-sending off restamps the device for the next frame. The current frame's peek then no
        // longer matches, and next frame's edge is an off, which take ignores.
        sendSignal(device, context, SignalKind::off);
        return Activation{signal->time, signal->stamp};
    case SignalKind::off:
        return std::nullopt;
    }
    // Reached only when the kind holds none of its three values.
    panicCorruptSignalKind();
}

void signalDeviceByUuid(const StateMachineContext& context, const Uuid& uuid) {
    signalByUuid(context, uuid, SignalKind::on);
}

void signalDeviceOffByUuid(const StateMachineContext& context, const Uuid& uuid) {
    signalByUuid(context, uuid, SignalKind::off);
}

void pressOwnDevice(const StateMachineContext& context) {
    sendSignal(context.get<DeviceComponent>(), context, SignalKind::press);
}

void panicCorruptSignalKind() {
    panic("switch on corrupt value");
}

} // namespace zvz
