// A callback an entity wants called for every contact of its body in a
// physics step, after the contact has been resolved and recorded.
#pragma once

#include "entity-world/entity.hpp"
#include "physics/contact.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

class Registry;

struct OnCollision {
    static constexpr std::string_view typeName = "on-collision.OnCollision";

    // (registry, the entity owning the component, the other body's entity
    // (none for a tile), the contact, `data`, the game clock in seconds).
    using Callback = void (*)(Registry&, Entity self, std::optional<Entity> other, const Contact&,
                              uint64_t data, double clock);

    Callback callback = nullptr;
    uint64_t data = 0;
};

} // namespace zvz
