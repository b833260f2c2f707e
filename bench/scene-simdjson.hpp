// The json benchmark's second baseline: simdjson's on-demand API reading a
// scene file into the game's own Scene records, as a reader built on it would.
#pragma once

#include "platform/error.hpp"
#include "scene/scene-file.hpp"

#include <string>

namespace zvz {

// The scene at `path` with every field the game's reader fills: the scene's
// id, version and entities; each entity's id, kind, position and scale; and
// each kind's payload (the property records with their ids and values, the
// exit, entrance, point, tilemap, barling and spawner records, a custom
// entity's properties kept as a JsonValue). It refuses a value of the wrong
// JSON type or an identifier or kind name that does not parse, but unlike the
// game's reader it does not refuse duplicate or missing keys, and it leaves
// a chest's loot unchecked. The parser and its buffers are kept from call to
// call, as simdjson's documentation has it; the file is read anew each time.
Result<Scene> readSceneWithSimdjson(const std::string& path);

// Whether two scenes hold the same records, every payload field included:
// the check that the baseline builds what the game's reader builds.
bool sameScene(const Scene& a, const Scene& b);

} // namespace zvz
