// The game's own world step with what the layers above physics need to act
// in it: the scene module's materialisers behind the spawn requests, the
// death hook, a Level record with the characters on layer 2, the player's
// made-up sheet, animations played by the assets module and sounds written
// to a journal instead of played, and a stand-in player (a still 8 x 8 box,
// see SteppedWorld). The devices' and the monsters' test worlds add their
// own sheets and level to it.
#pragma once

#include "actor/death.hpp"
#include "actor/service-hooks.hpp"
#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "assets/media-registries.hpp"
#include "player/player-world.hpp"
#include "scene/level-file.hpp"
#include "scene/materialize-entity.hpp"
#include "support/stepped-world.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zvz::test {

struct SceneSteppedWorld : SteppedWorld {
    static constexpr uint32_t charactersLayer = 2;

    SceneSteppedWorld(Vector2 levelSize, Vector2 standInPlayerAt) : SteppedWorld(levelSize) {
        registerSceneHooks(registry);
        connectDeathHook(registry, game.fixedClock);
        Level level;
        level.charactersLayer = charactersLayer;
        registry.setContext(std::move(level));
        TextureRegistry textures;
        textures.put(playerSheetTexture, Texture2D{});
        registry.setContext(std::move(textures));
        registry.setContext(playerAnimations());
        registry.setContext(SoundLog{});
        AssetHooks assets;
        assets.playAnimation = playAnimation;
        assets.playSound = [](Registry& owner, std::string_view name) {
            owner.context<SoundLog>().sounds.emplace_back(name);
        };
        registry.setContext(assets);
        addStandInPlayer(standInPlayerAt);
    }

    double now() const { return game.fixedClock; }
    StateMachineContext context(Entity entity) { return {&registry, now(), entity}; }
    std::vector<std::string>& sounds() { return registry.context<SoundLog>().sounds; }
    // Gives the sheet its made-up set: every name one frame of 0.1 s unless
    // `frames` says otherwise.
    void addSheet(AnimationSheet sheet, const std::map<std::string_view, int>& frames = {}) {
        registry.context<Animations>().sets[static_cast<size_t>(sheet)] = sheetAnimations(sheet, frames);
    }
};

} // namespace zvz::test
