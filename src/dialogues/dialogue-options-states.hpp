// What changes in talking: which dialogue options are shown, and the option
// each character opens with next. A context record, registered empty at
// start-up; characters, dialogue effects and the save file fill it, and it
// lives across scene changes and respawns. Nothing removes an entry.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "entity-world/ordered-map.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace zvz {

struct DialogueOptionState {
    bool isShown = false;

    friend bool operator==(const DialogueOptionState&, const DialogueOptionState&) = default;
};

struct DialogueOptionsStates {
    static constexpr std::string_view typeName = "dialogues.DialogueOptionsStates";

    OrderedMap<DialogueOptionKey, DialogueOptionState> options;
    // The option a character opens with when the player next talks to it; a
    // character without an entry opens with its definition's start option.
    OrderedMap<NpcKind, DialogueOptionKey> npcs;

    void showOption(DialogueOptionKey key) { options.getOrInsert(key).isShown = true; }
    void hideOption(DialogueOptionKey key) { options.getOrInsert(key).isShown = false; }
    void setNpcOption(NpcKind kind, DialogueOptionKey key) { npcs.put(kind, key); }
    // Shows each key that has no entry yet; an option that play or the save
    // file hid stays hidden.
    void showIfUntouched(std::span<const DialogueOptionKey> keys) {
        for (const DialogueOptionKey key : keys) {
            if (options.find(key) == nullptr) {
                showOption(key);
            }
        }
    }

    // False for a key that was never touched.
    bool isShown(DialogueOptionKey key) const {
        const DialogueOptionState* state = options.find(key);
        return state != nullptr && state->isShown;
    }
    std::optional<DialogueOptionKey> npcOption(NpcKind kind) const {
        const DialogueOptionKey* key = npcs.find(kind);
        return key == nullptr ? std::nullopt : std::optional(*key);
    }
};

} // namespace zvz
