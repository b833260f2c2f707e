/*
 * Builds a SaveData from the live world and keeps its device entries current. fromWorld starts
 * from the previous world record, overwrites the quest, dialogue and player fields, and calls
 * collectDeviceStates. That builds one QuietStates for the scene and walks each device kind's
 * storage, putting an entry where the quiet state differs from the scene file's start and removing
 * it otherwise, then does the same for input levels and running records. Devices not in the
 * registry are never visited, so other scenes' entries carry over. keepOlderReadings and
 * olderReadingOf mark entries read from an older save version until their scene is collected
 * again.
 */
#include "save/save-data.hpp"

#include "actor/health.hpp"
#include "devices/chest.hpp"
#include "devices/delay-device.hpp"
#include "devices/destructible-tile.hpp"
#include "devices/door.hpp"
#include "devices/enter-area-activator.hpp"
#include "devices/explosive-wall.hpp"
#include "devices/extending-block-z.hpp"
#include "devices/fog-of-war.hpp"
#include "devices/signal-device.hpp"
#include "devices/toggle.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/registry.hpp"
#include "player/player-component.hpp"
#include "save/quiet-states.hpp"
#include "scene/camera-settings.hpp"
#include "scene/scene-file.hpp"

#include <algorithm>

namespace zvz {
namespace {

// Every entity of the kind's storage, in dense order, puts the state it will
// stand in by its Uuid while `isKept` says it differs from its start, and
// removes its entry otherwise.
// Where two devices share an id, the first carrier's state is the id's.
bool speaksForItsId(Registry& registry, const std::vector<bool>& first, Entity entity) {
    // An index past the first-carrier table counts as not first, so only one entity per id ever
    // writes its entry and a later duplicate never overwrites the first's state.
    return registry.has<EntityId>(entity) && registry.has<DeviceComponent>(entity) &&
           entity.index() < first.size() && first[entity.index()];
}

template <class Device, class State, class IsKept>
void collectKind(OrderedMap<Uuid, State>& states, Registry& registry, const QuietStates& quiet,
                 IsKept isKept) {
    const std::vector<bool>& first = quiet.firstOfTheirIds();
    TypedStorage<Device>& devices = registry.storageFor<Device>();
    for (const Entity entity : devices.set().dense()) {
        if (!speaksForItsId(registry, first, entity)) {
            continue;
        }
        const Device& device = devices.valueOf(entity);
        const Uuid& id = registry.get<EntityId>(entity).uuid;
        // The state is computed once and the same value is both tested and stored; a device back
        // at its start has its entry removed, including one an earlier save left.
        if (const State state = quiet.of(entity, device); isKept(device, state)) {
            states.put(id, state);
        } else {
            states.remove(id);
        }
    }
}

template <class Device, class State>
void collectKind(OrderedMap<Uuid, State>& states, Registry& registry, const QuietStates& quiet) {
    // The default test asks the device through isKeptInSave; relays, delay devices and camera
    // areas pass their own tests in collectDeviceStates.
    collectKind<Device>(states, registry, quiet,
                        [](const Device& device, State state) { return device.isKeptInSave(state); });
}

template <class State>
void putOrRemove(OrderedMap<Uuid, State>& states, const Uuid& id, std::optional<State> kept) {
    if (kept) {
        states.put(id, *kept);
    } else {
        states.remove(id);
    }
}

// The level the restore of `entity` gives it without a level entry: a door
// and a block take the one their recorded state stands them at; every other
// device starts at off, as it is made.
SignalKind startingLevel(Registry& registry, Entity entity, const SaveData& record) {
    // `record` already holds this scene's freshly collected door and block entries, because
    // collectKind runs before collectLevelsAndRunning; that order makes this the level a restore
    // will actually give.
    const Uuid& id = registry.get<EntityId>(entity).uuid;
    if (registry.has<DoorDevice>(entity)) {
        const DoorState* saved = record.doors.find(id);
        const DoorState state = saved != nullptr ? *saved : registry.get<DoorDevice>(entity).initial();
        return state == DoorState::open ? SignalKind::on : SignalKind::off;
    }
    if (registry.has<ExtendingBlockZ>(entity)) {
        const ExtendingBlockZ& block = registry.get<ExtendingBlockZ>(entity);
        const ExtendingBlockZState* saved = record.extendingBlocks.find(id);
        // With no entry the block stands in its state at level off; the level counts as on only
        // when that state equals the state at level on.
        const ExtendingBlockZState state = saved != nullptr ? *saved : block.stateAtLevel(false);
        return state == block.stateAtLevel(true) ? SignalKind::on : SignalKind::off;
    }
    return SignalKind::off;
}

void collectLevelsAndRunning(SaveData& record, Registry& registry, const QuietStates& quiet) {
    TypedStorage<DeviceComponent>& devices = registry.storageFor<DeviceComponent>();
    for (const Entity entity : devices.set().dense()) {
        if (!speaksForItsId(registry, quiet.firstOfTheirIds(), entity)) {
            continue;
        }
        const Uuid& id = registry.get<EntityId>(entity).uuid;
        const SignalKind level = quiet.levelOf(entity, devices.valueOf(entity));
        // A level is stored only when it differs: an open door with input on needs no entry, while
        // an open door whose input reads off gets an off entry.
        putOrRemove(record.levels, id,
                    level != startingLevel(registry, entity, record) ? std::optional(level) : std::nullopt);
        // A device whose network ran quiet gets no running record, which removes any record an
        // earlier collection left.
        putOrRemove(record.running, id, quiet.runningOf(entity));
    }
}

} // namespace

SaveData SaveData::fromWorld(Registry& registry, Entity player, const std::optional<SaveData>& worldSave,
                             DeviceStepClock clock) {
    SaveData record;
    if (worldSave) {
        // Copying worldSave keeps other scenes' entries and collected scenes; the version is then
        // set to completeVersion, as everything written from here on is of that reading.
        record = *worldSave;
    }
    record.version = completeVersion;
    record.quests = registry.context<QuestStates>().quests;
    const DialogueOptionsStates& dialogue = registry.context<DialogueOptionsStates>();
    record.dialogueOptions = dialogue.options;
    record.npcStartOptions = dialogue.npcs;
    collectDeviceStates(record, registry, clock);
    record.maxHealth = registry.get<HealthComponent>(player).maxHealth;
    const PlayerComponent& progress = registry.get<PlayerComponent>(player);
    record.inventory = progress.inventory;
    record.upgrades = progress.upgrades;
    record.progression = progress.progression;
    return record;
}

void SaveData::collectDeviceStates(SaveData& record, Registry& registry, DeviceStepClock clock) {
    // One QuietStates serves every kind, so all kinds and the levels read the same outcomes and
    // the same first-carrier table.
    const QuietStates quiet(registry, clock);
    // In the order door, toggle, chest, fog of war, explosive wall,
    // extending block, destructible tile, enter-area activator.
    collectKind<DoorDevice>(record.doors, registry, quiet);
    collectKind<ToggleDevice>(record.toggles, registry, quiet);
    collectKind<Chest>(record.chests, registry, quiet);
    collectKind<FogOfWar>(record.fogsOfWar, registry, quiet);
    collectKind<ExplosiveWallDevice>(record.explosiveWalls, registry, quiet);
    collectKind<ExtendingBlockZ>(record.extendingBlocks, registry, quiet);
    collectKind<DestructibleTile>(record.destructibleTiles, registry, quiet);
    collectKind<EnterAreaActivator>(record.enterAreaActivators, registry, quiet);
    collectKind<SignalDevice>(record.relays, registry, quiet,
                              [](const SignalDevice& relay, SignalDeviceState lamp) {
                                  // Kept only when lit-ness differs from initiallyOn: lit with
                                  // initiallyOn false gives an entry, lit with initiallyOn true
                                  // gives none.
                                  return (lamp == SignalDeviceState::lit) != relay.initiallyOn;
                              });
    collectKind<DelayDevice>(
        record.delayDevices, registry, quiet,
        [](const DelayDevice&, DelayDeviceState look) { return look == DelayDeviceState::on; });
    collectKind<CameraSettings>(record.cameraAreas, registry, quiet,
                                [](const CameraSettings& area, CameraAreaState state) {
                                    return (state == CameraAreaState::enabled) != area.enabledAtStart;
                                });
    collectLevelsAndRunning(record, registry, quiet);
    // Every entity with an EntityId in this scene drops its older reading, since its entries were
    // just rewritten in the current reading.
    for (const Entity entity : registry.storageFor<EntityId>().set().dense()) {
        record.olderReadings.remove(registry.get<EntityId>(entity).uuid);
    }
    // Without a Scene context the default Uuid is recorded; each id is pushed once, as the reader
    // refuses a repeated scene.
    const Uuid scene = registry.hasContext<Scene>() ? registry.context<Scene>().id : Uuid{};
    if (!record.collected(scene)) {
        record.collectedScenes.push_back(scene);
    }
}

void SaveData::keepOlderReadings() {
    // A record already at completeVersion keeps its per-entry readings in olderReadings.
    if (version >= completeVersion) {
        return;
    }
    // Each entry of the eight kinds an older save holds gets the record's own version as its
    // reading.
    const auto keep = [&](const auto& entries) {
        for (const auto& [id, state] : entries) {
            olderReadings.put(id, version);
        }
    };
    keep(doors);
    keep(toggles);
    keep(explosiveWalls);
    keep(destructibleTiles);
    keep(fogsOfWar);
    keep(chests);
    keep(extendingBlocks);
    keep(enterAreaActivators);
    // Raising the version last makes olderReadingOf look each id up instead of answering the
    // record's version.
    version = completeVersion;
}

std::optional<uint64_t> SaveData::olderReadingOf(const Uuid& id) const {
    // Before keepOlderReadings runs, every id answers the record's own version.
    if (version < completeVersion) {
        return version;
    }
    const uint64_t* reading = olderReadings.find(id);
    return reading != nullptr ? std::optional(*reading) : std::nullopt;
}

bool SaveData::collected(const Uuid& sceneId) const {
    return std::ranges::find(collectedScenes, sceneId) != collectedScenes.end();
}

void SaveRecords::noteRead() {
    // Both records are converted, so either one answers per-entry readings afterwards.
    for (std::optional<SaveData>* save : {&latestSave, &worldSave}) {
        if (*save) {
            (*save)->keepOlderReadings();
        }
    }
}

} // namespace zvz
