/*
 * Turns custom scene entities whose registered type name is one of four character names into
 * characters. Each gets its definition row, the animation set under "Animations\<name>" playing
 * "Idle", a draw layer at the level's characters layer, its character records, and a static body
 * that does not collide. Needs the Scene, EntityTypeRegistry, Animations, Level and PhysicsWorld
 * context records.
 */
#include "scene/npc-creation.hpp"

#include "assets/animation-playback.hpp"
#include "assets/animations.hpp"
#include "assets/draw-layer.hpp"
#include "assets/entity-type.hpp"
#include "assets/sprite.hpp"
#include "dialogues/dialogue-component.hpp"
#include "dialogues/dialogue-options-states.hpp"
#include "dialogues/npc.hpp"
#include "physics/physics-world.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"

#include <array>
#include <fmt/format.h>
#include <optional>
#include <string_view>

namespace zvz {
namespace {

constexpr int statusAnimationsNotFound = 1;

struct CharacterName {
    std::string_view name;
    NpcKind kind;
};

// Names are matched exactly against the entity type's name: case and spacing must agree.
constexpr std::array<CharacterName, 4> characterNames{{
    {"elder", NpcKind::elder},
    {"quillkin", NpcKind::quillkin},
    {"crafter", NpcKind::crafter},
    {"wizard", NpcKind::wizard},
}};

std::optional<CharacterName> characterNamed(std::string_view typeName) {
    for (const CharacterName& character : characterNames) {
        if (character.name == typeName) {
            return character;
        }
    }
    return std::nullopt;
}

// A static rectangle over the definition's hitbox, which need not be
// centred on the entity's position.
BodyDef characterBody(const NpcHitbox& box) {
    return BodyDef{.shape = boxShape({box.minX, box.minY}, {box.maxX, box.maxY}),
                   .density = 1.1f,
                   .restitution = 0.0f,
                   .isStatic = true,
                   .collides = false};
}

void createNpc(Registry& registry, const CharacterName& character, Vector2 position, double now) {
    const NpcDefinition& definition = NpcDefinition::of(character.kind);
    const Entity entity = registry.create();
    registry.add(entity, definition);

    // Example: the wizard's set is looked up under the key "Animations\wizard".
    const std::string key = fmt::format("Animations\\{}", character.name);
    const NamedAnimations* sheet = registry.context<Animations>().setByKey(key);
    if (sheet == nullptr) {
        logAnimationsKeyNotFound(key);
        // By then the entity already holds its definition; the program ends without teardown
        // anyway.
        exitWithoutTeardown(statusAnimationsNotFound);
    }
    registry.add(entity, sheet->set);
    addAnimation(registry, entity, sheet->set, "Idle", true, true, now);
    // Takes the layer from the Level record at this moment and the next free draw order.
    registry.add(entity,
                 DrawLayerComponent{registry.context<Level>().charactersLayer, nextDrawOrder(registry)});

    addCharacterRecords(registry, entity, definition);
    // The body is placed at the scene position with scale 1, its shape offset by the hitbox
    // bounds.
    registry.context<PhysicsWorld>().addBody(entity, position, 1.0f, characterBody(definition.hitbox));
}

} // namespace

void createNpcs(Registry& registry, double now) {
    for (const SceneEntity& entity : registry.context<Scene>().entities) {
        // Only custom entities can be characters; every other kind is skipped here.
        if (entity.type.type != EntityType::custom) {
            continue;
        }
        const Uuid& typeId = entity.type.as<EntityCustom>().entityTypeId;
        const EntityTypeAsset* type = registry.context<EntityTypeRegistry>().find(typeId);
        if (type == nullptr) {
            logEntityTypeNotFound(typeId);
            continue;
        }
        // Custom types with other names are skipped silently; they are not characters.
        if (const std::optional<CharacterName> character = characterNamed(type->name)) {
            createNpc(registry, *character, entity.position, now);
        }
    }
}

void logEntityTypeNotFound(const Uuid& id) {
    logError("Could not find entity type {}", id);
}

} // namespace zvz
