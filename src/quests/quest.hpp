// The constant quest table: each quest's title, one description per step
// and its steps with their conditions and the effects run when a step starts
// and when it completes.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "dialogues/dialogue-option.hpp"
#include "player/progress.hpp"

#include <span>
#include <string_view>
#include <variant>

namespace zvz {

// A tagged union, in this order.
struct QuestCondition {
    // Never holds by itself: the step ends only through an advance effect.
    struct Manual {};
    // Seconds since the step began.
    struct Timer {
        double seconds = 0;
    };
    // The slot holds at least the amount.
    struct HasItem {
        ItemAmount item;
    };
    struct DefeatedForestBoss {};

    std::variant<Manual, Timer, HasItem, DefeatedForestBoss> payload;
};

struct QuestStep {
    std::span<const QuestCondition> conditions; // all must hold
    std::span<const DialogueEffect> onStart;
    std::span<const DialogueEffect> onComplete;
};

struct Quest {
    std::string_view title;
    std::span<const std::string_view> descriptions; // one per step
    std::span<const QuestStep> steps;

    // The constant row of `key`; every key has one.
    static const Quest& of(QuestKey key);
};

} // namespace zvz
