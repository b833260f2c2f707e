#include "interface/dialogue-box.hpp"

#include "interface/ui-drawing.hpp"
#include "platform/panic.hpp"

namespace zvz {
namespace {

// Hung from the dialogue window's bottom-right corner.
void drawChoiceList(Registry& registry, uint64_t selected, Iterator<std::string_view>& items) {
    ListOptions options;
    options.selected = selected;
    options.corner = ListCorner::topRight;
    drawListBox(registry, Vector2{19, 7}, items, options);
}

bool isEmpty(Iterator<std::string_view>& items) {
    const bool empty = !items.next().has_value();
    items.reset();
    return empty;
}

} // namespace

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
    const bool hasChoices = responses != nullptr ? !responses->empty() : !isEmpty(choices);
    if (last && full && hasChoices) {
        drawChoiceList(registry, page.selected, choices);
    } else if (full) {
        drawTileMarker(registry, last ? lastPageMarker : pageMarker);
    }
}

} // namespace zvz
