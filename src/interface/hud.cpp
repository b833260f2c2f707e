/*
 * Draws the heads-up display from registry state on each call. drawHud is the entry point. If the
 * player entity is valid, it draws the hearts, the gem counter and the selected item. It then
 * draws the forest boss bar whether or not there is a player, then the dialogue box (again only
 * for a valid player), and last the notifications. Later draws cover earlier ones. Hearts and the
 * boss bar are placed in raw pixels, while the other parts use the tile positions that the
 * ui-drawing helpers convert.
 */
#include "interface/hud.hpp"

#include "actor/notification.hpp"
#include "assets/asset-lookup.hpp"
#include "interface/boss-bar-layout.hpp"
#include "interface/dialogue-box.hpp"
#include "interface/item-icon.hpp"
#include "interface/ui-drawing.hpp"
#include "monsters/forest-boss.hpp"
#include "platform/panic.hpp"
#include "player/player-component.hpp"
#include "state-machine/state-machine.hpp"

#include <algorithm>
#include <array>
#include <raylib.h>

namespace zvz {
namespace {

// Pixel x of the first heart; visibleHeartCount subtracts it from the window width to get the room
// the hearts have.
constexpr float heartsLeft = 64.0f;
constexpr float heartSize = 32.0f;
// Both sources are 8x8 texels of the hearts texture, drawn at 32x32, four times their size.
constexpr Rectangle fullHeart{0, 0, 8, 8};
constexpr Rectangle emptyHeart{16, 0, 8, 8};
// By kind, newQuest to questAccepted.
constexpr std::array<std::string_view, 4> bannerTitles{"New Quest", "Quest Completed", "Quest Progress",
                                                       "Quest Accepted"};

} // namespace

// Example: a window 800 wide leaves 736 pixels, and 736 / 32 fits 23 hearts, so the result is
// min(maxHealth, 23). A window 64 or narrower leaves no room. The guard then gives 0 instead of
// converting a negative float to an unsigned count.
uint32_t visibleHeartCount(uint32_t maxHealth, int windowWidth) {
    const float room = static_cast<float>(windowWidth) - heartsLeft;
    const auto fitting = room > 0.0f ? static_cast<uint32_t>(room / heartSize) : 0u;
    return std::min(maxHealth, fitting);
}

void drawHearts(Registry& registry, const HealthComponent& health) {
    const Texture2D hearts = getTextureByName(registry, heartsTextureName);
    const uint32_t count = visibleHeartCount(health.maxHealth, GetScreenWidth());
    // Heart i is full while i is below the current health. Health 3 of maximum 5 draws three full
    // hearts, then two empty ones. Health beyond the visible count just fills every visible heart.
    for (uint32_t i = 0; i < count; ++i) {
        const Rectangle destination{heartsLeft + heartSize * static_cast<float>(i), 64, heartSize, heartSize};
        DrawTexturePro(hearts, i < health.health ? fullHeart : emptyHeart, destination, Vector2{0, 0}, 0.0f,
                       WHITE);
    }
}

// The 16x16 gem source is drawn at 64x64 at pixel (576, 64). The "x" and the count of resources
// slot 0 are placed in tiles to its right.
void drawGemCounter(Registry& registry, const Inventory& inventory) {
    DrawTexturePro(getTextureByName(registry, itemsTextureName), Rectangle{8, 40, 16, 16},
                   Rectangle{576, 64, 64, 64}, Vector2{0, 0}, 0.0f, WHITE);
    drawTimes(registry, Vector2{10, 1.25f});
    drawNumber(registry, Vector2{10.75f, 1.25f}, inventory.resources[0].amount);
}

void drawSelectedItem(Registry& registry, const Inventory& inventory) {
    // The panel is drawn even with nothing selected. With a selection, the icon and count shown
    // are those of usables slot 0 (the health potion).
    drawPanel(registry, Vector2{17, 1}, Vector2{19, 3});
    if (inventory.selectedUsableItem) {
        drawIcon(itemIcon(ItemCategory::usables, 0, registry), Vector2{17.5f, 1.5f});
        drawNumber(registry, Vector2{18.25f, 2.25f}, inventory.usables[0].amount);
    }
}

void drawBossHealthBar(const HealthComponent& health, int windowWidth) {
    const auto width = static_cast<float>(windowWidth);
    // A boss without maximum health shows an empty bar rather than a width that is not a number.
    const float ratio = health.maxHealth == 0
                            ? 0.0f
                            : static_cast<float>(health.health) / static_cast<float>(health.maxHealth);
    // The white frame spans 30 % to 70 % of the width and 24 pixels of height. The black inside is
    // inset 4 pixels on every side.
    fillRect(Vector2{0.3f * width, 64}, Vector2{0.7f * width, 88}, WHITE);
    fillRect(Vector2{0.3f * width + 4, 68}, Vector2{0.7f * width - 4, 84}, BLACK);
    const Rectangle fill = bossBarFullFill(windowWidth);
    // Only the fill's width is scaled. Example: health 30 of 120 gives ratio 0.25, so a quarter of
    // the full fill is red.
    DrawRectangleV(Vector2{fill.x, fill.y}, Vector2{ratio * fill.width, fill.height}, bossBarRed);
}

void drawForestBossBar(Registry& registry) {
    const std::optional<Entity> boss = firstForestBoss(registry);
    if (!boss) {
        return;
    }
    // The boss's "default" state machine tells whether the fight has begun. A boss without one is
    // fatal.
    const StateMachineInternal* machine = StateMachine::get({&registry, 0.0, *boss}, "default");
    if (machine == nullptr) {
        panic("attempt to use null value");
    }
    if (machine->update == ForestBoss::waitForArena) {
        return;
    }
    drawBossHealthBar(registry.get<HealthComponent>(*boss), GetScreenWidth());
}

void drawQuestBanner(Registry& registry, std::string_view title, std::string_view text) {
    drawPanel(registry, Vector2{1, 5}, Vector2{14, 10});
    drawUiText(registry, TextBuffer(title).c_str(), Vector2{128, 384}, uiFontSize, uiTextColor);
    drawTextBox(registry, Vector2{2, 8}, text, wrappedTextStyle(13));
}

void drawTextNotification(Registry& registry, std::string_view text) {
    drawPanel(registry, Vector2{4, 7}, Vector2{19, 9});
    drawTextBox(registry, Vector2{11.5f, 8}, text, centeredTextStyle);
}

void drawNotifications(Registry& registry) {
    TypedStorage<Notification>& storage = registry.storageFor<Notification>();
    const std::span<const Entity> entities = storage.set().dense();
    // Walks the dense array from back to front, so the entry at index 0 is drawn last, over all
    // the others.
    for (size_t i = entities.size(); i-- > 0;) {
        const Notification& notification = storage.valueOf(entities[i]);
        switch (notification.kind) {
        case NotificationKind::newQuest:
        case NotificationKind::questCompleted:
        case NotificationKind::questProgress:
        case NotificationKind::questAccepted:
            // The kind's value indexes bannerTitles directly. This needs newQuest to questAccepted
            // to be the values 0 to 3, in the table's order.
            drawQuestBanner(registry, bannerTitles[static_cast<size_t>(notification.kind)],
                            notification.text);
            break;
        case NotificationKind::wrappedCenteredText:
            // The text box cannot centre wrapped lines, so this kind wraps
            // from the left edge of the plain notification's panel.
            drawPanel(registry, Vector2{4, 7}, Vector2{19, 9});
            drawTextBox(registry, Vector2{4.5f, 7.5f}, notification.text, wrappedTextStyle(15));
            break;
        case NotificationKind::plainText:
            drawTextNotification(registry, notification.text);
            break;
        }
    }
}

void drawHud(Game& game) {
    Registry& registry = game.registry;
    if (registry.valid(game.player)) {
        drawHearts(registry, registry.get<HealthComponent>(game.player));
        const PlayerComponent& player = registry.get<PlayerComponent>(game.player);
        drawGemCounter(registry, player.inventory);
        drawSelectedItem(registry, player.inventory);
    }
    drawForestBossBar(registry);
    // Checked again after the boss bar so that the dialogue box is drawn over it.
    if (registry.valid(game.player)) {
        drawDialogueBox(registry, registry.get<PlayerComponent>(game.player).dialogue);
    }
    drawNotifications(registry);
}

} // namespace zvz
