// Where the player arrives in a scene: the entrance with a given key (the
// start-up, a respawn and the exits) or the entrance entity with a given id
// (an activated exit).
#pragma once

#include "entity-world/uuid.hpp"
#include "scene/scene-file.hpp"

#include <optional>
#include <raylib.h>
#include <string>
#include <string_view>
#include <variant>

namespace zvz {

struct EntranceSelector {
    std::variant<std::string, Uuid> value;

    static EntranceSelector key(std::string_view key) { return {std::string(key)}; }
    static EntranceSelector id(const Uuid& id) { return {id}; }
};

// The position of the first "entrance" entity, in file order, whose key (or
// entity id) the selector names. An id alone decides, whatever the key.
std::optional<Vector2> findEntrance(const Scene& scene, const EntranceSelector& selector);

} // namespace zvz
