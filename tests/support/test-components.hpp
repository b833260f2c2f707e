// Component types of the entity-world tests and benchmarks.
#pragma once

#include "entity-world/entity.hpp"

#include <ostream>
#include <string>
#include <string_view>

namespace zvz::test {

struct Position {
    static constexpr std::string_view typeName = "test.Position";
    float x = 0;
    float y = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

struct Velocity {
    static constexpr std::string_view typeName = "test.Velocity";
    float dx = 0;
    float dy = 0;
};

struct Label {
    static constexpr std::string_view typeName = "test.Label";
    std::string text;
};

struct Marked {
    static constexpr std::string_view typeName = "test.Marked";
};

} // namespace zvz::test

namespace zvz {

// Handles print as their index and version in failure messages.
inline void PrintTo(Entity entity, std::ostream* out) {
    *out << "Entity{" << entity.index() << ", v" << entity.version() << "}";
}

} // namespace zvz
