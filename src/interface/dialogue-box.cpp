/*
 * Draws the conversation window from the player's dialogue state: it checks that the character
 * still exists, then shows either the chooser of its options or the current page typed so far,
 * each under the name panel. Item iterators are passed by reference and may be peeked and reset
 * before drawing.
 */
#include "interface/dialogue-box.hpp"

#include "dialogues/dialogue-component.hpp"
#include "dialogues/visible-options.hpp"
#include "interface/ui-drawing.hpp"
#include "platform/panic.hpp"

namespace zvz {
namespace {

// Hung from the dialogue window's bottom-right corner.
void drawChoiceList(Registry& registry, uint64_t selected, Iterator<std::string_view>& items) {
    // Corner topRight anchors the list at tile (19, 7), the window's bottom-right corner, so it
    // hangs below the window.
    ListOptions options;
    options.selected = selected;
    options.corner = ListCorner::topRight;
    drawListBox(registry, Vector2{19, 7}, items, options);
}

// Peeks one item and then resets, so the later draw still walks the list from its start.
bool isEmpty(Iterator<std::string_view>& items) {
    const bool empty = !items.next().has_value();
    items.reset();
    return empty;
}

std::optional<std::string_view> nameOf(Registry& registry, Entity npc) {
    if (!registry.has<NameComponent>(npc)) {
        return std::nullopt;
    }
    return registry.get<NameComponent>(npc).text;
}

// Validity is checked first, so a character gone with its scene draws nothing rather than being
// read as a dead entity.
bool isCharacter(Registry& registry, Entity npc) {
    return registry.valid(npc) && registry.has<DialogueComponent>(npc);
}

} // namespace

void drawDialogueBox(Registry& registry, const DialogueState& dialogue) {
    if (const auto* menu = std::get_if<ChooseOption>(&dialogue)) {
        if (isCharacter(registry, menu->npc)) {
            Iterator<std::string_view> titles = makeVisibleOptionIterator(registry, menu->npc);
            drawOptionChooser(registry, menu->selectedIndex, nameOf(registry, menu->npc), titles);
        }
    } else if (const auto* active = std::get_if<ActiveDialogue>(&dialogue)) {
        // When no option is being told, there is nothing to draw.
        if (isCharacter(registry, active->npc) && active->option != nullptr) {
            Iterator<std::string_view> choices = dialogueWindowItems(registry, *active);
            drawDialogueLines(registry, *active->option,
                              DialoguePage{.pageIndex = active->pageIndex,
                                           .selected = active->selectedIndex,
                                           .typed = active->shownCharacters},
                              nameOf(registry, active->npc), choices);
        }
    }
}

void drawNpcNameBox(Registry& registry, std::optional<std::string_view> name) {
    drawPanel(registry, Vector2{1, 1}, Vector2{19, 7});
    if (name) {
        drawTextBox(registry, Vector2{2, 2}, *name, plainTextStyle);
    }
}

void drawOptionChooser(Registry& registry, uint64_t selected, std::optional<std::string_view> name,
                       Iterator<std::string_view>& optionTitles) {
    drawNpcNameBox(registry, name);
    drawChoiceList(registry, selected, optionTitles);
}

void drawDialogueLines(Registry& registry, const DialogueOption& option, const DialoguePage& page,
                       std::optional<std::string_view> name, Iterator<std::string_view>& choices) {
    drawNpcNameBox(registry, name);
    // Both bounds panic instead of reading past the line list or past the line's end.
    if (page.pageIndex >= option.lines.size()) {
        panic("index out of bounds");
    }
    const std::string_view line = option.lines[page.pageIndex];
    if (page.typed > line.size()) {
        panic("index out of bounds");
    }
    drawTextBox(registry, Vector2{2, 4}, line.substr(0, page.typed), wrappedTextStyle(18));

    const bool last = page.pageIndex + 1 == option.lines.size();
    const bool full = page.typed == line.size();
    const std::span<const DialogueResponse>* responses = option.responses();
    // An option with a reply list decides by that list; without one, the iterator's items (the
    // character's options) decide.
    const bool hasChoices = responses != nullptr ? !responses->empty() : !isEmpty(choices);
    // With three lines: page 2 fully typed with choices present shows the list, page 0 fully typed
    // shows pageMarker, and a page still typing shows neither.
    if (last && full && hasChoices) {
        drawChoiceList(registry, page.selected, choices);
    } else if (full) {
        drawTileMarker(registry, last ? lastPageMarker : pageMarker);
    }
}

} // namespace zvz
