/*
 * Fills the registry's context with one record per type, so that systems can later fetch each
 * shared service or state by its type alone. Allocator and FrameAllocator point into the Game's
 * two arenas, and the Game itself is stored by pointer, so these entries hold only while that Game
 * record lives.
 */
#include "app/context-records.hpp"

#include "assets/entity-type.hpp"
#include "assets/project.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "entity-world/allocators.hpp"
#include "entity-world/frame-counter.hpp"
#include "entity-world/frame-time.hpp"
#include "entity-world/input-state.hpp"
#include "entity-world/random-source.hpp"
#include "quests/quest-states.hpp"
#include "state-machine/deferred-actions.hpp"

namespace zvz {

void registerContextRecords(Game& game) {
    Registry& registry = game.registry;
    registry.setContext(Allocator{&game.gameArena});
    registry.setContext(&game);
    registry.setContext(Io{});
    registry.setContext(RandomSource{});
    registry.setContext(Project{});
    registry.setContext(EntityTypeRegistry{});
    registry.setContext(Screen{});
    // The camera starts at the origin, unrotated, at the default zoom; entering a scene moves it
    // onto the player.
    registry.setContext(
        Camera2D{.offset = {0, 0}, .target = {0, 0}, .rotation = 0, .zoom = defaultCameraZoom});
    registry.setContext(DialogueOptionsStates{});
    registry.setContext(QuestStates{});
    registry.setContext(InputState{});
    registry.setContext(FrameAllocator{&game.frameArena});
    registry.setContext(DeferredActions{});
    registry.setContext(FrameCounter{});
    registry.setContext(FrameTime{});
}

} // namespace zvz
