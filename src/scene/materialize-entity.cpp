/*
 * Turns a scene entity into registry entities according to its kind. materializeEntity sends
 * built-in kinds straight to dispatch with their own payload, and sends custom entities to
 * materializeCustom. materializeCustom looks up the entity type and maps its name to a kind. It
 * refuses kinds that need more than an entity type carries, parses a typed record from the custom
 * properties, then dispatches with the entity still marked custom. dispatch picks the maker and
 * draw layer for each kind. registerSceneHooks hands materializeRequest and related functions to
 * the registry, so spawn requests reach the same path.
 */
#include "scene/materialize-entity.hpp"

#include "actor/service-hooks.hpp"
#include "assets/entity-type.hpp"
#include "devices/pickups.hpp"
#include "physics/physics-world.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "scene/activated-exit.hpp"
#include "scene/boss-assembly.hpp"
#include "scene/camera-settings.hpp"
#include "scene/level-file.hpp"
#include "scene/materialize-devices.hpp"
#include "scene/materialize-monsters.hpp"
#include "scene/npc-creation.hpp"

#include <limits>

namespace zvz {
namespace {

// Exit status used both for a custom kind reaching dispatch and for kinds refused for custom
// entities.
constexpr int statusRefusedKind = 1;

void materializeRequest(Registry& registry, const SceneEntityRequest& request, std::optional<bool> barling,
                        double now) {
    // The request's type is stored untyped and read back as an EntityTypeData, the type
    // gemSpawnerType builds.
    const auto* type = static_cast<const EntityTypeData*>(request.type.get());
    if (type == nullptr) {
        panic("spawn request without an entity type");
    }
    // The request's id, type, position and scale form a fresh SceneEntity. Spawned entities
    // therefore take the same path as scene ones, custom ones included.
    materializeEntity(registry, SceneEntity{request.id, *type, request.position, request.scale}, barling,
                      now);
}

// Materialises `entity` as `kind` with `record` as the kind's typed record.
// For a custom entity `kind` and `record` come from its entity type, while
// the entity itself stays custom, so that its monster or bush takes the
// entity type's hitbox.
void dispatch(Registry& registry, EntityType kind, const SceneEntity& entity,
              const EntityTypeData::Payload& record, std::optional<bool> barling, double now) {
    // Monsters, barlings, bushes and the signal, toggle, timed toggle, delay, button, explosive
    // wall, steering wheel and chest kinds use the characters layer. Pickups, doors, extending
    // blocks, destructible tiles and the mover use the layer two above.
    switch (kind) {
    case EntityType::klet:
    case EntityType::mossing:
    case EntityType::stening:
    case EntityType::barlingSpawner:
    case EntityType::irrbloss:
    case EntityType::ondBlomma:
    case EntityType::testMonster1:
    case EntityType::testMonster2:
    case EntityType::testFlyingMonster1:
    case EntityType::ancientGhost:
    case EntityType::forestBossSpawn:
        // Monsters get only the kind, so any record they carry is not read.
        materializeMonster(registry, entity, kind, charactersDrawLayer(registry), now);
        return;
    case EntityType::barling:
        // A spawner's barling comes without a flag: it is not hurt.
        spawnBarling(registry, entity, charactersDrawLayer(registry), recordOf<EntityBarling>(record).variant,
                     barling.value_or(false), now);
        return;
    case EntityType::forestBoss:
        assembleForestBoss(registry, entity, now);
        return;
    case EntityType::miniBoss:
        assembleMiniBoss(registry, entity, now);
        return;
    case EntityType::smallGem:
        materializeSmallGem(registry, entity.id, entity.position, upperDrawLayer(registry), now);
        return;
    case EntityType::blueberry:
        materializeBlueberry(registry, entity.id, entity.position, upperDrawLayer(registry), now);
        return;
    case EntityType::raspberry:
        materializeRaspberry(registry, entity.id, entity.position, upperDrawLayer(registry), now);
        return;
    case EntityType::signal:
        materializeSignal(registry, entity, recordOf<EntitySignal>(record), charactersDrawLayer(registry),
                          now);
        return;
    case EntityType::toggle:
        materializeToggle(registry, entity, recordOf<EntityToggle>(record), charactersDrawLayer(registry),
                          now);
        return;
    case EntityType::timedToggle:
        materializeTimedToggle(registry, entity, recordOf<EntityTimedToggle>(record),
                               charactersDrawLayer(registry), now);
        return;
    case EntityType::delayDevice:
        materializeDelayDevice(registry, entity, recordOf<EntityDelayDevice>(record),
                               charactersDrawLayer(registry), now);
        return;
    case EntityType::button:
        materializeButton(registry, entity, recordOf<EntityButton>(record), charactersDrawLayer(registry),
                          now);
        return;
    case EntityType::deviceExplosiveWall:
    case EntityType::steeringWheel:
    case EntityType::chest:
        // These three pass the record unchanged, and startBehaviour reads it for their kind.
        materializeDevice(registry, entity, kind, record, charactersDrawLayer(registry), now);
        return;
    case EntityType::doorHorizontal:
    case EntityType::doorVertical:
        materializeDoor(registry, entity, recordOf<EntityDoor>(record), kind == EntityType::doorVertical,
                        upperDrawLayer(registry), now);
        return;
    case EntityType::extendingBlockZ:
        materializeExtendingBlockZ(registry, entity, recordOf<EntityExtendingBlockZ>(record),
                                   upperDrawLayer(registry), now);
        return;
    case EntityType::destructibleTile:
        // The record goes along for the tile's first animation and its behaviour.
        materializeDevice(registry, entity, kind, record, upperDrawLayer(registry), now);
        return;
    case EntityType::fogOfWar:
        // Fog, enter-area activators, exits, spawners, monster walls and camera settings take no
        // draw layer from here.
        materializeFogOfWar(registry, entity, now);
        return;
    case EntityType::mover:
        materializeMover(registry, entity, upperDrawLayer(registry), now);
        return;
    case EntityType::enterAreaActivator:
        materializeEnterAreaActivator(registry, entity, recordOf<EntityEnterAreaActivator>(record), now);
        return;
    case EntityType::upgradeLens:
        materializeUpgradeLens(registry, entity.id, entity.position, upperDrawLayer(registry), now);
        return;
    case EntityType::fireStone:
        materializeFireStone(registry, entity.id, entity.position, upperDrawLayer(registry), now);
        return;
    case EntityType::bush:
        materializeBush(registry, entity, charactersDrawLayer(registry), now);
        return;
    case EntityType::activatedExit:
        createActivatedExit(registry, entity, recordOf<EntityActivatedExit>(record));
        return;
    case EntityType::spawner:
        materializeSpawner(registry, entity);
        return;
    case EntityType::monsterWall:
        spawnMonsterWall(registry, entity.position, entity.scale);
        return;
    case EntityType::cameraSettings:
        createCameraSettings(registry, entity, recordOf<EntityCameraSettings>(record), now);
        return;
    // Made elsewhere in the scene entry, or only read there.
    case EntityType::player:
    case EntityType::npc:
    case EntityType::exit:
    case EntityType::entrance:
    case EntityType::tilemap:
    case EntityType::point:
        return;
    case EntityType::custom:
        // materializeEntity never sends custom here, and refusedForCustom refuses it for entity
        // types, so reaching this case ends the process with statusRefusedKind.
        logInvalidMaterializeType();
        exitWithoutTeardown(statusRefusedKind);
    }
}

template <class R> std::optional<EntityTypeData::Payload> parsedRecord(const JsonValue& properties) {
    Result<R> record = parseEntityProperties<R>(properties);
    if (!record) {
        return std::nullopt;
    }
    // Moves the parsed record into the payload variant.
    return EntityTypeData::Payload(std::move(*record));
}

// The typed record a custom entity's "properties" give for `kind`: empty
// for kinds without one, none when they do not read (already reported).
std::optional<EntityTypeData::Payload> customRecord(EntityType kind, const JsonValue& properties) {
    // Both door directions share EntityDoor. Monsters, pickups and the other kinds fall to default
    // and get a default-constructed payload that dispatch does not read for them.
    switch (kind) {
    case EntityType::signal:
        return parsedRecord<EntitySignal>(properties);
    case EntityType::toggle:
        return parsedRecord<EntityToggle>(properties);
    case EntityType::timedToggle:
        return parsedRecord<EntityTimedToggle>(properties);
    case EntityType::delayDevice:
        return parsedRecord<EntityDelayDevice>(properties);
    case EntityType::button:
        return parsedRecord<EntityButton>(properties);
    case EntityType::doorHorizontal:
    case EntityType::doorVertical:
        return parsedRecord<EntityDoor>(properties);
    case EntityType::deviceExplosiveWall:
        return parsedRecord<EntityExplosiveWall>(properties);
    case EntityType::destructibleTile:
        return parsedRecord<EntityDestructibleTile>(properties);
    case EntityType::steeringWheel:
        return parsedRecord<EntitySteeringWheel>(properties);
    case EntityType::chest:
        return parsedRecord<EntityChest>(properties);
    case EntityType::extendingBlockZ:
        return parsedRecord<EntityExtendingBlockZ>(properties);
    case EntityType::enterAreaActivator:
        return parsedRecord<EntityEnterAreaActivator>(properties);
    case EntityType::activatedExit:
        return parsedRecord<EntityActivatedExit>(properties);
    case EntityType::cameraSettings:
        return parsedRecord<EntityCameraSettings>(properties);
    default:
        return EntityTypeData::Payload();
    }
}

// Kinds that a custom entity may not stand for: their payloads say more
// than an entity type can.
bool refusedForCustom(EntityType kind) {
    // player is not listed, so a custom entity of that kind passes, and dispatch then makes
    // nothing.
    switch (kind) {
    case EntityType::barling:
    case EntityType::spawner:
    case EntityType::point:
    case EntityType::tilemap:
    case EntityType::entrance:
    case EntityType::exit:
    case EntityType::npc:
    case EntityType::custom:
        return true;
    default:
        return false;
    }
}

void materializeCustom(Registry& registry, const SceneEntity& entity, std::optional<bool> barling,
                       double now) {
    const EntityCustom& custom = entity.type.as<EntityCustom>();
    const EntityTypeRegistry& types = registry.context<EntityTypeRegistry>();
    // find gives null for an unknown id. In that case every registered id is logged before the
    // panic, to show what exists.
    const EntityTypeAsset* type = types.find(custom.entityTypeId);
    if (type == nullptr) {
        logEntityTypeNotFound(custom.entityTypeId);
        logExistingEntityTypeKeys();
        for (const auto& [id, registered] : types.types) {
            logError("{}", id);
        }
        panicEntityTypeNotFound();
    }
    // Entity types only the non-player characters use pass through here.
    const std::optional<EntityType> kind = entityTypeFromName(type->name);
    // A type whose name is no known kind is only warned about, and nothing is made.
    if (!kind) {
        logEntityTypeTagNotFound(type->name);
        return;
    }
    if (refusedForCustom(*kind)) {
        logInvalidSpawnType(*kind);
        // Exits at once; nothing is materialised for a refused kind.
        exitWithoutTeardown(statusRefusedKind);
    }
    const std::optional<EntityTypeData::Payload> record = customRecord(*kind, custom.properties);
    // A record that fails to parse makes nothing.
    if (!record) {
        return;
    }
    // The scene entity passes on unchanged and still custom, with the kind and record taken from
    // its type.
    dispatch(registry, *kind, entity, *record, barling, now);
}

} // namespace

uint32_t charactersDrawLayer(Registry& registry) {
    // Reads the Level context, which must be set before any entity is materialised.
    return registry.context<Level>().charactersLayer;
}

uint32_t upperDrawLayer(Registry& registry) {
    const uint32_t a = charactersDrawLayer(registry);
    // Checked before adding so the sum cannot wrap. A characters layer of 5 gives 7, while any
    // layer above the maximum minus 2 panics.
    if (a > std::numeric_limits<uint32_t>::max() - 2) {
        panic("draw layer overflow");
    }
    return a + 2;
}

void materializeEntity(Registry& registry, const SceneEntity& entity, std::optional<bool> barling,
                       double now) {
    // Only custom entities need the entity type lookup; every other kind carries its payload in
    // the scene entity.
    if (entity.type.type == EntityType::custom) {
        materializeCustom(registry, entity, barling, now);
        return;
    }
    dispatch(registry, entity.type.type, entity, entity.type.payload, barling, now);
}

void registerSceneHooks(Registry& registry) {
    // The hooks are passed by position, in the order SceneHooks takes them, and become the
    // registry's SceneHooks context.
    registry.setContext(SceneHooks{&materializeRequest, &gemSpawnerType, &barlingType, &Scene::findPoint,
                                   &forestBossSpawnType, &isEnterAreaActivated});
}

void logInvalidSpawnType(EntityType kind) {
    logError("Invalid entity type to spawn \"{}\"", entityTypeName(kind));
}

void logInvalidMaterializeType() {
    logError("Invalid entity type to materialize \"custom\"");
}

void logEntityTypeTagNotFound(std::string_view name) {
    logWarning("Did not find entity type tag for {}", escapedForLine(name));
}

void logExistingEntityTypeKeys() {
    logError("Existing keys:");
}

void panicEntityTypeNotFound() {
    panic("panicking");
}

} // namespace zvz
