// Monster strikes: short-lived attack entities aimed at the player.
#include "actor/attack.hpp"
#include "monsters/monster-operations.hpp"

namespace zvz {

Entity spawnMonsterStrike(const StateMachineContext& context, const Bounds& area, double start, double end) {
    AttackComponent strike;
    strike.areaMin = area.min;
    strike.areaMax = area.max;
    strike.filter = HitFilter::player();
    strike.start = start;
    strike.end = end;
    strike.owner = context.entity;
    strike.damage = 1;
    strike.relativeToOwner = true;
    strike.active = true;
    strike.blockable = true;
    return context.registry->createWithComponent(strike);
}

} // namespace zvz
