#include "app/startup-seams.hpp"

namespace zvz {

void enterStartScene(Game& game, std::string_view savePath, std::string_view scenePath) {
    static_cast<void>(game);
    static_cast<void>(savePath);
    static_cast<void>(scenePath);
}

} // namespace zvz
