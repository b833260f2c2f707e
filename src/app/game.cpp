#include "app/game.hpp"

#include "platform/log.hpp"

namespace zvz {

void Game::deinit() {
    // Releases in the order the start-up built things; the lens beams' lists
    // come after the project and before the registry.
    logInfo("Deinitializing lens-beam.LensBeam");
}

} // namespace zvz
