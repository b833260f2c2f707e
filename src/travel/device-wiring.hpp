// The wires between the devices of the current scene, as their "activates"
// references draw them: which devices each one signals, found once by id so
// that a walk over the whole scene stays linear however long its chains are.
// Only scene entry's restore reads it; play sends by id as it always has.
#pragma once

#include "entity-world/registry.hpp"
#include "entity-world/uuid.hpp"

#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

namespace zvz {

class DeviceWiring {
  public:
    // Every device of the registry with its targets; an id that no device
    // carries, or that a non-device carries, is no wire. Where two entities
    // share an id the first in the EntityId storage's order is the one a
    // signal reaches, as in play.
    explicit DeviceWiring(Registry& registry);

    // Every device reachable from `sources`' targets: a reached relay or
    // delay device passes on to its own targets, everything else ends the
    // wire. `blocked` devices are neither reached nor passed through. Each
    // device is visited once, so rings of relays end.
    std::vector<bool> reach(std::span<const Entity> sources,
                            const std::function<bool(Entity)>& blocked = nullptr) const;
    // Every device whose signals reach `device`: its drivers, and theirs
    // where a driver is a relay or delay device, each once.
    std::vector<Entity> driversReaching(Entity device) const;
    // The devices `device` signals, and those that signal it, directly.
    std::span<const Entity> targetsOf(Entity device) const { return wiresOf(targets_, device); }
    std::span<const Entity> driversOf(Entity device) const { return wiresOf(drivers_, device); }
    // Whether any device signals `device`.
    bool isDriven(Entity device) const { return !driversOf(device).empty(); }
    // Relays and delay devices: what reaches them goes on to their targets.
    bool passesOn(Entity device) const {
        return device.index() < passesOn_.size() && passesOn_[device.index()];
    }

    // Indexed by the entities' handle index.
    size_t slots() const { return targets_.size(); }

  private:
    static std::span<const Entity> wiresOf(const std::vector<std::vector<Entity>>& wires, Entity device) {
        return device.index() < wires.size() ? std::span<const Entity>(wires[device.index()])
                                             : std::span<const Entity>();
    }

    // Breadth first along `wires` (targets or drivers) from those of `from`,
    // each device once: `visit` sees every device reached, a relay or delay
    // device goes on along its own wires, and a `blocked` one is neither
    // reached nor passed. What was reached, by handle index.
    template <class Visit>
    std::vector<bool> walk(const std::vector<std::vector<Entity>>& wires, std::span<const Entity> from,
                           const std::function<bool(Entity)>& blocked, Visit visit) const;

    std::vector<std::vector<Entity>> targets_;
    std::vector<std::vector<Entity>> drivers_;
    std::vector<bool> passesOn_;
};

// Whether `reached` (from `DeviceWiring::reach`) holds `device`.
inline bool holds(const std::vector<bool>& reached, Entity device) {
    return device.index() < reached.size() && reached[device.index()];
}

} // namespace zvz
