#include "entity-world/entity-id.hpp"
#include "monsters/barling.hpp"
#include "monsters/klet.hpp"
#include "monsters/monster-operations.hpp"
#include "monsters/monster-sheets.hpp"
#include "monsters/monster-world.hpp"
#include "monsters/mossing.hpp"
#include "monsters/stening.hpp"
#include "state-machine/state-machine.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Which walkers go over the edge of a ledge and which turn back: the klet
// and the barling walk blind, the stening and the mossing feel for ground.
TEST(LedgeWalking, KletAndBarlingWalkOffALedgeWhileSteningAndMossingTurnBack) {
    struct Case {
        const char* kind;
        EntityType type;
        EntityTypeData::Payload payload;
        StateFunction walk;
        bool walksOff;
    };
    const Case cases[] = {
        {"klet", EntityType::klet, {}, Klet::walkState, true},
        {"barling", EntityType::barling, EntityBarling{BarlingVariant::three}, Barling::walkState, true},
        {"stening", EntityType::stening, {}, Stening::walkState, false},
        {"mossing", EntityType::mossing, {}, Mossing::walkState, false},
    };
    // A ledge of three tiles high above the floor: x 0..48, top at y -80.
    constexpr float ledgeTop = -80.0f;
    constexpr float ledgeRight = 48.0f;
    for (const Case& c : cases) {
        test::MonsterWorld world;
        test::addMonsterSheets(world.registry);
        TileGrid& grid = world.registry.context<SpatialIndex>().grid;
        for (uint64_t column = 20; column < 23; ++column) {
            grid.cells[5 * grid.width + column] = TileGrid::solid;
        }
        Uuid id;
        id.bytes[15] = 1;
        world.random().scripted.push_front(0);
        materializeEntity(world.registry, SceneEntity{id, {c.type, c.payload}, {24, ledgeTop - 20}, {16, 16}}, false,
                          world.now());
        const Entity walker = *findEntityByUuid(world.registry, id);
        // Standing on the ledge four pixels short of its right edge, facing it.
        RigidBody& body = world.registry.get<RigidBody>(walker);
        const Bounds made = body.bounds();
        *body.positionX += ledgeRight - 4.0f - made.max.x;
        *body.positionY += ledgeTop - made.max.y;
        body.updateBounds();
        world.registry.get<HorizontalDirection>(walker).facingRight = true;
        // Walking, with no timer running out to change its mind.
        StateMachine::transition(world.at(walker), "default", {nullptr, c.walk, nullptr});
        StateMachine::setTimer(world.at(walker), world.now() + 100.0);
        world.steps(300);
        const Bounds after = world.registry.get<RigidBody>(walker).bounds();
        if (c.walksOff) {
            EXPECT_GT(after.max.y, ledgeTop + 16.0f) << c.kind << " fell off the ledge";
            EXPECT_TRUE(world.registry.get<HorizontalDirection>(walker).facingRight) << c.kind;
        } else {
            EXPECT_NEAR(after.max.y, ledgeTop, 0.5f) << c.kind << " stays on the ledge";
            EXPECT_LT(after.max.x, ledgeRight + 8.0f) << c.kind;
        }
    }
}

} // namespace
} // namespace zvz
