// The assets module: the project file and its asset index, the texture and
// sound registries and the interface font found by asset name or id, the
// entity types, the 41 animation sets and their playback, streaming JSON
// reading with located error reports, and the typed property records of
// scene entities. It may use the platform, entity-world, state-machine
// and actor modules and raylib.
#pragma once

#include "assets/animation-playback.hpp"
#include "assets/animation-set.hpp"
#include "assets/animation-sheets.hpp"
#include "assets/animations.hpp"
#include "assets/asset-hooks.hpp"
#include "assets/asset-lookup.hpp"
#include "assets/asset-path.hpp"
#include "assets/entity-type.hpp"
#include "assets/game-font.hpp"
#include "assets/json-error-report.hpp"
#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "assets/json-reader.hpp"
#include "assets/json-value.hpp"
#include "assets/json-values.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "assets/property-record.hpp"
#include "assets/sprite.hpp"
