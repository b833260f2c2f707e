#include "actor/notification.hpp"

#include "actor/death.hpp"

namespace zvz {

// Creates a notification entity whose timed death lets dead-entity removal destroy it at now plus
// the lifetime. The add also runs the death hook.
Entity spawnNotification(Registry& registry, std::string_view text, NotificationKind kind, double now) {
    const Entity entity = registry.createWithComponent(Notification{text, kind});
    registry.add(entity, DeathComponent{now + notificationLifetime, true, nullptr});
    return entity;
}

} // namespace zvz
