// The saved state of each device kind that a save record keeps: two values
// each, value 0 first, with the texts the save file writes for them and the
// qualified type name its reader reports. The device kinds set these states;
// the save record stores them by the device entity's Uuid.
#pragma once

#include "actor/device-signal.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace zvz {

enum class DoorState : uint8_t { open, closed };
enum class ToggleState : uint8_t { on, off };
enum class ExplosiveWallState : uint8_t { idle, destroyed };
enum class DestructibleTileState : uint8_t { idle, destroyed };
enum class FogOfWarState : uint8_t { idle, destroyed };
enum class ChestState : uint8_t { closed, open };
enum class ExtendingBlockZState : uint8_t { extended, retracted };
enum class EnterAreaActivatorState : uint8_t { idle, activated };
// Kept for a reload that works nothing out: a relay's lamp, what a delay
// device last repeated (its look), whether a camera area is enabled.
enum class SignalDeviceState : uint8_t { unlit, lit };
enum class DelayDeviceState : uint8_t { off, on };
enum class CameraAreaState : uint8_t { disabled, enabled };

template <class State> struct DeviceStateNames;

template <> struct DeviceStateNames<DoorState> {
    static constexpr std::string_view typeName = "devices.door.DoorState";
    static constexpr std::array<std::string_view, 2> values{"open", "closed"};
};
template <> struct DeviceStateNames<ToggleState> {
    static constexpr std::string_view typeName = "devices.toggle.ToggleState";
    static constexpr std::array<std::string_view, 2> values{"on", "off"};
};
template <> struct DeviceStateNames<ExplosiveWallState> {
    static constexpr std::string_view typeName = "devices.explosive-wall.ExplosiveWallState";
    static constexpr std::array<std::string_view, 2> values{"idle", "destroyed"};
};
template <> struct DeviceStateNames<DestructibleTileState> {
    static constexpr std::string_view typeName = "devices.destructible-tile.DestructibleTileState";
    static constexpr std::array<std::string_view, 2> values{"idle", "destroyed"};
};
template <> struct DeviceStateNames<FogOfWarState> {
    static constexpr std::string_view typeName = "devices.fog-of-war.FogOfWarState";
    static constexpr std::array<std::string_view, 2> values{"idle", "destroyed"};
};
template <> struct DeviceStateNames<ChestState> {
    static constexpr std::string_view typeName = "devices.chest.ChestState";
    static constexpr std::array<std::string_view, 2> values{"closed", "open"};
};
template <> struct DeviceStateNames<ExtendingBlockZState> {
    static constexpr std::string_view typeName = "devices.extending-block-z.ExtendingBlockZState";
    static constexpr std::array<std::string_view, 2> values{"extended", "retracted"};
};
template <> struct DeviceStateNames<EnterAreaActivatorState> {
    static constexpr std::string_view typeName = "devices.enter-area-activator.EnterAreaActivatorState";
    static constexpr std::array<std::string_view, 2> values{"idle", "activated"};
};

template <> struct DeviceStateNames<SignalDeviceState> {
    static constexpr std::string_view typeName = "devices.signal.SignalDeviceState";
    static constexpr std::array<std::string_view, 2> values{"unlit", "lit"};
};
template <> struct DeviceStateNames<DelayDeviceState> {
    static constexpr std::string_view typeName = "devices.delay-device.DelayDeviceState";
    static constexpr std::array<std::string_view, 2> values{"off", "on"};
};
template <> struct DeviceStateNames<CameraAreaState> {
    static constexpr std::string_view typeName = "camera-settings.CameraAreaState";
    static constexpr std::array<std::string_view, 2> values{"disabled", "enabled"};
};
// The level a device's signal input holds: what the lens reads before it
// presses, and what a door or a block follows.
template <> struct DeviceStateNames<SignalKind> {
    static constexpr std::string_view typeName = "device.SignalKind";
    static constexpr std::array<std::string_view, 3> values{"on", "press", "off"};
};

} // namespace zvz
