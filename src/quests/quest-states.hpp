// What changes in questing: one state per quest that was ever accepted, in
// the order of acceptance. A context record, registered empty at start-up;
// quest effects and the save file fill it. Nothing removes an entry.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "entity-world/ordered-map.hpp"

#include <cstdint>
#include <string_view>

namespace zvz {

struct QuestStepState {
    uint64_t step = 0;
    double startedAt = 0; // game-clock seconds at which the step began

    friend bool operator==(const QuestStepState&, const QuestStepState&) = default;
};

// `currentStepState.step` and `currentStepIndex` both hold the index of the
// current step and are always written together.
struct QuestProgress {
    QuestStepState currentStepState;
    uint64_t currentStepIndex = 0;

    friend bool operator==(const QuestProgress&, const QuestProgress&) = default;
};

struct QuestState {
    QuestProgress progress;
    bool isAccepted = false;
    bool isCompleted = false;

    friend bool operator==(const QuestState&, const QuestState&) = default;
};

struct QuestStates {
    static constexpr std::string_view typeName = "quests.QuestStates";

    OrderedMap<QuestKey, QuestState> quests;
};

} // namespace zvz
