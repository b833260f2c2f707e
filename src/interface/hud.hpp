// The heads-up display: drawn in screen space over the world while the pause
// menu is closed, in this order: the player's hearts, the gem counter, the
// selected usable item, the forest boss's health bar, the dialogue box and
// the notifications. It keeps no state between frames.
#pragma once

#include "actor/health.hpp"
#include "game/game.hpp"
#include "player/progress.hpp"

#include <cstdint>
#include <string_view>

namespace zvz {

inline constexpr std::string_view heartsTextureName = "health.png";
inline constexpr std::string_view itemsTextureName = "items.png";

// Hearts start 64 pixels in and are 32 wide: as many as fit the window, so a
// huge maximum health read from a save cannot make a frame draw for ever.
uint32_t visibleHeartCount(uint32_t maxHealth, int windowWidth);

void drawHud(Game& game);

void drawHearts(Registry& registry, const HealthComponent& health);

// The gem icon, "x" and the gem count.
void drawGemCounter(Registry& registry, const Inventory& inventory);

// The panel at the top right, with the selected usable item and its count.
void drawSelectedItem(Registry& registry, const Inventory& inventory);

// The boss's bar across the middle 40 % of the window: a white frame, a black
// inside and the red part in proportion to the health left.
void drawBossHealthBar(const HealthComponent& health, int windowWidth);
// The bar of the scene's forest boss, once the fight has begun; nothing
// while the boss waits for the player to enter its arena.
void drawForestBossBar(Registry& registry);

// Every notification, newest first, so the oldest ends on top.
void drawNotifications(Registry& registry);

// Kinds newQuest to questAccepted: the kind's title over the text.
void drawQuestBanner(Registry& registry, std::string_view title, std::string_view text);
// Kind plainText: one centred line.
void drawTextNotification(Registry& registry, std::string_view text);

} // namespace zvz
