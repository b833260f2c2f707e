/*
 * Checks what registerContextRecords installs on a Game's registry: its allocators bound to the
 * game's arenas, a pointer back to the game, an empty project and entity-type registry, the screen
 * and camera defaults, input bindings, and step counters at zero. A second registration is fatal.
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

#include <gtest/gtest.h>

namespace zvz {
namespace {

// The screen centre is half of 1920 × 1080, that is 960 × 540, and the camera starts at zoom 6
// with no offset, target or rotation. The jump action is bound to faceDown.
TEST(ContextRecords, TheStartUpRegistersEachWithItsInitialValue) {
    Game game;
    registerContextRecords(game);
    Registry& registry = game.registry;

    EXPECT_EQ(registry.context<Allocator>().resource, &game.gameArena);
    EXPECT_EQ(registry.context<Game*>(), &game);
    EXPECT_TRUE(registry.hasContext<Io>());
    EXPECT_TRUE(registry.hasContext<RandomSource>());
    const Project& project = registry.context<Project>();
    EXPECT_FALSE(project.entryScene.has_value());
    EXPECT_EQ(project.assetIndex.size() + project.textures.size() + project.sounds.size() +
                  project.music.size() + project.fonts.size(),
              0u);
    EXPECT_TRUE(registry.context<EntityTypeRegistry>().types.empty());

    const Screen& screen = registry.context<Screen>();
    EXPECT_EQ(screen.width, 1920.0f);
    EXPECT_EQ(screen.height, 1080.0f);
    EXPECT_EQ(screen.centreX, 960.0f);
    EXPECT_EQ(screen.centreY, 540.0f);
    const Camera2D& camera = registry.context<Camera2D>();
    EXPECT_EQ(camera.offset.x, 0.0f);
    EXPECT_EQ(camera.offset.y, 0.0f);
    EXPECT_EQ(camera.target.x, 0.0f);
    EXPECT_EQ(camera.rotation, 0.0f);
    EXPECT_EQ(camera.zoom, 6.0f);
    EXPECT_TRUE(registry.context<DialogueOptionsStates>().options.empty());
    EXPECT_TRUE(registry.context<DialogueOptionsStates>().npcs.empty());
    EXPECT_TRUE(registry.context<QuestStates>().quests.empty());

    const InputState& input = registry.context<InputState>();
    EXPECT_FALSE(input.activeGamepad.has_value());
    EXPECT_EQ(input.bindings.jump, GameAction::faceDown);

    EXPECT_EQ(registry.context<FrameAllocator>().resource, &game.frameArena);
    EXPECT_TRUE(registry.context<DeferredActions>().actions.empty());
    EXPECT_EQ(registry.context<FrameCounter>().value, 0u);
    EXPECT_EQ(registry.context<FrameTime>().duration, 0.0f);
}

// The context holds a pointer to the game, so a later write such as fixedClock = 4.5 can be read
// through the registry. The player handles stay invalid until the first scene entry sets them.
TEST(ContextRecords, TheGameRecordIsReachableFromAnythingThatHasTheRegistry) {
    Game game;
    registerContextRecords(game);
    game.fixedClock = 4.5;
    EXPECT_EQ(game.registry.context<Game*>()->fixedClock, 4.5);
    // No entity yet: the first scene entry sets the player and its layers.
    EXPECT_FALSE(game.registry.valid(game.player));
    EXPECT_FALSE(game.registry.valid(game.playerLens));
}

// Registering the records on the same game a second time panics and ends the process with code 3.
TEST(ContextRecordsDeathTest, RegisteringTheRecordsTwiceIsFatal) {
    Game game;
    registerContextRecords(game);
    EXPECT_EXIT(registerContextRecords(game), testing::ExitedWithCode(3), "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
