// The 46 kinds of scene entity, in their fixed order. A kind's tag name is the
// key that selects it in a scene file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zvz {

// The single list of kinds. The enum and the name table in entity-type.cpp are both expanded from
// it, so an entry's position is both its enumerator value and its table index, and its spelling is
// its tag name in files. Inserting or reordering entries renumbers every later kind. Adding one
// also needs entityTypeCount raised, and custom must stay last for the static_assert beside the
// table. A kind that carries a payload further needs a case in readPayload, since kinds without
// one accept only {}.
#define ZVZ_ENTITY_TYPES(X)                                                                                  \
    X(klet)                                                                                                  \
    X(mossing)                                                                                               \
    X(stening)                                                                                               \
    X(barlingSpawner)                                                                                        \
    X(barling)                                                                                               \
    X(irrbloss)                                                                                              \
    X(ondBlomma)                                                                                             \
    X(testMonster1)                                                                                          \
    X(testMonster2)                                                                                          \
    X(testFlyingMonster1)                                                                                    \
    X(ancientGhost)                                                                                          \
    X(forestBossSpawn)                                                                                       \
    X(forestBoss)                                                                                            \
    X(miniBoss)                                                                                              \
    X(smallGem)                                                                                              \
    X(blueberry)                                                                                             \
    X(raspberry)                                                                                             \
    X(signal)                                                                                                \
    X(toggle)                                                                                                \
    X(timedToggle)                                                                                           \
    X(delayDevice)                                                                                           \
    X(button)                                                                                                \
    X(doorHorizontal)                                                                                        \
    X(doorVertical)                                                                                          \
    X(deviceExplosiveWall)                                                                                   \
    X(destructibleTile)                                                                                      \
    X(fogOfWar)                                                                                              \
    X(steeringWheel)                                                                                         \
    X(chest)                                                                                                 \
    X(mover)                                                                                                 \
    X(extendingBlockZ)                                                                                       \
    X(enterAreaActivator)                                                                                    \
    X(upgradeLens)                                                                                           \
    X(fireStone)                                                                                             \
    X(bush)                                                                                                  \
    X(player)                                                                                                \
    X(npc)                                                                                                   \
    X(exit)                                                                                                  \
    X(activatedExit)                                                                                         \
    X(entrance)                                                                                              \
    X(tilemap)                                                                                               \
    X(point)                                                                                                 \
    X(spawner)                                                                                               \
    X(monsterWall)                                                                                           \
    X(cameraSettings)                                                                                        \
    X(custom)

// Values run from 0 for klet to 45 for custom, in list order, which fits in uint8_t. klet, at 0,
// is what a default-constructed EntityTypeData carries.
enum class EntityType : uint8_t {
#define ZVZ_ENTITY_TYPE_ENUMERATOR(name) name,
    ZVZ_ENTITY_TYPES(ZVZ_ENTITY_TYPE_ENUMERATOR)
#undef ZVZ_ENTITY_TYPE_ENUMERATOR
};

inline constexpr size_t entityTypeCount = 46;

// The tag name, as "doorHorizontal".
std::string_view entityTypeName(EntityType type);

// The kind whose tag name is exactly `name` (case counts).
std::optional<EntityType> entityTypeFromName(std::string_view name);

} // namespace zvz
