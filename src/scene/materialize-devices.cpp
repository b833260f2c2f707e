/*
 * Turns scene entities of the device kinds, the fog, the mover, the bush and the spawners into
 * registry entities. Most device kinds share one path. A table row gives the sheet, first
 * animation, flags and hitbox, and a DeviceTemplate is filled from it. spawnDevice then builds the
 * entity, and startBehaviour adds the extra components some kinds need. The kind-specific makers
 * add their own component and default state through withBehaviour, and show another first look at
 * once when the properties ask for it. The remaining makers fill a template by hand with their own
 * sprite, box and flags.
 */
#include "scene/materialize-devices.hpp"

#include "actor/entity-spawner.hpp"
#include "actor/offset.hpp"
#include "actor/spawn-request.hpp"
#include "assets/animations.hpp"
#include "assets/sprite.hpp"
#include "devices/bush.hpp"
#include "devices/button.hpp"
#include "devices/chest.hpp"
#include "devices/delay-device.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/device-outputs.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/mover.hpp"
#include "devices/signal-device.hpp"
#include "devices/steering-wheel.hpp"
#include "devices/timed-toggle.hpp"
#include "devices/toggle.hpp"
#include "physics/markers.hpp"
#include "physics/physics-world.hpp"
#include "scene/spawn-templates.hpp"
#include "state-machine/state-machine.hpp"

#include <array>
#include <vector>

