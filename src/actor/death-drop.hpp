// What an entity leaves behind when it dies: one template, or a weighted
// list of them to choose from. The templates are the scene module's entity
// type data, opaque here; the lists refer to constant data owned elsewhere
// (a monster template), so the component owns nothing.
#pragma once

#include "entity-world/entity.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace zvz {

class Registry;

// Points at constant template data the scene module understands.
struct DropTemplate {
    const void* data = nullptr;

    friend bool operator==(DropTemplate, DropTemplate) = default;
};

struct DeathDrop {
    static constexpr std::string_view typeName = "death.DeathDrop";

    enum class Kind : uint8_t { single = 0, weighted = 1 };

    Kind kind = Kind::single;
    DropTemplate single;                     // kind single
    std::span<const DropTemplate> templates; // kind weighted: one per weight
    std::span<const float> weights;          // kind weighted: not negative

    static DeathDrop ofSingle(DropTemplate dropped) { return {Kind::single, dropped, {}, {}}; }
    static DeathDrop ofWeighted(std::span<const DropTemplate> choices, std::span<const float> choiceWeights) {
        return {Kind::weighted, {}, choices, choiceWeights};
    }
};

// The weighted choice, in single precision, for a uniform draw r in [0, 1):
// the point r x sum (at most just below the sum; just below it when r x sum
// is not a number) falls in the first weight whose running total exceeds
// it, so a point on a boundary goes to the later weight, a zero weight is
// never chosen while another is positive, and all-zero weights choose index
// 0. Fatal for no weights, or for a sum that is infinite or not a number.
size_t chooseWeightedIndex(std::span<const float> weights, float r);

// Once per world step: every entity that is dying, has a DeathDrop and a
// body, in the order of the view over those three storages, asks for its
// drop to be spawned at its body's centre under a new random Uuid (a spawn
// request of its own), then loses its DeathDrop, so it drops once. The
// request is carried out in the next step.
void spawnDeathDrops(Registry& registry);

} // namespace zvz
