#include "scene/materialize-entity.hpp"

#include "platform/panic.hpp"
#include "scene/activated-exit.hpp"
#include "scene/camera-settings.hpp"
#include "scene/level-file.hpp"
#include "state-machine/service-hooks.hpp"

#include <limits>

namespace zvz {
namespace {

void materializeRequest(Registry& registry, const SceneEntityRequest& request, std::optional<bool> barling,
                        double now) {
    const auto* type = static_cast<const EntityTypeData*>(request.type.get());
    if (type == nullptr) {
        panic("spawn request without an entity type");
    }
    materializeEntity(registry, SceneEntity{request.id, *type, request.position, request.scale}, barling,
                      now);
}

} // namespace

uint32_t charactersDrawLayer(Registry& registry) {
    return registry.context<Level>().charactersLayer;
}

uint32_t upperDrawLayer(Registry& registry) {
    const uint32_t a = charactersDrawLayer(registry);
    if (a > std::numeric_limits<uint32_t>::max() - 2) {
        panic("draw layer overflow");
    }
    return a + 2;
}

void materializeEntity(Registry& registry, const SceneEntity& entity, std::optional<bool> barling,
                       double now) {
    (void)barling;
    switch (entity.type.type) {
    case EntityType::klet:
    case EntityType::mossing:
    case EntityType::stening:
    case EntityType::barlingSpawner:
    case EntityType::barling:
    case EntityType::irrbloss:
    case EntityType::ondBlomma:
    case EntityType::testMonster1:
    case EntityType::testMonster2:
    case EntityType::testFlyingMonster1:
    case EntityType::ancientGhost:
    case EntityType::forestBossSpawn:
    case EntityType::forestBoss:
    case EntityType::miniBoss:
    case EntityType::smallGem:
    case EntityType::blueberry:
    case EntityType::raspberry:
    case EntityType::signal:
    case EntityType::toggle:
    case EntityType::timedToggle:
    case EntityType::delayDevice:
    case EntityType::button:
    case EntityType::doorHorizontal:
    case EntityType::doorVertical:
    case EntityType::deviceExplosiveWall:
    case EntityType::destructibleTile:
    case EntityType::fogOfWar:
    case EntityType::steeringWheel:
    case EntityType::chest:
    case EntityType::mover:
    case EntityType::extendingBlockZ:
    case EntityType::enterAreaActivator:
    case EntityType::upgradeLens:
    case EntityType::fireStone:
    case EntityType::bush:
    case EntityType::spawner:
    case EntityType::monsterWall:
    case EntityType::custom:
        return;
    case EntityType::activatedExit:
        createActivatedExit(registry, entity, entity.type.as<EntityActivatedExit>());
        return;
    case EntityType::cameraSettings:
        createCameraSettings(registry, entity, entity.type.as<EntityCameraSettings>(), now);
        return;
    // Made elsewhere in the scene entry, or only read there.
    case EntityType::player:
    case EntityType::npc:
    case EntityType::exit:
    case EntityType::entrance:
    case EntityType::tilemap:
    case EntityType::point:
        return;
    }
}

void registerSceneHooks(Registry& registry) {
    registry.setContext(SceneHooks{&materializeRequest});
}

} // namespace zvz
