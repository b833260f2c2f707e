// Ids that read as their number: id(1) is 00000000-0000-0000-0000-000000000001,
// so that a test's expectations and its files name the same ids plainly.
#pragma once

#include "entity-world/uuid.hpp"

#include <fmt/format.h>
#include <string>

namespace zvz::test {

inline std::string idText(int n) {
    return fmt::format("00000000-0000-0000-0000-{:012}", n);
}

inline Uuid id(int n) {
    return *Uuid::parse(idText(n));
}

} // namespace zvz::test
