// The draw list: the context record behind the layered sprite pass. It holds
// the storages the pass reads, a buffer of entities reused every frame, and
// the body-outline toggle of the C key, which lasts the whole run.
#pragma once

#include "assets/draw-layer.hpp"
#include "assets/sprite.hpp"
#include "game/game.hpp"
#include "physics/rigid-body.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace zvz {

struct DrawList {
    static constexpr std::string_view typeName = "draw-list.DrawList";

    TypedStorage<RigidBody>* bodies = nullptr;
    TypedStorage<DrawLayerComponent>* layers = nullptr;
    TypedStorage<TextureComponent>* textures = nullptr;
    // Its size is the number of slots the layered pass may fill; it only grows.
    std::vector<Entity> buffer;
    bool showBodyOutlines = false;

    // Construction listener of RigidBody: makes room for every entity that
    // has a DrawLayerComponent now.
    void invalidate(Registry& registry, Entity entity);
    // At least `count` slots, growing to count + count / 2 + 32 when short.
    void reserveSlots(size_t count);
};

inline constexpr size_t initialDrawListSlots = 100;

// Makes the three storages the passes read when they do not exist yet,
// registers the DrawList and ties its `invalidate` to the creation of bodies.
// Once per run: a second call is fatal.
void createDrawList(Game& game);
// Unties the listener and removes the record; at shutdown.
void releaseDrawList(Registry& registry);

// True when `a` draws before (behind) `b`: the lower layer, then the lower
// order. Both must have a DrawLayerComponent (fatal otherwise).
bool compareDrawOrder(const DrawList& drawList, Entity a, Entity b);

// The entities of the layered pass in drawing order: every entity with a
// DrawLayerComponent and no Invisible, sorted by `compareDrawOrder`, equal
// keys keeping their storage order. Each must have a body (fatal otherwise).
// The span lives in the draw list's buffer until the next call.
std::span<const Entity> sortedLayeredSprites(DrawList& drawList, Registry& registry);

} // namespace zvz
