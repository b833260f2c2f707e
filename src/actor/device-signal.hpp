// The signal model. A sender writes a signal into the receiver's
// `DeviceComponent`, stamped with the number of the next world step; the
// receiver reads it either as an edge, visible during exactly that step, or
// as a level, the last kind written. Because the edge belongs to the next
// step, every receiver sees a signal one step after it was sent, whatever
// the order in which the state machines of sender and receiver run.
//
// Signals are stored in place: a later send overwrites an earlier one, also
// within one step, and nothing is queued or allocated.
#pragma once

#include "entity-world/uuid.hpp"
#include "state-machine/state-machine-context.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace zvz {

enum class SignalKind : uint8_t { on = 0, press = 1, off = 2 };

struct DeviceComponent {
    static constexpr std::string_view typeName = "device.DeviceComponent";

    double time = 0.0;  // the sender's game clock at the last signal
    uint64_t stamp = 0; // the world step in which the last signal is an edge
    SignalKind kind = SignalKind::off;
    bool isInteractable = false;  // the player can choose it as its target and press it
    bool isLensActivated = false; // the lens beam presses it
};

struct Signal {
    double time = 0.0;
    uint64_t stamp = 0;
    SignalKind kind = SignalKind::off;
};

// The signal that activated a device in the current step.
struct Activation {
    double time = 0.0;
    uint64_t stamp = 0;

    // The edge reading most devices use, on the context entity's device
    // (fatal without one): an on of this step, or a press of this step,
    // which is consumed by re-sending off, so a second take in the step and
    // the next step see nothing. An on is not consumed.
    static std::optional<Activation> take(const StateMachineContext& context);
};

// Writes {context time, FrameCounter + 1, kind} into `device`.
void sendSignal(DeviceComponent& device, const StateMachineContext& context, SignalKind kind);

// The level without an edge: no device reads it as a signal, but whatever
// reads levels (a door, a block, the lens) sees `kind`. How a restore leaves
// a device at the level it carried. An edge already waiting keeps its step.
void holdLevel(DeviceComponent& device, SignalKind kind);

// A stamp no step reads: a level written without any edge, waiting or past.
inline constexpr uint64_t noEdgeStamp = std::numeric_limits<uint64_t>::max();

// The level alone: no edge waits, and none that waited is left to read in
// the next step. How a reload writes the level it recorded; a device made in
// a new game's first step, numbered 0, would otherwise read the stamp 0 it
// was made with as an edge of that level.
void writeLevelWithoutEdge(DeviceComponent& device, SignalKind kind);

// Whether a signal sent during the current step waits for the next one.
bool hasPendingSignal(const DeviceComponent& device, Registry& registry);

// The whole signal when it is an edge of the current step, else none.
std::optional<Signal> peekSignal(const DeviceComponent& device, Registry& registry);
// `peekSignal` of the context entity's device; fatal without one.
std::optional<Signal> peekOwnSignal(const StateMachineContext& context);

// Sends on (off) to the first entity, in the EntityId storage's dense order,
// whose id is `uuid`, when it has a device; the scan stops at that entity
// either way. An id nobody carries changes nothing.
void signalDeviceByUuid(const StateMachineContext& context, const Uuid& uuid);
void signalDeviceOffByUuid(const StateMachineContext& context, const Uuid& uuid);

// Sends press to the context entity's own device; fatal without one.
void pressOwnDevice(const StateMachineContext& context);

// The lens stage of the world step: every lens-activated device, in dense
// order, that `isHitByLensBeam` answers true for and whose level is off gets
// a press. The beam test is asked first, and only for lens-activated devices:
// it marks the device in the beam as tested.
template <class IsHitByLensBeam>
void pressDevicesInLensBeam(Registry& registry, double now, IsHitByLensBeam isHitByLensBeam);

// "switch on corrupt value": a signal kind outside its three values.
[[noreturn]] void panicCorruptSignalKind();

template <class IsHitByLensBeam>
void pressDevicesInLensBeam(Registry& registry, double now, IsHitByLensBeam isHitByLensBeam) {
    TypedStorage<DeviceComponent>& devices = registry.storageFor<DeviceComponent>();
    for (size_t position = 0; position < devices.set().size(); ++position) {
        const Entity entity = devices.set().dense()[position];
        if (!devices.valueOf(entity).isLensActivated || !isHitByLensBeam(registry, entity)) {
            continue;
        }
        DeviceComponent& device = devices.valueOf(entity);
        if (device.kind == SignalKind::off) {
            sendSignal(device, {&registry, now, entity}, SignalKind::press);
        }
    }
}

} // namespace zvz
