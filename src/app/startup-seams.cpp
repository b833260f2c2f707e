/*
 * Forwards to Game::enterScene with entrance key "start", two zero vectors and the game's
 * fixedClock.
 */
#include "app/startup-seams.hpp"

namespace zvz {

void enterStartScene(Game& game, std::string_view savePath, std::string_view scenePath) {
    game.enterScene(savePath, scenePath, EntranceSelector::key("start"), {0.0f, 0.0f}, {0.0f, 0.0f},
                    game.fixedClock);
}

} // namespace zvz
