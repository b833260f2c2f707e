/*
 * Checks HitFilter matching against a registry: each basic filter tests for one component type,
 * and anyOf matches when any of the listed filters does. The fixture makes one entity per
 * component type plus one with no component, and a table gives the expected result for each pair
 * of filter and entity.
 */
#include "entity-world/hit-filter.hpp"
#include "entity-world/registry.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// Stand-ins for the modules' own types, declared under the names the filter knows.
struct DestructibleTile {
    // Using the filter's own name constants gives these types the same type ids the filter looks
    // for.
    static constexpr std::string_view typeName = destructibleTileTypeName;
};
struct Hittable {
    static constexpr std::string_view typeName = hittableTypeName;
};
struct PlayerComponent {
    static constexpr std::string_view typeName = playerComponentTypeName;
};

struct HitFilters : testing::Test {
    Registry registry;
    Entity tile = registry.createWithComponent(DestructibleTile{});
    Entity monster = registry.createWithComponent(Hittable{});
    Entity player = registry.createWithComponent(PlayerComponent{});
    Entity bystander = registry.create();
};

TEST_F(HitFilters, EachKindMatchesItsComponent) {
    const HitFilter playerAttack = HitFilter::anyOf(playerAttackFilters);
    const HitFilter none = HitFilter::anyOf({});
    struct Case {
        const char* name;
        HitFilter filter;
        std::array<bool, 4> matches; // tile, monster, player, bystander
    };
    // The player's attack filters match tiles and hittable entities but not the player, and an
    // empty anyOf matches nothing.
    const std::vector<Case> cases{
        {"destructibleTile", HitFilter::destructibleTile(), {true, false, false, false}},
        {"hittable", HitFilter::hittable(), {false, true, false, false}},
        {"player", HitFilter::player(), {false, false, true, false}},
        {"player's attack", playerAttack, {true, true, false, false}},
        {"empty anyOf", none, {false, false, false, false}},
    };
    const std::array<Entity, 4> entities{tile, monster, player, bystander};
    for (const Case& c : cases) {
        for (size_t k = 0; k < entities.size(); ++k) {
            EXPECT_EQ(matchesHitFilter(c.filter, registry, entities[k]), c.matches[k]) << c.name << " " << k;
        }
    }
}

TEST_F(HitFilters, AStaleHandleIsFatal) {
    registry.destroy(player);
    // A destroyed handle is fatal rather than a plain false, both for a single filter and for
    // anyOf.
    EXPECT_EXIT(matchesHitFilter(HitFilter::player(), registry, player), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
    EXPECT_EXIT(matchesHitFilter(HitFilter::anyOf(playerAttackFilters), registry, player),
                testing::ExitedWithCode(3), "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
