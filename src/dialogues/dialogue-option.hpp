// The constant records of talking: a dialogue option with its lines and what
// follows its last line, the player's replies with their costs, and the
// effects that replies, option endings and quest steps run. The rows are
// built into the program (dialogue-options.cpp) and never change; the spans
// and pointers below point into that static data.
#pragma once

#include "dialogues/dialogue-keys.hpp"
#include "player/progress.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace zvz {

struct DialogueOption;

// A tagged union; the tag is the variant's index, in this order.
struct DialogueEffect {
    struct Sequence {
        const DialogueEffect* first = nullptr;
        size_t count = 0;

        std::span<const DialogueEffect> effects() const { return {first, count}; }
    };
    struct StartQuest {
        QuestKey quest;
    };
    struct AdvanceQuest {
        QuestKey quest;
    };
    // The character's next start option.
    struct SetDialogue {
        DialogueOptionKey option;
    };
    struct StartActiveDialogue {
        const DialogueOption* option = nullptr;
    };
    struct ShowOption {
        DialogueOptionKey option;
    };
    struct HideOption {
        DialogueOptionKey option;
    };
    struct TakeItem {
        ItemAmount item;
    };
    struct GiveItem {
        ItemAmount item;
    };
    struct IncreaseMaxHealth {
        uint32_t amount = 0;
    };
    struct End {};
    struct UnlockUpgrade {
        Upgrade upgrade;
    };

    std::variant<Sequence, StartQuest, AdvanceQuest, SetDialogue, StartActiveDialogue, ShowOption, HideOption,
                 TakeItem, GiveItem, IncreaseMaxHealth, End, UnlockUpgrade>
        payload;
};

// What a reply costs, and the option that opens instead when the player cannot pay.
struct DialogueCost {
    std::span<const ItemAmount> items;
    DialogueOptionKey elseOption;
};

struct DialogueResponse {
    std::string_view text;
    std::optional<DialogueCost> cost;
    DialogueEffect effect;
};

struct DialogueOption {
    // Absent for start options, which are never offered as a choice; present,
    // possibly empty, for options a list of choices can offer.
    std::optional<std::string_view> title;
    // At least one; shown one page each.
    std::span<const std::string_view> lines;
    // Exactly one follows the last line: the player's replies, or the effects
    // run when the player leaves the option.
    std::variant<std::span<const DialogueResponse>, std::span<const DialogueEffect>> afterLastLine;

    const std::span<const DialogueResponse>* responses() const { return std::get_if<0>(&afterLastLine); }
    const std::span<const DialogueEffect>* effects() const { return std::get_if<1>(&afterLastLine); }

    // The constant row of `key`; every key has one.
    static DialogueOption init(DialogueOptionKey key);
    // The same row itself, which lives as long as the program.
    static const DialogueOption& row(DialogueOptionKey key);
};

} // namespace zvz
