// Building save-file bytes by hand for the reader's tests: heads, texts and
// a file assembled from its items, thirteen or, for version 3, twenty.
#pragma once

#include "save/save-file-writer.hpp"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace zvz::test {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline Bytes head(uint8_t majorType, uint64_t argument) {
    MemorySink sink;
    CborWriter writer(sink);
    cborWriteHead(writer, majorType, argument);
    writer.flush();
    return sink.data;
}

inline Bytes text(std::string_view value) {
    return head(cborText, value.size()) + Bytes(value.begin(), value.end());
}

inline Bytes map(std::initializer_list<Bytes> keysAndValues) {
    Bytes bytes = head(cborMap, keysAndValues.size() / 2);
    for (const Bytes& part : keysAndValues) {
        bytes = bytes + part;
    }
    return bytes;
}

inline Bytes slot(uint64_t amount, uint64_t max) {
    return map({text("amount"), head(cborUnsigned, amount), text("max"), head(cborUnsigned, max)});
}

// A player map in the writer's order, with its parts replaceable.
struct PlayerBytes {
    Bytes maxHealth = head(cborUnsigned, 3);
    Bytes resources = map({text("map"), Bytes{0x81} + slot(0, 999)});
    Bytes ingredients = map({text("map"), Bytes{0x82} + slot(0, 999) + slot(0, 999)});
    Bytes usables = map({text("map"), Bytes{0x81} + slot(3, 3)});
    Bytes questItems = map({text("map"), Bytes{0x81} + slot(0, 1)});
    Bytes selectedUsableItem = {0xF6};
    Bytes upgrades = map({text("hasFocusLens"),
                          {0xF4},
                          text("hasDoubleJump"),
                          {0xF4},
                          text("hasChargeAttack"),
                          {0xF4},
                          text("hasFireBall"),
                          {0xF4}});
    Bytes progression = map({text("defeatedForestBoss"), {0xF4}});

    Bytes inventory() const {
        return map({text("resources"), resources, text("ingredients"), ingredients, text("usables"), usables,
                    text("questItems"), questItems, text("selectedUsableItem"), selectedUsableItem});
    }
    Bytes bytes() const {
        return map({text("maxHealth"), maxHealth, text("inventory"), inventory(), text("upgrades"), upgrades,
                    text("progression"), progression});
    }
};

inline Bytes questValue(Bytes step, Bytes startedAt, Bytes stepIndex) {
    return map({text("isAccepted"),
                {0xF5},
                text("isCompleted"),
                {0xF4},
                text("progress"),
                map({text("currentStepState"), map({text("step"), step, text("startedAt"), startedAt}),
                     text("currentStepIndex"), stepIndex})});
}

// A whole file: the version, the player and the items after them, empty
// unless given: items 3 to 13 of an older version by default.
struct FileBytes {
    Bytes version = {0x01};
    Bytes player = PlayerBytes{}.bytes();
    std::vector<Bytes> maps = std::vector<Bytes>(11, Bytes{0xA0});

    // The version, the player and the items before `maps[item]`.
    Bytes before(size_t item) const {
        Bytes all = version + player;
        for (size_t earlier = 0; earlier < item; ++earlier) {
            all = all + maps[earlier];
        }
        return all;
    }
    Bytes bytes() const { return before(maps.size()); }
};

// Indexes into `FileBytes::maps`.
enum FileMap : size_t {
    quests,
    dialogueOptions,
    npcs,
    doors,
    toggles,
    explosiveWalls,
    destructibleTiles,
    fogsOfWar,
    chests,
    extendingBlocks,
    enterAreaActivators,
    relays,
    delayDevices,
    cameraAreas,
    levels,
    running,
    collectedScenes,
    olderReadings
};

// A version-3 file: items 3 to 20, the collected scenes an empty array.
inline FileBytes completeFile() {
    FileBytes file{.version = {0x03}};
    file.maps.resize(18, Bytes{0xA0});
    file.maps[collectedScenes] = {0x80};
    return file;
}

} // namespace zvz::test