namespace zvz {
namespace {

// Single-name collision group lists. The mover's walls join "devices" by string, so that spelling
// must stay equal to devicesGroup.
constexpr std::array<std::string_view, 1> devicesGroup{"devices"};
constexpr std::array<std::string_view, 1> environmentGroup{"environment"};
constexpr std::array<std::string_view, 1> moverGroup{"onlyCollidesWithGround"};

// A 32 by 32 box centred on the entity's position, shared by the small switch-like kinds.
constexpr Hitbox square32{{-16, -16}, {16, 16}};

// One row per table kind. It holds the sheet and first animation for the sprite, the flags copied
// as they are into DeviceTemplate, and the hitbox in entity-local units around the position.
// Animation names must match the sheet's names exactly, case included.
struct DeviceKind {
    EntityType type;
    AnimationSheet sheet;
    std::string_view firstAnimation; // empty: the record's "animation"
    bool collides;
    bool interactable;
    bool lensActivatable;
    // Only when set does the device get the "devices" collision group; otherwise its groups stay
    // as the template leaves them.
    bool inDevicesGroup;
    Hitbox hitbox;
};

// clang-format off
constexpr std::array<DeviceKind, 12> deviceKinds{{
    {EntityType::signal,              AnimationSheet::signal,              "Off",         true,  false, true,  true,  square32},
    {EntityType::toggle,              AnimationSheet::toggle,              "Off",         true,  false, true,  true,  square32},
    {EntityType::timedToggle,         AnimationSheet::timedToggle,         "off",         true,  false, true,  true,  square32},
    {EntityType::delayDevice,         AnimationSheet::delayDevice,         "off",         true,  false, false, true,  square32},
    {EntityType::button,              AnimationSheet::button,              "off",         true,  true,  false, false, square32},
    {EntityType::chest,               AnimationSheet::chest,               "closed",      false, true,  false, false, square32},
    {EntityType::steeringWheel,       AnimationSheet::steeringWheel,       "idle",        false, true,  false, false, {{-2, -2}, {2, 2}}},
    {EntityType::deviceExplosiveWall, AnimationSheet::deviceExplosiveWall, "idle",        true,  false, true,  true,  {{-8, -16}, {8, 16}}},
    {EntityType::destructibleTile,    AnimationSheet::destructibleTile,    "",            true,  false, false, true,  {{-8, -8}, {8, 8}}},
    {EntityType::extendingBlockZ,     AnimationSheet::extendingBlockZ,     "extended",    true,  false, false, true,  {{-8, -8}, {8, 8}}},
    {EntityType::doorHorizontal,      AnimationSheet::doorHorizontal,      "idle-closed", true,  false, false, true,  {{-32, -16}, {32, 16}}},
    {EntityType::doorVertical,        AnimationSheet::doorVertical,        "idle-closed", true,  false, false, true,  {{-16, -32}, {16, 32}}},
}};
// clang-format on

const DeviceKind& deviceKind(EntityType type) {
    // A linear search over the twelve rows. A kind without a row, such as mover or fogOfWar,
    // panics, so only table kinds may be passed to materializeDevice.
    for (const DeviceKind& kind : deviceKinds) {
        if (kind.type == type) {
            return kind;
        }
    }
    panic("not a device kind with a record");
}

SpriteSource sheetSprite(Registry& registry, const SceneEntity& entity, AnimationSheet sheet,
                         std::string_view firstAnimation) {
    // Looks up the sheet's animation set in the registry's Animations context, which must exist
    // before any device is made. The sprite gets the scene entity's address.
    return SpriteSource{&entity, registry.context<Animations>().of(sheet).set, firstAnimation};
}

// The rectangle of the scene entity's scale, centred on its position.
Hitbox scaleBox(const SceneEntity& entity) {
    // Halves each side of the scale: a scale of 64 by 32 gives min (-32, -16) and max (32, 16).
    return Hitbox{{-entity.scale.x / 2, -entity.scale.y / 2}, {entity.scale.x / 2, entity.scale.y / 2}};
}

// The values of an array property, in file order.
template <class Item> std::vector<Item> itemsOf(const PropertyRecord<PropertyArray<Item>>& property) {
    // Reserves the exact count, then keeps only each item's value and drops its surrounding
    // record. An empty array gives an empty vector.
    std::vector<Item> items;
    items.reserve(property.value.items.size());
    for (const PropertyRecord<Item>& item : property.value.items) {
        items.push_back(item.value);
    }
    return items;
}

// The kind's own component and its init as the "default" update.
template <class Component>
Entity withBehaviour(Registry& registry, Entity device, Component component, StateFunction init, double now) {
    // The component is added before the default state machine is set, so it already exists when
    // init runs at the first step. The same device is returned so callers can return it directly.
    registry.add(device, std::move(component));
    setDefaultState({&registry, now, device}, init);
    return device;
}

// A device whose properties start it in another look than its kind's first
// shows that look at once: its first update comes only with the next step,
// and after a scene change a frame is drawn before that.
void showStartingLook(Registry& registry, Entity device, std::string_view name, bool loop, double now) {
    showAnimation({&registry, now, device}, name, loop);
}

// The entity ids of a device's targets, in file order; their scene ids are not used.
std::vector<Uuid> targetIds(const PropertyRecord<EntityReferenceArray>& activates) {
    std::vector<Uuid> ids;
    // Walks the copy made by itemsOf; an empty activates list gives no targets.
    for (const EntityReference& target : itemsOf(activates)) {
        ids.push_back(target.entityId);
    }
    return ids;
}

// What the kinds with behaviour of their own add to the device.
void startBehaviour(const StateMachineContext& context, EntityType kind,
                    const EntityTypeData::Payload& record) {
    // Only four kinds add anything. Signal, toggle and the other kinds pass an empty record, so
    // they must fall to the default branch before any recordOf call could panic on the wrong
    // alternative.
    switch (kind) {
    case EntityType::deviceExplosiveWall: {
        const EntityExplosiveWall& wall = recordOf<EntityExplosiveWall>(record);
        // The facing component comes from the same isFlipped flag that is passed to
        // ExplosiveWallDevice::start, and it is added before that call.
        context.registry->add(context.entity, HorizontalDirection{wall.isFlipped.value});
        ExplosiveWallDevice::start(context, wall.isFlipped.value, targetIds(wall.activates));
        return;
    }
    case EntityType::destructibleTile: {
        const EntityDestructibleTile& tile = recordOf<EntityDestructibleTile>(record);
        // The tile's animation name goes to its behaviour as well as serving as its first
        // animation.
        DestructibleTile::start(context, tile.animation.value, targetIds(tile.activates));
        return;
    }
    case EntityType::chest:
        Chest::start(context, recordOf<EntityChest>(record).lootType.value);
        return;
    case EntityType::steeringWheel:
        // Only the controlled entity's id is passed on, not the whole reference.
        SteeringWheel::start(context, recordOf<EntitySteeringWheel>(record).controls.value.entityId);
        return;
    default:
        return;
    }
}

// The mover's two side walls: copies of its body reduced to thin strips
// inside its left and right edges, which follow it and feel no gravity.
void addMoverWalls(Registry& registry, Entity mover, Vector2 position) {
    PhysicsWorld& world = registry.context<PhysicsWorld>();
    const RigidBody& body = registry.get<RigidBody>(mover);
    // The wall definition is copied so each wall keeps the mover's density, static and collide
    // settings; only its shape is replaced below.
    const BodyDef moverBody = body.definition;
    // Edges of the mover's bounding box relative to its position, so the strips are built in the
    // same local frame as its hitbox.
    const float left = body.aabbMin.x - position.x;
    const float right = body.aabbMax.x - position.x;
    const float top = body.aabbMin.y - position.y;
    const float bottom = body.aabbMax.y - position.y;
    // One strip centre per side, moved inwards by moverWallInset from the left and right edges.
    // Each strip is moverWallWidth wide and as tall as the body.
    for (const float centre : {left + moverWallInset, right - moverWallInset}) {
        const Hitbox strip{{centre - moverWallWidth / 2, top}, {centre + moverWallWidth / 2, bottom}};
        BodyDef wallBody = moverBody;
        wallBody.shape = boxBody(strip, moverBody.density, moverBody.isStatic, moverBody.collides).shape;
        const Entity wall = registry.createWithComponent(Offset{{0, 0}, mover});
        world.addBody(wall, position, 1.0f, wallBody);
        registry.add(wall, NoAirDrag{});
        registry.add(wall, NoGravity{});
        // The mover itself is in onlyCollidesWithGround, but its walls join the devices group.
        world.collisionGroups.add(wall, "devices");
    }
}

} // namespace

Entity materializeDevice(Registry& registry, const SceneEntity& entity, EntityType kind,
                         const EntityTypeData::Payload& record, uint32_t drawLayer, double now) {
    // Panics through deviceKind for any kind without a row.
    const DeviceKind& device = deviceKind(kind);
    // The destructibleTile row has an empty first animation, so that kind takes it from its record
    // instead. The record must then hold EntityDestructibleTile, or recordOf panics.
    const std::string_view firstAnimation =
        kind == EntityType::destructibleTile
            ? std::string_view(recordOf<EntityDestructibleTile>(record).animation.value)
            : device.firstAnimation;
    DeviceTemplate made;
    made.sprite = sheetSprite(registry, entity, device.sheet, firstAnimation);
    if (device.inDevicesGroup) {
        made.groups = devicesGroup;
    }
    made.hitbox = device.hitbox;
    made.drawLayer = static_cast<int32_t>(drawLayer);
    // Every table device is static, whatever its collides flag.
    made.isStatic = true;
    made.collides = device.collides;
    made.interactable = device.interactable;
    made.lensActivatable = device.lensActivatable;
    // The id is created first so spawnDevice and startBehaviour act on the same entity.
    const Entity created = registry.create();
    spawnDevice({&registry, now, created}, entity.position, true, made);
    // Runs after spawnDevice, so the kind's extra components join an already built device.
    startBehaviour({&registry, now, created}, kind, record);
    return created;
}

Entity materializeSignal(Registry& registry, const SceneEntity& entity, const EntitySignal& properties,
                         uint32_t drawLayer, double now) {
    // An empty record is passed, because signals get nothing from startBehaviour and take their
    // properties here instead.
    const Entity device = materializeDevice(registry, entity, EntityType::signal, {}, drawLayer, now);
    const bool initiallyOn = properties.initiallyOn.value;
    // Only the on case needs a new look, since the table's first animation for signal is "Off".
    if (initiallyOn) {
        showStartingLook(registry, device, "On", true, now);
    }
    // isOff is the negation of initiallyOn, so a signal that starts on has isOff false.
    return withBehaviour(registry, device,
                         SignalDevice{.initiallyOn = initiallyOn,
                                      .activates = itemsOf(properties.activates),
                                      .isOff = !initiallyOn},
                         SignalDevice::init, now);
}

Entity materializeToggle(Registry& registry, const SceneEntity& entity, const EntityToggle& properties,
                         uint32_t drawLayer, double now) {
    const Entity device = materializeDevice(registry, entity, EntityType::toggle, {}, drawLayer, now);
    const bool initialState = properties.initialState.value;
    // state mirrors initialState: true gives ToggleState::on and the looping "On" look.
    if (initialState) {
        showStartingLook(registry, device, "On", true, now);
    }
    return withBehaviour(registry, device,
                         ToggleDevice{.activates = properties.activates.value,
                                      .initialState = initialState,
                                      .state = initialState ? ToggleState::on : ToggleState::off},
                         Toggle::init, now);
}

Entity materializeTimedToggle(Registry& registry, const SceneEntity& entity,
                              const EntityTimedToggle& properties, uint32_t drawLayer, double now) {
    const Entity device = materializeDevice(registry, entity, EntityType::timedToggle, {}, drawLayer, now);
    // Always starts with the table's "off" look; only the targets and the time come from the
    // properties.
    return withBehaviour(
        registry, device,
        TimedToggleDevice{.activates = itemsOf(properties.activates), .time = properties.time.value},
        TimedToggle::init, now);
}

Entity materializeDelayDevice(Registry& registry, const SceneEntity& entity,
                              const EntityDelayDevice& properties, uint32_t drawLayer, double now) {
    const Entity device = materializeDevice(registry, entity, EntityType::delayDevice, {}, drawLayer, now);
    // The queue starts empty, and the delay is copied from the properties unchanged.
    return withBehaviour(
        registry, device,
        DelayDevice{.activates = itemsOf(properties.activates), .delay = properties.delay.value, .queue = {}},
        DelayDevice::init, now);
}

Entity materializeButton(Registry& registry, const SceneEntity& entity, const EntityButton& properties,
                         uint32_t drawLayer, double now) {
    const Entity device = materializeDevice(registry, entity, EntityType::button, {}, drawLayer, now);
    // Buttons have no starting look to choose, so they keep the table's "off".
    return withBehaviour(registry, device, Button{.activates = properties.activates.value}, Button::init,
                         now);
}

Entity materializeDoor(Registry& registry, const SceneEntity& entity, const EntityDoor& properties,
                       bool isVertical, uint32_t drawLayer, double now) {
    // isVertical picks the table row, which sets both the sheet and the box: 64 by 32 for
    // horizontal, 32 by 64 for vertical.
    const EntityType kind = isVertical ? EntityType::doorVertical : EntityType::doorHorizontal;
    const Entity device = materializeDevice(registry, entity, kind, {}, drawLayer, now);
    const bool initialState = properties.initialState.value;
    // An open door shows "idle-open" once without looping; a closed door keeps the table's
    // "idle-closed".
    if (initialState) {
        showStartingLook(registry, device, "idle-open", false, now);
    }
    return withBehaviour(registry, device,
                         DoorDevice{.initialState = initialState,
                                    .state = initialState ? DoorState::open : DoorState::closed,
                                    .isVertical = isVertical},
                         Door::init, now);
}

Entity materializeExtendingBlockZ(Registry& registry, const SceneEntity& entity,
                                  const EntityExtendingBlockZ& properties, uint32_t drawLayer, double now) {
    const Entity device =
        materializeDevice(registry, entity, EntityType::extendingBlockZ, {}, drawLayer, now);
    const bool initialState = properties.initialState.value;
    // The device is returned further down, after the retracted look. That look is shown only once
    // the ExtendingBlockZ component exists.
    withBehaviour(registry, device,
                  ExtendingBlockZ{.initialState = initialState,
                                  .baseLayer = drawLayer,
                                  .state = initialState ? ExtendingBlockZState::extended
                                                        : ExtendingBlockZState::retracted},
                  ExtendingBlockZ::init, now);
    if (!initialState) {
        // Undriven, it starts in the background.
        ExtendingBlockZ::showRetracted({&registry, now, device});
    }
    return device;
}

Entity materializeFogOfWar(Registry& registry, const SceneEntity& entity, double now) {
    DeviceTemplate made;
    made.sprite = sheetSprite(registry, entity, AnimationSheet::fogOfWar, "idle");
    // Sized from the scene entity's scale, not from a fixed box.
    made.hitbox = scaleBox(entity);
    // A fixed layer of -1, independent of the level's layer numbers.
    made.drawLayer = -1;
    made.isStatic = true;
    made.collides = false;
    const Entity created = registry.create();
    spawnDevice({&registry, now, created}, entity.position, true, made);
    // Invisible is added only after FogOfWar::start has run.
    FogOfWar::start({&registry, now, created});
    // Only the fog's own drawing shows it, never its sprite.
    registry.add(created, Invisible{});
    return created;
}

Entity materializeEnterAreaActivator(Registry& registry, const SceneEntity& entity,
                                     const EntityEnterAreaActivator& properties, double now) {
    DeviceTemplate made;
    // No animation set and no first animation, so there is nothing to draw.
    made.sprite = SpriteSource{&entity, std::nullopt, std::nullopt};
    made.hitbox = scaleBox(entity);
    const Entity created = registry.create();
    spawnDevice({&registry, now, created}, entity.position, false, made);
    // The hitbox moved into world space. Position (100, 50) with scale (40, 20) gives a box from
    // (80, 40) to (120, 60).
    const Bounds area{{entity.position.x + made.hitbox.min.x, entity.position.y + made.hitbox.min.y},
                      {entity.position.x + made.hitbox.max.x, entity.position.y + made.hitbox.max.y}};
    return withBehaviour(registry, created,
                         EnterAreaActivator{.activates = itemsOf(properties.activates),
                                            .activator = itemsOf(properties.activator),
                                            .area = area,
                                            .state = EnterAreaActivatorState::idle},
                         EnterAreaActivator::init, now);
}

Entity materializeMover(Registry& registry, const SceneEntity& entity, uint32_t drawLayer, double now) {
    DeviceTemplate made;
    made.sprite = sheetSprite(registry, entity, AnimationSheet::mover, "idle");
    made.groups = moverGroup;
    made.hitbox = Hitbox{{-32, -16}, {32, 16}};
    made.drawLayer = static_cast<int32_t>(drawLayer);
    // The only device made non-static. Its walls copy this setting from the body definition.
    made.isStatic = false;
    made.collides = true;
    const Entity created = registry.create();
    spawnDevice({&registry, now, created}, entity.position, true, made);
    // Mover gets no default state machine, unlike the devices made through withBehaviour.
    registry.add(created, Mover{});
    // Reads the mover's RigidBody, so this call must follow spawnDevice.
    addMoverWalls(registry, created, entity.position);
    return created;
}

Entity materializeBush(Registry& registry, const SceneEntity& entity, uint32_t drawLayer, double now) {
    // Built from the environment template through spawnEnvironment rather than as a device, with
    // the environment group and the "alive" look.
    EnvironmentTemplate made;
    made.sprite = sheetSprite(registry, entity, AnimationSheet::bush, "alive");
    made.hitbox = Hitbox{{-8, -16}, {8, 16}};
    made.groups = environmentGroup;
    made.drawLayer = static_cast<int32_t>(drawLayer);
    made.collides = true;
    const Entity created = registry.create();
    spawnEnvironment({&registry, now, created}, entity.position, made);
    Bush::start({&registry, now, created});
    return created;
}

Entity materializeSpawner(Registry& registry, const SceneEntity& entity) {
    const Entity created = spawnBoxCollider(registry, entity.position, BoxCollider{{1, 1}, true, false});
    // Copies the EntitySpawner payload from the scene entity's type; as<> expects that payload to
    // be there.
    registry.add(created, entity.type.as<EntitySpawner>());
    return created;
}

std::shared_ptr<const void> gemSpawnerType(uint64_t count, double duration, double nextSpawnAt) {
    // A function-local static, so the pointer given to constantType stays valid for the whole
    // program and is shared by every gem spawner.
    static const EntityTypeData smallGem{EntityType::smallGem, {}};
    EntitySpawner spawner;
    // One spawn entry, always a small gem. numberOfSpawned starts at zero and counts up towards
    // count.
    spawner.spawns.push_back(SceneEntityRequest::constantType(&smallGem));
    spawner.totalDuration = duration;
    spawner.numberOfSpawns = count;
    spawner.nextSpawnAt = nextSpawnAt;
    spawner.numberOfSpawned = 0;
    // The spawner payload is moved into an EntityTypeData owned by the returned pointer.
    return SceneEntityRequest::ownedType(EntityTypeData{EntityType::spawner, std::move(spawner)});
}

bool isEnterAreaActivated(Registry& registry, Entity entity) {
    // An entity without the component gives false rather than failing.
    return registry.has<EnterAreaActivator>(entity) &&
           registry.get<EnterAreaActivator>(entity).state == EnterAreaActivatorState::activated;
}

} // namespace zvz
