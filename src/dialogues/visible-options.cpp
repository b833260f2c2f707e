/*
 * Works out, each time it is asked, which of a character's options are shown and which texts the
 * dialogue window lists. The count and index look-ups walk the character's DialogueComponent
 * option list and filter it through the shared DialogueOptionsStates context record. The two
 * iterator sources walk either that same list lazily or an option's response span. Nothing is
 * cached, so each call reflects the option states as they are at that moment.
 */
#include "dialogues/visible-options.hpp"

#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-option.hpp"
#include "dialogues/dialogue-options-states.hpp"

#include <memory>
#include <span>

namespace zvz {
namespace {

std::string_view titleOf(DialogueOptionKey key) {
    return DialogueOption::row(key).title.value_or(std::string_view{});
}

// Holds a view of the option list and a reference to the states, not copies, and reads the states
// only while it is being iterated.
class VisibleOptionTitles final : public Iterator<std::string_view>::Source {
  public:
    VisibleOptionTitles(std::span<const DialogueOptionKey> characterOptions, const DialogueOptionsStates& optionStates)
        : options(characterOptions), states(optionStates) {}

    // Skips hidden options. position moves past each key it examines, so the next call resumes
    // after the key just returned. Example: with options A, B, C and only B and C shown, it yields
    // B's title, then C's, then nullopt.
    std::optional<std::string_view> next() override {
        while (position < options.size()) {
            const DialogueOptionKey key = options[position++];
            if (states.isShown(key)) {
                return titleOf(key);
            }
        }
        return std::nullopt;
    }
    // Rewinding reads the states afresh, so a reset after a state change can give a different
    // list.
    void reset() override { position = 0; }

  private:
    std::span<const DialogueOptionKey> options;
    const DialogueOptionsStates& states;
    size_t position = 0;
};

class ResponseTexts final : public Iterator<std::string_view>::Source {
  public:
    explicit ResponseTexts(std::span<const DialogueResponse> optionResponses) : responses(optionResponses) {}

    std::optional<std::string_view> next() override {
        if (position < responses.size()) {
            return responses[position++].text;
        }
        return std::nullopt;
    }
    void reset() override { position = 0; }

  private:
    std::span<const DialogueResponse> responses;
    size_t position = 0;
};

} // namespace

uint64_t visibleOptionCount(Registry& registry, Entity npc) {
    const DialogueOptionsStates& states = registry.context<DialogueOptionsStates>();
    uint64_t count = 0;
    for (const DialogueOptionKey key : registry.get<DialogueComponent>(npc).options) {
        count += states.isShown(key) ? 1 : 0;
    }
    return count;
}

std::optional<DialogueOptionKey> visibleOptionAt(Registry& registry, Entity npc, uint64_t index) {
    const DialogueOptionsStates& states = registry.context<DialogueOptionsStates>();
    for (const DialogueOptionKey key : registry.get<DialogueComponent>(npc).options) {
        // The post-decrement counts down only on shown keys and returns the key reached while
        // index is 0. Example: with A, B, C and only A and C shown, index 1 passes A (1 to 0),
        // skips hidden B and returns C.
        if (states.isShown(key) && index-- == 0) {
            return key;
        }
    }
    // An index at or past the visible count gives nullopt.
    return std::nullopt;
}

Iterator<std::string_view> makeVisibleOptionIterator(Registry& registry, Entity npc) {
    return Iterator<std::string_view>(std::make_unique<VisibleOptionTitles>(
        registry.get<DialogueComponent>(npc).options, registry.context<DialogueOptionsStates>()));
}

Iterator<std::string_view> dialogueWindowItems(Registry& registry, const ActiveDialogue& dialogue) {
    // An option with responses lists them. When responses() returns null, the window falls back to
    // the titles of the character's shown options.
    if (const std::span<const DialogueResponse>* responses = dialogue.option->responses()) {
        return Iterator<std::string_view>(std::make_unique<ResponseTexts>(*responses));
    }
    return makeVisibleOptionIterator(registry, dialogue.npc);
}

} // namespace zvz
