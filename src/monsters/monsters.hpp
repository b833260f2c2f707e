// The monsters module: the operations every monster shares, the monster
// kinds and the two bosses, their records and their states. The scene module
// makes monsters from their templates and hands each kind's entity to its
// set-up here; it assembles the bosses from scene entities and fills these
// records. It may use the platform, entity-world,
// state-machine, actor, assets, physics, player and combat modules and
// raylib.
#pragma once

#include "monsters/ancient-ghost.hpp"
#include "monsters/barling-spawner.hpp"
#include "monsters/barling.hpp"
#include "monsters/forest-boss-spawn.hpp"
#include "monsters/forest-boss.hpp"
#include "monsters/irrbloss.hpp"
#include "monsters/klet.hpp"
#include "monsters/mini-boss.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/mossing.hpp"
#include "monsters/ond-blomma.hpp"
#include "monsters/stening.hpp"
#include "monsters/test-flying-monster.hpp"
#include "monsters/test-monster-1.hpp"
#include "monsters/test-monster-2.hpp"
