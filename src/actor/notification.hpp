// Short-lived messages for the heads-up display: a quest accepted, advanced
// or completed, a locked exit. Each is an entity of its own that dies on the
// game clock five seconds after it was made, so a notification waits while
// the pause menu stops the world. Quests and the player make them; the
// display draws them.
#pragma once

#include "entity-world/registry.hpp"

#include <cstdint>
#include <string_view>

namespace zvz {

enum class NotificationKind : uint8_t {
    newQuest,
    questCompleted,
    questProgress,
    questAccepted,
    wrappedCenteredText,
    plainText,
};

struct Notification {
    static constexpr std::string_view typeName = "notification.Notification";

    // Borrowed: a quest's title or a fixed literal, never copied or freed.
    std::string_view text;
    NotificationKind kind = NotificationKind::plainText;
};

inline constexpr double notificationLifetime = 5.0;

// A new entity with the notification, dying at `now` + 5 seconds of game time.
Entity spawnNotification(Registry& registry, std::string_view text, NotificationKind kind, double now);

} // namespace zvz
