/*
 * Tests that turning scene entities into live entities gives each kind the components, draw layer,
 * body, texture and state-machine record the tests expect. MaterializeWorld builds one player
 * world with a level record, every animation sheet, a placeholder texture, a random source, an
 * entity-type registry and the scene hooks. Its materialize helper lists the live handles before
 * the call and returns only the new ones, so many cases can share one world. Further tests cover
 * custom entities resolved through the type registry, the fatal paths for refused or unknown
 * types, the spawn hook, skipped upgrade pickups, draw-layer overflow and Scene::findPoint.
 */
#include "actor/attack.hpp"
#include "actor/contact-effects.hpp"
#include "actor/death-drop.hpp"
#include "actor/device-signal.hpp"
#include "actor/entity-spawner.hpp"
#include "actor/health.hpp"
#include "actor/invincibility.hpp"
#include "actor/service-hooks.hpp"
#include "assets/draw-layer.hpp"
#include "assets/entity-type.hpp"
#include "assets/json-object.hpp"
#include "assets/json-text.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/pickups.hpp"
#include "devices/signal-device.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/random-source.hpp"
#include "monsters/ancient-ghost.hpp"
#include "monsters/colour-stand-ins.hpp"
#include "monsters/test-flying-monster.hpp"
#include "monsters/test-monster-1.hpp"
#include "physics/markers.hpp"
#include "player/activated-exit.hpp"
#include "player/pickup.hpp"
#include "player/player-world.hpp"
#include "scene/level-file.hpp"
#include "scene/materialize-entity.hpp"
#include "scene/spawn-templates.hpp"
#include "state-machine/state-machine.hpp"
#include "support/captured-log.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace zvz {
namespace {

// Taken from the player world so that the Level record set in the fixture and the expected layers
// in kindCases agree; the upper layer is this value plus two.
constexpr uint32_t charactersLayer = test::PlayerWorld::charactersLayer;
// Every materialised entity that carries an EntityId is expected to carry this one, since the
// helper passes it for each scene entity; the signal test also uses it as a reference target.
const Uuid sceneEntityId = *Uuid::parse("3f2a1b4c-5d6e-4f70-8a9b-0c1d2e3f4a5b");
// These ids key the EntityTypeRegistry filled in the fixture; unknownTypeId is never registered,
// so looking it up fails.
const Uuid kletTypeId = *Uuid::parse("11111111-1111-4111-8111-111111111111");
const Uuid misspelledTypeId = *Uuid::parse("22222222-2222-4222-8222-222222222222");
const Uuid exitTypeId = *Uuid::parse("33333333-3333-4333-8333-333333333333");
const Uuid signalTypeId = *Uuid::parse("44444444-4444-4444-8444-444444444444");
const Uuid elderTypeId = *Uuid::parse("55555555-5555-4555-8555-555555555555");
const Uuid unknownTypeId = *Uuid::parse("66666666-6666-4666-8666-666666666666");
const Uuid activatedExitTypeId = *Uuid::parse("77777777-7777-4777-8777-777777777777");
// The entrance id that the activated-exit test writes into the JSON properties and then reads back
// from the made record.
const Uuid entranceId = *Uuid::parse("00000000-0000-4000-8000-000000000051");

// The kinds a custom entity may not stand for, each with an entity type of
// its name under an id of its own.
constexpr std::array<EntityType, 8> refusedKinds{EntityType::barling, EntityType::spawner,  EntityType::point,
                                                 EntityType::tilemap, EntityType::entrance, EntityType::exit,
                                                 EntityType::npc,     EntityType::custom};
// The index is zero-padded to twelve digits as the last group, so index 3 gives
// "88888888-8888-4888-8888-000000000003", a distinct id for each refused kind; the dereference
// relies on that text parsing.
Uuid refusedTypeId(size_t index) {
    return *Uuid::parse(fmt::format("88888888-8888-4888-8888-{:012}", index));
}

// Every sheet the materialisers start an animation of, with one frame per
// name (and a "Spawn" for those whose names lack one).
Animations everySheet() {
    // Starts from the player's animations so the player world keeps its sets, then overwrites one
    // set per listed sheet.
    Animations animations = test::playerAnimations();
    for (const AnimationSheet sheet : {AnimationSheet::klet,
                                       AnimationSheet::mossing,
                                       AnimationSheet::stening,
                                       AnimationSheet::barling,
                                       AnimationSheet::irrbloss,
                                       AnimationSheet::ondBlomma,
                                       AnimationSheet::svamping,
                                       AnimationSheet::signal,
                                       AnimationSheet::toggle,
                                       AnimationSheet::timedToggle,
                                       AnimationSheet::delayDevice,
                                       AnimationSheet::button,
                                       AnimationSheet::doorHorizontal,
                                       AnimationSheet::doorVertical,
                                       AnimationSheet::deviceExplosiveWall,
                                       AnimationSheet::destructibleTile,
                                       AnimationSheet::fogOfWar,
                                       AnimationSheet::steeringWheel,
                                       AnimationSheet::chest,
                                       AnimationSheet::mover,
                                       AnimationSheet::extendingBlockZ,
                                       AnimationSheet::bush}) {
        // Sets are indexed by the sheet's enum value, so each listed sheet replaces exactly one
        // slot.
        animations.sets[static_cast<size_t>(sheet)] = test::sheetAnimations(sheet, {}, {"Spawn"});
    }
    return animations;
}

// A player world with the level record, every sheet, a stand-in placeholder
// texture and five entity types.
struct MaterializeWorld : test::PlayerWorld {
    // The Level's charactersLayer is what charactersDrawLayer and upperDrawLayer read, so it is
    // set before any entity is made.
    MaterializeWorld() {
        Level level;
        level.charactersLayer = charactersLayer;
        registry.setContext(std::move(level));
        registry.context<Animations>() = everySheet();
        registry.setContext(RandomSource{});
        Texture2D placeholder{};
        // The test of every kind recognises the placeholder by this id.
        placeholder.id = 77;
        registry.setContext(PlaceholderTexture{placeholder});
        // The kinds drawn as coloured rectangles, without a window.
        test::standInColours(registry, {TestMonster1::colour, TestFlyingMonster1::colour, AncientGhost::floatColour},
                             0);
        // Each type is name, kind name, hitbox size and hitbox offset; the custom tests depend on
        // these values.
        EntityTypeRegistry types;
        // For a klet at (100, -40) this 10 x 20 box, offset by -4 in y, spans x 95 to 105 and y
        // -54 to -34, as the custom klet test expects.
        types.types[kletTypeId] = {"klet-type", "klet", {10, 20}, {0, -4}};
        // "Klet" with a capital letter matches no kind name, so materialising it only logs a
        // warning.
        types.types[misspelledTypeId] = {"klet-capital", "Klet", {16, 16}, {0, 0}};
        types.types[exitTypeId] = {"exit-type", "exit", {16, 16}, {0, 0}};
        // A custom signal with "{}" as properties lacks a field the signal record requires, so it
        // is skipped with a parse error.
        types.types[signalTypeId] = {"signal-type", "signal", {16, 16}, {0, 0}};
        // "elder" names no kind, so it is logged and skipped like the misspelled type.
        types.types[elderTypeId] = {"elder-type", "elder", {16, 16}, {0, 0}};
        types.types[activatedExitTypeId] = {"door-type", "activatedExit", {16, 16}, {0, 0}};
        // Each refused kind is registered under its own id with an empty hitbox, so the death test
        // reaches the kind check rather than the lookup failure.
        for (size_t i = 0; i < refusedKinds.size(); ++i) {
            types.types[refusedTypeId(i)] = {"refused", std::string(entityTypeName(refusedKinds[i])), {}, {}};
        }
        registry.setContext(std::move(types));
        // Installs the SceneHooks context that the spawn-request test calls through.
        registerSceneHooks(registry);
    }

