/*
 * Gives the body's arena wait and both controllers' initial states as steps that do nothing. It
 * also creates a mover controller entity whose only default state does nothing, so no entity
 * started here changes state through these functions.
 */
#include "monsters/forest-boss.hpp"

#include "state-machine/state-machine.hpp"

namespace zvz {
namespace {

void moverControllerInitial(const StateMachineContext& context) {
    static_cast<void>(context);
}

} // namespace

void ForestBoss::waitForArena(const StateMachineContext& context) {
    static_cast<void>(context);
}

void ForestBoss::minionControllerInitial(const StateMachineContext& context) {
    static_cast<void>(context);
}

void ForestBoss::projectileControllerInitial(const StateMachineContext& context) {
    static_cast<void>(context);
}

Entity ForestBoss::spawnMoverController(const StateMachineContext& context) {
    const Entity controller = context.registry->create();
    setDefaultState({context.registry, context.time, controller}, moverControllerInitial);
    return controller;
}

} // namespace zvz
