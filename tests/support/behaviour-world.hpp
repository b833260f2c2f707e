// The small world the state-machine and actor tests run in: a registry with
// the records those modules read, a journal that plain state functions write
// to through their context, and stand-ins for the physics and asset services.
#pragma once

#include "actor/death-drop.hpp"
#include "actor/service-hooks.hpp"
#include "actor/spawn-request.hpp"
#include "entity-world/random-source.hpp"
#include "entity-world/registry.hpp"
#include "state-machine/deferred-actions.hpp"
#include "state-machine/state-machine-context.hpp"
#include "support/test-components.hpp"

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace zvz::test {

struct Journal {
    static constexpr std::string_view typeName = "test.Journal";
    std::vector<std::string> lines;
};

inline void note(const StateMachineContext& context, std::string line) {
    context.registry->context<Journal>().lines.push_back(std::move(line));
}

// What the physics world keeps of a body, as far as this module asks.
struct FakeBody {
    static constexpr std::string_view typeName = "test.FakeBody";
    Vector2 centre{};
    Vector2 velocity{};
};

struct FakeNoGravity {
    static constexpr std::string_view typeName = "test.FakeNoGravity";
    int puts = 0; // how often it was given
};

// What a death drop's spawn request asks for.
struct DropRequest {
    Uuid id;
    DropTemplate dropped;
    Vector2 position{};
    Vector2 scale{};
    std::optional<bool> barling;
};

// The drop requests present, in the request storage's order; every request
// must be one to materialise.
inline std::vector<DropRequest> dropRequests(Registry& registry) {
    std::vector<DropRequest> made;
    for (const Entity request : registry.storageFor<SpawnComponent>().set().dense()) {
        const auto& materialize =
            std::get<SpawnComponent::Materialize>(registry.get<SpawnComponent>(request).request);
        const SceneEntityRequest& entity = materialize.entity;
        made.push_back({entity.id, {entity.type.get()}, entity.position, entity.scale, materialize.barling});
    }
    return made;
}

// A drop carried out by `carryOutDropRequests`.
struct DroppedItem {
    static constexpr std::string_view typeName = "test.DroppedItem";
    DropTemplate dropped;
    Vector2 position{};
};

inline BodyHooks fakeBodyHooks() {
    BodyHooks hooks;
    hooks.bodyType = typeIdOf<FakeBody>;
    hooks.removeBody = [](Registry& registry, Entity entity) {
        // The handle is still valid when the body goes.
        registry.context<Journal>().lines.push_back(registry.valid(entity) ? "body removed" : "stale body");
        registry.remove<FakeBody>(entity);
    };
    hooks.freezeBody = [](Registry& registry, Entity entity) {
        const int puts = registry.has<FakeNoGravity>(entity) ? registry.get<FakeNoGravity>(entity).puts : 0;
        registry.put(entity, FakeNoGravity{puts + 1});
        if (registry.has<FakeBody>(entity)) {
            registry.get<FakeBody>(entity).velocity = {0, 0};
        }
    };
    hooks.bodyCentre = [](Registry& registry, Entity entity) {
        return registry.get<FakeBody>(entity).centre;
    };
    return hooks;
}

inline AssetHooks journalAssetHooks() {
    AssetHooks hooks;
    hooks.playAnimation = [](Registry& registry, Entity, std::string_view name, bool play, bool loop,
                             double time) {
        registry.context<Journal>().lines.push_back(
            fmt::format("animation {} play={} loop={} at {}", name, play, loop, time));
        return 0.0;
    };
    hooks.playSound = [](Registry& registry, std::string_view name) {
        registry.context<Journal>().lines.push_back(fmt::format("sound {}", name));
    };
    return hooks;
}

// The spawn-request system, which runs earlier in the world step than the drops.
inline void carryOutDropRequests(Registry& registry) {
    const std::vector<DropRequest> made = dropRequests(registry);
    const std::span<const Entity> requests = registry.storageFor<SpawnComponent>().set().dense();
    for (const Entity request : std::vector<Entity>(requests.begin(), requests.end())) {
        registry.destroy(request);
    }
    for (const DropRequest& drop : made) {
        registry.createWithComponent(DroppedItem{drop.dropped, drop.position});
    }
}

struct BehaviourWorld {
    Registry registry;

    BehaviourWorld() {
        registry.setContext(Journal{});
        registry.setContext(DeferredActions{});
        registry.setContext(Io{});
        registry.setContext(RandomSource{});
    }

    StateMachineContext at(Entity entity, double time = 0.0) { return {&registry, time, entity}; }
    std::vector<std::string>& journal() { return registry.context<Journal>().lines; }
    std::vector<std::string> takeJournal() { return std::exchange(journal(), {}); }
};

} // namespace zvz::test
