// raylib's own log lines, written as the game writes its lines.
#pragma once

namespace zvz {

// From now on raylib's lines from its info level up go through the game's
// line writer on standard error, their text escaped, at the game's level of
// the same name (raylib's fatal level as an error). Called before raylib's
// first call.
void routeLibraryLog();

} // namespace zvz
