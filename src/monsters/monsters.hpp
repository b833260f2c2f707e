// The monsters module: the monster kinds and the two bosses, their records
// and their states. The scene module assembles the bosses from scene
// entities and fills these records. It may use the platform, entity-world,
// state-machine, actor, assets, physics, player and combat modules and
// raylib.
#pragma once

#include "monsters/forest-boss.hpp"
#include "monsters/mini-boss.hpp"