    // Handle values go into a set so that materialize can test membership quickly.
    std::set<uint32_t> live() {
        std::set<uint32_t> handles;
        for (const Entity entity : registry.liveEntities()) {
            handles.insert(entity.value);
        }
        return handles;
    }

    // The entities that materialising `type` creates, in handle order.
    std::vector<Entity> materialize(EntityTypeData type, std::optional<bool> barling = false,
                                    Vector2 position = {100, -40}, Vector2 scale = {48, 32}) {
        // Because the snapshot is taken first, entities left over from earlier cases in the same
        // world are never counted as made.
        const std::set<uint32_t> before = live();
        materializeEntity(registry, SceneEntity{sceneEntityId, std::move(type), position, scale}, barling,
                          clock);
        std::vector<Entity> made;
        for (const Entity entity : registry.liveEntities()) {
            if (!before.contains(entity.value)) {
                made.push_back(entity);
            }
        }
        return made;
    }

    // Reads the bounds of the body the player world holds for this entity; it requires the entity
    // to have a RigidBody.
    Bounds bounds(Entity entity) { return body(entity).bounds(); }
};

// A custom entity of that type with those "properties".
EntityTypeData custom(const Uuid& typeId, std::string_view properties = "{}") {
    // The properties text is parsed as a JSON record and dereferenced, so it must be valid JSON;
    // the default "{}" gives an empty object.
    return {EntityType::custom, EntityCustom{typeId, *readJsonText(properties, readJsonRecord<JsonValue>)}};
}

// Bit flags OR-ed into KindCase::has, each driving one expectation; noBody and placeholder are
// inverted, meaning no RigidBody and no AnimationComponent respectively.
enum Has : uint32_t {
    health = 1,
    device = 2,
    pickup = 4,
    monster = 8, // Hittable, DamageOnTouch, in "monsters"
    drop = 16,
    placeholder = 32,
    noBody = 64,
    invisible = 128,
};

struct KindCase {
    EntityTypeData type;
    std::optional<uint32_t> layer; // none: no DrawLayerComponent
    uint32_t has;
    // Compared with both health and maxHealth, and only when the health bit is set.
    uint32_t hitPoints = 0;
    size_t entities = 1; // the mover brings its two side walls
};

// The usual monster set: health, monster parts and a death drop; the spawner kinds drop this bit.
constexpr uint32_t monsterWithDrop = health | monster | drop;

std::vector<KindCase> kindCases() {
    // The tile and the wall are given properties here before being copied into the table below.
    EntityDestructibleTile tile;
    tile.animation.value = "idle brown right";
    EntityExplosiveWall wall;
    wall.isFlipped.value = true;
    return {
        {{EntityType::klet, {}}, charactersLayer, monsterWithDrop, 6},
        {{EntityType::mossing, {}}, charactersLayer, monsterWithDrop, 3},
        {{EntityType::stening, {}}, charactersLayer, monsterWithDrop, 3},
        {{EntityType::barlingSpawner, {}}, charactersLayer, health | monster, 3},
        {{EntityType::barling, EntityBarling{BarlingVariant::three}}, charactersLayer, monsterWithDrop, 3},
        {{EntityType::irrbloss, {}}, charactersLayer, monsterWithDrop, 3},
        {{EntityType::ondBlomma, {}}, charactersLayer, monsterWithDrop, 2},
        {{EntityType::testMonster1, {}}, charactersLayer, monsterWithDrop | placeholder, 3},
        {{EntityType::testMonster2, {}}, charactersLayer, monsterWithDrop, 6},
        {{EntityType::testFlyingMonster1, {}}, charactersLayer, monsterWithDrop | placeholder, 3},
        {{EntityType::ancientGhost, {}}, charactersLayer, monsterWithDrop | placeholder, 12},
        {{EntityType::forestBossSpawn, {}}, charactersLayer, health | monster, 2},
        {{EntityType::smallGem, {}}, charactersLayer + 2, pickup},
        {{EntityType::blueberry, {}}, charactersLayer + 2, pickup},
        {{EntityType::raspberry, {}}, charactersLayer + 2, pickup},
        {{EntityType::signal, EntitySignal{}}, charactersLayer, device},
        {{EntityType::toggle, EntityToggle{}}, charactersLayer, device},
        {{EntityType::timedToggle, EntityTimedToggle{}}, charactersLayer, device},
        {{EntityType::delayDevice, EntityDelayDevice{}}, charactersLayer, device},
        {{EntityType::button, EntityButton{}}, charactersLayer, device},
        {{EntityType::doorHorizontal, EntityDoor{}}, charactersLayer + 2, device},
        {{EntityType::doorVertical, EntityDoor{}}, charactersLayer + 2, device},
        {{EntityType::deviceExplosiveWall, wall}, charactersLayer, device},
        {{EntityType::destructibleTile, tile}, charactersLayer + 2, device | health, 1},
        {{EntityType::fogOfWar, {}}, 0xFFFFFFFFu, device | invisible},
        {{EntityType::steeringWheel, EntitySteeringWheel{}}, charactersLayer, device},
        {{EntityType::chest, EntityChest{}}, charactersLayer, device},
        {{EntityType::mover, {}}, charactersLayer + 2, device, 0, 3},
        // Made on the layer two in front, an undriven block starts retracted behind it.
        {{EntityType::extendingBlockZ, EntityExtendingBlockZ{}}, charactersLayer, device},
        {{EntityType::enterAreaActivator, EntityEnterAreaActivator{}},
         std::nullopt,
         device | placeholder | noBody},
        {{EntityType::upgradeLens, {}}, charactersLayer + 2, pickup},
        {{EntityType::fireStone, {}}, charactersLayer + 2, pickup | invisible},
        {{EntityType::bush, {}}, charactersLayer, 0},
    };
}

// One world serves every case; materialize returns only each case's new entities, and the mover's
// side walls raise that count to three.
TEST(MaterializeEntity, EachKindGetsItsComponentsOnItsLayer) {
    MaterializeWorld world;
    PhysicsWorld& physics = world.registry.context<PhysicsWorld>();
    for (const KindCase& kind : kindCases()) {
        SCOPED_TRACE(std::string(entityTypeName(kind.type.type)));
        const std::vector<Entity> made = world.materialize(kind.type);
        ASSERT_EQ(made.size(), kind.entities);
        Registry& registry = world.registry;
        // Picks the entity with an EntityId, which the mover's side walls do not carry; the
        // dereference assumes one exists.
        const Entity entity = *std::ranges::find_if(made, [&](Entity e) { return registry.has<EntityId>(e); });
        EXPECT_EQ(registry.get<EntityId>(entity).uuid, sceneEntityId);
        if (kind.layer) {
            ASSERT_TRUE(registry.has<DrawLayerComponent>(entity));
            EXPECT_EQ(registry.get<DrawLayerComponent>(entity).layer, *kind.layer);
        } else {
            EXPECT_FALSE(registry.has<DrawLayerComponent>(entity));
        }
        EXPECT_EQ(registry.has<HealthComponent>(entity), (kind.has & health) != 0);
        if (kind.has & health) {
            EXPECT_EQ(registry.get<HealthComponent>(entity).health, kind.hitPoints);
            EXPECT_EQ(registry.get<HealthComponent>(entity).maxHealth, kind.hitPoints);
        }
        EXPECT_EQ(registry.has<DeviceComponent>(entity), (kind.has & device) != 0);
        EXPECT_EQ(registry.has<Pickup>(entity), (kind.has & pickup) != 0);
        EXPECT_EQ(registry.has<Hittable>(entity), (kind.has & monster) != 0);
        EXPECT_EQ(registry.has<DamageOnTouch>(entity), (kind.has & monster) != 0);
        // Membership in the "monsters" collision group follows the monster bit as well, not just
        // the components.
        EXPECT_EQ(physics.collisionGroups.isMember(entity, "monsters"), (kind.has & monster) != 0);
        EXPECT_EQ(registry.has<DeathDrop>(entity), (kind.has & drop) != 0);
        EXPECT_EQ(registry.has<Invisible>(entity), (kind.has & invisible) != 0);
        EXPECT_EQ(registry.has<RigidBody>(entity), (kind.has & noBody) == 0);
        // Kinds drawn with the placeholder or a solid colour get no animation playback.
        EXPECT_EQ(registry.has<AnimationComponent>(entity), (kind.has & placeholder) == 0);
        ASSERT_TRUE(registry.has<TextureComponent>(entity));
        // The checker, or the solid colour a rectangle-drawn monster takes at once.
        const unsigned int shown = registry.get<TextureComponent>(entity).texture.id;
        // The test treats an id of 77 or any id of 1000 and above as a non-animated texture; the
        // two must match the placeholder bit.
        EXPECT_EQ(shown == 77u || shown >= 1000u, (kind.has & placeholder) != 0);
    }
}

// A device that its properties start in another look than its kind's first
// shows that look, sprite and layer, before its first update: after a scene
// change a frame is drawn before the devices' first step.
TEST(MaterializeEntity, DevicesShowTheLookTheirPropertiesStartThemIn) {
    MaterializeWorld world;
    Registry& registry = world.registry;
    EntitySignal lit;
    lit.initiallyOn.value = true;
    EntityToggle on;
    on.initialState.value = true;
    EntityDoor open;
    open.initialState.value = true;
    EntityExtendingBlockZ out;
    out.initialState.value = true;
    // Each case pairs a device's properties with the animation name it should start in.
    struct Case {
        EntityTypeData type;
        std::string_view look;
    };
    const Case cases[] = {{{EntityType::signal, lit}, "On"},
                          {{EntityType::toggle, on}, "On"},
                          {{EntityType::doorHorizontal, open}, "idle-open"},
                          {{EntityType::extendingBlockZ, EntityExtendingBlockZ{}}, "retracted"},
                          {{EntityType::extendingBlockZ, out}, "extended"}};
    for (const Case& start : cases) {
        SCOPED_TRACE(start.look);
        // front() is the device itself, since none of these kinds makes extra entities.
        const Entity device = world.materialize(start.type).front();
        const AnimationComponent& playback = registry.get<AnimationComponent>(device);
        EXPECT_EQ(playback.animation->name, start.look);
        // Frame 0 of the chosen animation must already be the sprite's source rectangle, which
        // shows the texture was set from the starting look and not left at the kind's default.
        const SpriteRectangle frame = frameRectangle(*playback.animation, 0);
        const TextureComponent& sprite = registry.get<TextureComponent>(device);
        EXPECT_EQ(sprite.sourceMin.x, frame.min.x);
        EXPECT_EQ(sprite.sourceMin.y, frame.min.y);
        // Only extending blocks also move layer: the base layer when they start extended, the
        // retracted layer otherwise.
        if (registry.has<ExtendingBlockZ>(device)) {
            const ExtendingBlockZ& block = registry.get<ExtendingBlockZ>(device);
            EXPECT_EQ(registry.get<DrawLayerComponent>(device).layer,
                      block.initialState ? block.baseLayer : block.retractedLayer());
        }
    }
}

TEST(MaterializeEntity, DevicesFollowTheirKindsTable) {
    MaterializeWorld world;
    Registry& registry = world.registry;
    PhysicsWorld& physics = registry.context<PhysicsWorld>();
    const Entity signal = world.materialize({EntityType::signal, EntitySignal{}}).front();
    // An unconfigured signal starts "Off".
    EXPECT_EQ(registry.get<AnimationComponent>(signal).animation->name, "Off");
    EXPECT_TRUE(registry.get<DeviceComponent>(signal).isLensActivated);
    EXPECT_FALSE(registry.get<DeviceComponent>(signal).isInteractable);
    EXPECT_TRUE(physics.collisionGroups.isMember(signal, "devices"));
    // The box is expected to be 32 wide although the scene scale passed is 48 wide, so the
    // signal's box does not follow that scale.
    EXPECT_EQ(world.bounds(signal).max.x - world.bounds(signal).min.x, 32);
    EXPECT_FALSE(registry.get<DeathSettingsComponent>(signal).destroyWhenDue);

    const Entity chest = world.materialize({EntityType::chest, EntityChest{}}).front();
    EXPECT_TRUE(registry.get<DeviceComponent>(chest).isInteractable);
    // The chest's body does not collide and the chest stays out of the "devices" group, unlike the
    // signal.
    EXPECT_FALSE(world.body(chest).definition.collides);
    EXPECT_FALSE(physics.collisionGroups.isMember(chest, "devices"));

    const Entity door = world.materialize({EntityType::doorVertical, EntityDoor{}}).front();
    EXPECT_EQ(registry.get<AnimationComponent>(door).animation->name, "idle-closed");
    // A vertical door's box is expected to be 64 high.
    EXPECT_EQ(world.bounds(door).max.y - world.bounds(door).min.y, 64);

    EntityExplosiveWall flipped;
    flipped.isFlipped.value = true;
    const Entity wall = world.materialize({EntityType::deviceExplosiveWall, flipped}).front();
    // A flipped explosive wall faces right.
    EXPECT_TRUE(registry.get<HorizontalDirection>(wall).facingRight);

    EntityDestructibleTile tile;
    tile.animation.value = "idle brown left";
    const Entity destructible = world.materialize({EntityType::destructibleTile, tile}).front();
    // The tile's animation comes from its own property, not from a fixed name.
    EXPECT_EQ(registry.get<AnimationComponent>(destructible).animation->name, "idle brown left");

    // The fog covers the scene entity's scale and never collides.
    const Entity fog = world.materialize({EntityType::fogOfWar, {}}, false, {0, 0}, {48, 32}).front();
    EXPECT_EQ(world.bounds(fog).min.x, -24);
    EXPECT_EQ(world.bounds(fog).max.y, 16);
    EXPECT_FALSE(world.body(fog).definition.collides);
}

// A device that acts gets its own record from its properties and its kind's
// init as the "default" update.
TEST(MaterializeEntity, ActingDevicesGetTheirRecordAndInit) {
    MaterializeWorld world;
    Registry& registry = world.registry;
    // Looks up the "default" state machine in a context of time 0 for the entity and returns its
    // update function, so the tests can compare it with each kind's init.
    const auto update = [&](Entity entity) {
        return StateMachine::get({&registry, 0, entity}, "default")->update;
    };

    EntitySignal signal;
    signal.initiallyOn.value = true;
    // Both references are copied in order into SignalDevice::activates; the second names a type
    // id, and nothing here checks that the target exists.
    signal.activates.value.items = {{{}, EntityReference{{}, sceneEntityId}},
                                    {{}, EntityReference{{}, kletTypeId}}};
    const Entity lamp = world.materialize({EntityType::signal, signal}).front();
    EXPECT_EQ(update(lamp), SignalDevice::init);
    EXPECT_FALSE(registry.get<SignalDevice>(lamp).isOff);
    EXPECT_EQ(registry.get<SignalDevice>(lamp).activates,
              (std::vector<EntityReference>{{{}, sceneEntityId}, {{}, kletTypeId}}));

    EntityDoor open;
    open.initialState.value = true;
    const Entity door = world.materialize({EntityType::doorVertical, open}).front();
    EXPECT_EQ(update(door), Door::init);
    EXPECT_EQ(registry.get<DoorDevice>(door).state, DoorState::open);
    EXPECT_TRUE(registry.get<DoorDevice>(door).isVertical);

    const Entity block = world.materialize({EntityType::extendingBlockZ, EntityExtendingBlockZ{}}).front();
    EXPECT_EQ(update(block), ExtendingBlockZ::init);
    // An extending block with default properties starts retracted, drawn two layers behind its
    // base layer.
    EXPECT_EQ(registry.get<ExtendingBlockZ>(block).baseLayer - 2, registry.get<DrawLayerComponent>(block).layer)
        << "retracted from the start, two layers back";

    for (const EntityTypeData& type :
         std::vector<EntityTypeData>{{EntityType::toggle, EntityToggle{}},
                                     {EntityType::timedToggle, EntityTimedToggle{}},
                                     {EntityType::delayDevice, EntityDelayDevice{}},
                                     {EntityType::button, EntityButton{}}}) {
        const Entity made = world.materialize(type).front();
        // Only checked to be some update other than noopState.
        EXPECT_NE(update(made), noopState) << entityTypeName(type.type);
    }

    EntityEnterAreaActivator trigger;
    trigger.activator.value.items = {{{}, "player"}};
    // The area comes from position and scale: x is 100 ± 24, giving 76 to 124, and y is -40 ± 16,
    // giving -56 to -24.
    const Entity area =
        world.materialize({EntityType::enterAreaActivator, trigger}, false, {100, -40}, {48, 32}).front();
    const EnterAreaActivator& made = registry.get<EnterAreaActivator>(area);
    EXPECT_EQ(made.area.min.x, 76);
    EXPECT_EQ(made.area.min.y, -56);
    EXPECT_EQ(made.area.max.x, 124);
    EXPECT_EQ(made.area.max.y, -24);
    EXPECT_EQ(made.activator, std::vector<std::string>{"player"});
    // An enter-area activator has no body, so it cannot be in the "devices" group either.
    EXPECT_FALSE(registry.context<PhysicsWorld>().collisionGroups.isMember(area, "devices"))
        << "no body, no group";
}

TEST(MaterializeEntity, MonstersFollowTheirKindsTable) {
    MaterializeWorld world;
    Registry& registry = world.registry;
    // A klet starts on a paused "Spawn" animation with its death sound and a 16 x 16 box at (100,
    // -40): min.x 92 and max.y -32.
    const Entity klet = world.materialize({EntityType::klet, {}}, false, {100, -40}).front();
    EXPECT_EQ(registry.get<AnimationComponent>(klet).animation->name, "Spawn");
    EXPECT_FALSE(registry.get<AnimationComponent>(klet).playing);
    EXPECT_EQ(registry.get<DeathSettingsComponent>(klet).sound, "klet-death.wav");
    EXPECT_EQ(world.bounds(klet).min.x, 92) << "the default 16 x 16 box";
    EXPECT_EQ(world.bounds(klet).max.y, -32);
    // A weighted drop with three templates; the first weighs 30 and is a small gem, the last is a
    // raspberry.
    const DeathDrop drop = registry.get<DeathDrop>(klet);
    ASSERT_EQ(drop.kind, DeathDrop::Kind::weighted);
    ASSERT_EQ(drop.weights.size(), 3u);
    EXPECT_EQ(drop.weights[0], 30.0f);
    // Template data is held untyped, so the cast to EntityTypeData is needed to read its kind.
    EXPECT_EQ(static_cast<const EntityTypeData*>(drop.templates[0].data)->type, EntityType::smallGem);
    EXPECT_EQ(static_cast<const EntityTypeData*>(drop.templates[2].data)->type, EntityType::raspberry);

    const Entity stening = world.materialize({EntityType::stening, {}}).front();
    EXPECT_EQ(registry.get<DeathSettingsComponent>(stening).animation, "Death 2");
    // Stening keeps its entity after its death animation rather than destroying it when due.
    EXPECT_FALSE(registry.get<DeathSettingsComponent>(stening).destroyWhenDue);

    const Entity irrbloss = world.materialize({EntityType::irrbloss, {}}).front();
    EXPECT_FALSE(world.body(irrbloss).definition.collides);

    const Entity ghost = world.materialize({EntityType::ancientGhost, {}}).front();
    EXPECT_FALSE(registry.get<DeathSettingsComponent>(ghost).animation.has_value());
    // The ghost has no death animation and is drawn from a 16-wide source rectangle.
    EXPECT_EQ(registry.get<TextureComponent>(ghost).sourceMax.x, 16);

    // The barling's variant moves it, turns it and picks its first animation.
    const Entity barling =
        world.materialize({EntityType::barling, EntityBarling{BarlingVariant::three}}, false, {100, -40})
            .front();
    EXPECT_EQ(registry.get<AnimationComponent>(barling).animation->name, "3 Idle");
    EXPECT_TRUE(registry.get<HorizontalDirection>(barling).facingRight);
    // At (100, -40) a variant-three barling's box starts at (109, -34), so the variant shifts it
    // from the scene position.
    EXPECT_EQ(world.bounds(barling).min.x, 109);
    EXPECT_EQ(world.bounds(barling).min.y, -34);
}

// Only a flag of true leaves one point of pending damage; false and no flag both leave zero.
TEST(MaterializeEntity, ABarlingIsHurtOnSpawnOnlyWithItsFlagSet) {
    MaterializeWorld world;
    const EntityTypeData barling{EntityType::barling, EntityBarling{BarlingVariant::one}};
    const Entity hurt = world.materialize(barling, true).front();
    EXPECT_EQ(world.registry.get<HealthComponent>(hurt).pendingDamage, 1u);
    const Entity calm = world.materialize(barling, false).front();
    EXPECT_EQ(world.registry.get<HealthComponent>(calm).pendingDamage, 0u);
    // A spawner's barling has no flag at all: it counts as clear.
    const Entity spawned = world.materialize(barling, std::nullopt).front();
    EXPECT_EQ(world.registry.get<HealthComponent>(spawned).pendingDamage, 0u);
}

// These kinds make no entities here, so the helper returns an empty list for each.
TEST(MaterializeEntity, KindsTheSceneEntryHandlesElsewhereCreateNothing) {
    MaterializeWorld world;
    const EntityTypeData kinds[] = {
        {EntityType::player, {}},
        {EntityType::npc, {}},
        {EntityType::exit, EntityExit{}},
        {EntityType::entrance, EntityEntrance{"start", {1, 1}}},
        {EntityType::tilemap, EntityTilemap{}},
        {EntityType::point, EntityPoint{"Orb Attack"}},
    };
    for (const EntityTypeData& kind : kinds) {
        EXPECT_TRUE(world.materialize(kind).empty()) << entityTypeName(kind.type);
    }
}

// The fire stone is made intangible and invisible; the lens is skipped once hasFocusLens is set,
// and the stone is still made until hasFireBall is set too.
TEST(MaterializeEntity, UpgradePickupsAreSkippedOnceThePlayerHasTheirUpgrade) {
    MaterializeWorld world;
    const Entity stone = world.materialize({EntityType::fireStone, {}}).front();
    EXPECT_TRUE(world.registry.get<Intangible>(stone).active);
    EXPECT_TRUE(world.registry.has<Invisible>(stone));
    world.record().upgrades.hasFocusLens = true;
    EXPECT_TRUE(world.materialize({EntityType::upgradeLens, {}}).empty());
    EXPECT_EQ(world.materialize({EntityType::fireStone, {}}).size(), 1u);
    world.record().upgrades.hasFireBall = true;
    EXPECT_TRUE(world.materialize({EntityType::fireStone, {}}).empty());
}

// The spawner's record reaches the live entity with its counts and times, on a static,
// non-colliding body one unit wide, and without an EntityId.
TEST(MaterializeEntity, ASpawnerCarriesItsRecordOnATinyBoxThatTouchesNothing) {
    MaterializeWorld world;
    EntitySpawner spawner;
    spawner.spawns.push_back(SceneEntityRequest::ownedType(EntityTypeData{EntityType::blueberry, {}}));
    spawner.numberOfSpawns = 4;
    spawner.totalDuration = 2.0;
    spawner.nextSpawnAt = 3.0;
    const std::vector<Entity> made = world.materialize({EntityType::spawner, spawner}, false, {10, 20});
    ASSERT_EQ(made.size(), 1u);
    const EntitySpawner& live = world.registry.get<EntitySpawner>(made.front());
    EXPECT_EQ(live.numberOfSpawns, 4u);
    EXPECT_EQ(live.nextSpawnAt, 3.0);
    EXPECT_EQ(spawnedType(live.spawns.front()).type, EntityType::blueberry);
    const RigidBody& body = world.body(made.front());
    EXPECT_TRUE(body.definition.isStatic);
    EXPECT_FALSE(body.definition.collides);
    EXPECT_EQ(body.bounds().max.x - body.bounds().min.x, 1);
    EXPECT_FALSE(world.registry.has<EntityId>(made.front()));

    // A monster wall at the origin with scale {1, 2} gets a box 32 high.
    const std::vector<Entity> wall = world.materialize({EntityType::monsterWall, {}}, false, {0, 0}, {1, 2});
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_EQ(world.bounds(wall.front()).max.y - world.bounds(wall.front()).min.y, 32);
}

// Goes through the SceneHooks entry instead of materializeEntity; the request points at gem, so
// gem must outlive the call.
TEST(MaterializeEntity, ASpawnRequestReachesItThroughTheSceneHook) {
    MaterializeWorld world;
    const EntityTypeData gem{EntityType::smallGem, {}};
    const std::set<uint32_t> before = world.live();
    world.registry.context<SceneHooks>().materializeEntity(
        world.registry, {sceneEntityId, SceneEntityRequest::constantType(&gem), {50, -60}, {}}, std::nullopt,
        world.clock);
    // The made entity is found by its scene id, and the snapshot shows it is new.
    const std::optional<Entity> made = findEntityByUuid(world.registry, sceneEntityId);
    ASSERT_TRUE(made);
    EXPECT_FALSE(before.contains(made->value));
    EXPECT_EQ(world.registry.get<ItemPickup>(*made).kind, ItemPickupKind::smallGem);
}

TEST(MaterializeCustom, AnEntityTypeNamedAfterAKindMakesThatKindWithTheTypesHitbox) {
    MaterializeWorld world;
    // No project and no asset index: the hitbox comes from the types read at start-up.
    const std::vector<Entity> made = world.materialize(custom(kletTypeId), false, {100, -40});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(world.registry.get<HealthComponent>(made.front()).maxHealth, 6u);
    const Bounds box = world.bounds(made.front());
    EXPECT_EQ(box.min.x, 95);
    EXPECT_EQ(box.min.y, -54);
    EXPECT_EQ(box.max.x, 105);
    EXPECT_EQ(box.max.y, -34);
    // A second klet of the same type gets the same box.
    const Bounds again = world.bounds(world.materialize(custom(kletTypeId), false, {100, -40}).front());
    EXPECT_EQ(again.min.x, box.min.x);
    EXPECT_EQ(again.max.y, box.max.y);
}

TEST(MaterializeCustom, TypesThatNameNoKindOrHaveUnreadablePropertiesAreSkipped) {
    MaterializeWorld world;
    std::vector<Entity> made;
    // The warning goes to the captured log and names the type's kind text as written.
    const std::string warned = test::capturedLog([&] { made = world.materialize(custom(misspelledTypeId)); });
    EXPECT_TRUE(made.empty());
    EXPECT_NE(warned.find("Did not find entity type tag for Klet\n"), std::string::npos) << warned;
    const std::string npc = test::capturedLog([&] { made = world.materialize(custom(elderTypeId)); });
    EXPECT_TRUE(made.empty());
    EXPECT_NE(npc.find("Did not find entity type tag for elder\n"), std::string::npos);
    // Property parse failures go to standard error, so standard output and error are captured here
    // rather than the log.
    const test::CapturedOutput failed =
        test::capturedOutput([&] { made = world.materialize(custom(signalTypeId)); });
    EXPECT_TRUE(made.empty());
    EXPECT_NE(
        failed.standardError.find("Could not parse properties of scene.EntitySignal: error.MissingField"),
        std::string::npos)
        << failed.standardError;
    // The scene goes on: the next entity is made.
    EXPECT_EQ(world.materialize({EntityType::klet, {}}).size(), 1u);
}

TEST(MaterializeCustom, ACustomActivatedExitTakesItsRecordFromItsProperties) {
    MaterializeWorld world;
    // Doubled braces are literal braces in fmt, so the only substitution is the entrance id into
    // "entityId".
    const std::string properties = fmt::format(
        R"({{"entrance": {{"id": "00000000-0000-4000-8000-000000000001", "property": {{"entityReference": )"
        R"({{"sceneId": "00000000-0000-4000-8000-000000000090", "entityId": "{}"}}}}}}}})",
        entranceId);
    const std::vector<Entity> made =
        world.materialize(custom(activatedExitTypeId, properties), false, {0, 0});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(world.registry.get<EntityActivatedExit>(made.front()).entrance.value.entityId, entranceId);
    // At the origin with the default 48 x 32 scale the exit area's right edge is 24, half the
    // width.
    EXPECT_EQ(world.registry.get<ExitArea>(made.front()).max.x, 24) << "scale 48 x 32 in pixels";
}

// Each refused kind gets a fresh world; EXPECT_EXIT runs the call in a child process that must
// exit with code 1 and print the kind's name.
TEST(MaterializeCustomDeathTest, ACustomEntityStandingForARefusedKindEndsTheProgram) {
    for (size_t i = 0; i < refusedKinds.size(); ++i) {
        SCOPED_TRACE(std::string(entityTypeName(refusedKinds[i])));
        MaterializeWorld world;
        EXPECT_EXIT(world.materialize(custom(refusedTypeId(i))), testing::ExitedWithCode(1),
                    fmt::format("Invalid entity type to spawn \"{}\"\n", entityTypeName(refusedKinds[i])));
    }
}

// The message must list the registered keys; the pattern requires the klet and elder ids in that
// order, with anything between, before the panic.
TEST(MaterializeCustomDeathTest, AnUnknownEntityTypeListsTheKnownOnesAndPanics) {
    MaterializeWorld world;
    EXPECT_EXIT(world.materialize(custom(unknownTypeId)), testing::ExitedWithCode(3),
                "Could not find entity type 66666666-6666-4666-8666-666666666666\n"
                ".*Existing keys:\n"
                ".*11111111-1111-4111-8111-111111111111\n"
                ".*55555555-5555-4555-8555-555555555555\n"
                ".*panic: panicking");
}

// spawnMonster with a sprite from an unregistered type logs IdNotFound and falls back to the 16 x
// 16 box, so at the origin it spans -8 to 8.
TEST(SpawnTemplates, AMonsterOfAnUnregisteredEntityTypeIsLoggedAndKeepsTheDefaultBox) {
    MaterializeWorld world;
    const SceneEntity stranger{sceneEntityId, custom(unknownTypeId), {0, 0}, {16, 16}};
    MonsterTemplate made;
    made.sprite = SpriteSource{&stranger, std::nullopt, std::nullopt};
    const Entity entity = world.registry.create();
    const std::string log = test::capturedLog([&] {
        // The entity is created by hand, so only spawnMonster adds the body that the bounds check
        // reads.
        spawnMonster({&world.registry, 0.0, entity}, {0, 0}, made);
    });
    EXPECT_EQ(
        log,
        "error: Could not load entity type \"66666666-6666-4666-8666-666666666666\": error.IdNotFound\n");
    EXPECT_EQ(world.bounds(entity).min.x, -8);
    EXPECT_EQ(world.bounds(entity).max.y, 8);
}

TEST(MaterializeEntity, TheUpperLayerIsTwoAboveTheCharactersLayer) {
    MaterializeWorld world;
    // The characters layer is read from the Level, and the upper layer is two above it.
    EXPECT_EQ(charactersDrawLayer(world.registry), charactersLayer);
    EXPECT_EQ(upperDrawLayer(world.registry), charactersLayer + 2);
}

TEST(MaterializeEntityDeathTest, AnUpperLayerPastTheLargestLayerIsABrokenContract) {
    MaterializeWorld world;
    // 0xFFFFFFFE plus two does not fit in 32 bits; small gems go on the upper layer, so making one
    // must panic rather than wrap around.
    world.registry.context<Level>().charactersLayer = 0xFFFFFFFEu;
    EXPECT_DEATH(world.materialize({EntityType::smallGem, {}}), "panic: draw layer overflow");
}

// A point is found only by an exact, case-sensitive name match, and the entrance with the same
// name is ignored.
TEST(ScenePoints, TheFirstPointOfANameInFileOrderIsFound) {
    Registry registry;
    Scene scene;
    scene.entities = {
        {sceneEntityId, {EntityType::point, EntityPoint{"Orb Attack 2"}}, {1, 2}, {}},
        {sceneEntityId, {EntityType::entrance, EntityEntrance{"Orb Attack", {}}}, {3, 4}, {}},
        {sceneEntityId, {EntityType::point, EntityPoint{"Orb Attack"}}, {5, 6}, {}},
        {sceneEntityId, {EntityType::point, EntityPoint{"Orb Attack"}}, {7, 8}, {}},
    };
    registry.setContext(std::move(scene));
    const std::optional<Vector2> found = Scene::findPoint(registry, "Orb Attack");
    ASSERT_TRUE(found);
    // Of the two "Orb Attack" points the earlier in file order, at (5, 6), wins.
    EXPECT_EQ(found->x, 5);
    EXPECT_EQ(found->y, 6);
    // "Orb Attack 3" and a lower-case name find nothing, so neither a prefix nor a
    // case-insensitive match counts.
    EXPECT_FALSE(Scene::findPoint(registry, "Orb Attack 3"));
    EXPECT_FALSE(Scene::findPoint(registry, "orb attack"));
}

} // namespace
} // namespace zvz
