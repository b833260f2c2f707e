/*
 * Turns a `SaveData` into a sequence of top-level CBOR items and puts them on disk in place of the
 * old save. `encodeSaveData` writes them in a fixed order that the reader follows by position: the
 * version, the player map, quests, dialogue options, NPC start options and eight device-state maps
 * make thirteen, and a version at or past `completeVersion` adds seven more for twenty.
 * `writeSaveFile` encodes the record twice over the same path. The first pass goes into a counting
 * sink, only to measure it. The second goes through a file sink into a temporary file, which is
 * then renamed over the save and synced. `saveGame` rebuilds `saves.latestSave` from the world
 * before any write and shows a notice when the write does not happen.
 */
#include "save/save-file-writer.hpp"

#include "actor/notification.hpp"
#include "platform/log.hpp"
#include "platform/panic.hpp"
#include "platform/paths.hpp"

#include <string>

namespace zvz {
namespace {

// Writes the name stored at the key's numeric value in `names`. A value at or past `count` panics
// instead of reading past the array: with three names, a key of 3 stops here.
template <class Key, size_t count>
void writeEnumerationName(CborWriter& writer, const std::array<std::string_view, count>& names, Key key) {
    const size_t value = size_t(key);
    if (value >= count) {
        panicUnreachable();
    }
    cborWriteText(writer, names[value]);
}

// A one-key map {"map": [slot, ...]}, and an empty span gives an empty array. The results of the
// single writes are dropped here; `encodeSaveData` reports `writer.status()` at the end.
void writeItemSlots(CborWriter& writer, std::span<const ItemSlot> slots) {
    cborWriteHead(writer, cborMap, 1);
    cborWriteText(writer, "map");
    cborWriteHead(writer, cborArray, slots.size());
    for (const ItemSlot& slot : slots) {
        writeItemSlot(writer, slot);
    }
}

// Each map head gives the exact number of keys that follow it: 4 for the player, 5 for the
// inventory, 4 for upgrades and 1 for progression. A key added without raising its head's count
// leaves the file malformed.
void writePlayer(CborWriter& writer, const SaveData& record) {
    cborWriteHead(writer, cborMap, 4);
    cborWriteText(writer, "maxHealth");
    cborWriteHead(writer, cborUnsigned, record.maxHealth);

    const Inventory& inventory = record.inventory;
    cborWriteText(writer, "inventory");
    cborWriteHead(writer, cborMap, 5);
    cborWriteText(writer, "resources");
    writeItemSlots(writer, inventory.resources);
    cborWriteText(writer, "ingredients");
    writeItemSlots(writer, inventory.ingredients);
    cborWriteText(writer, "usables");
    writeItemSlots(writer, inventory.usables);
    cborWriteText(writer, "questItems");
    writeItemSlots(writer, inventory.questItems);
    cborWriteText(writer, "selectedUsableItem");
    // Whatever usable item is selected, the only name written is "healthPotion"; with nothing
    // selected, null.
    if (inventory.selectedUsableItem) {
        cborWriteText(writer, "healthPotion");
    } else {
        cborWriteSimple(writer, cborNull);
    }

    const Upgrades& upgrades = record.upgrades;
    cborWriteText(writer, "upgrades");
    cborWriteHead(writer, cborMap, 4);
    cborWriteText(writer, "hasFocusLens");
    cborWriteBool(writer, upgrades.hasFocusLens);
    cborWriteText(writer, "hasDoubleJump");
    cborWriteBool(writer, upgrades.hasDoubleJump);
    cborWriteText(writer, "hasChargeAttack");
    cborWriteBool(writer, upgrades.hasChargeAttack);
    cborWriteText(writer, "hasFireBall");
    cborWriteBool(writer, upgrades.hasFireBall);

    cborWriteText(writer, "progression");
    cborWriteHead(writer, cborMap, 1);
    cborWriteText(writer, "defeatedForestBoss");
    cborWriteBool(writer, record.progression.defeatedForestBoss);
}

// One entry per quest, keyed by its name, in the map's own order. Its value nests `progress` as a
// two-key map whose `currentStepState` is a further two-key map.
void writeQuests(CborWriter& writer, const OrderedMap<QuestKey, QuestState>& quests) {
    cborWriteHead(writer, cborMap, quests.size());
    for (const auto& [key, state] : quests) {
        writeEnumerationName(writer, questKeyNames, key);
        cborWriteHead(writer, cborMap, 3);
        cborWriteText(writer, "isAccepted");
        cborWriteBool(writer, state.isAccepted);
        cborWriteText(writer, "isCompleted");
        cborWriteBool(writer, state.isCompleted);
        cborWriteText(writer, "progress");
        cborWriteHead(writer, cborMap, 2);
        cborWriteText(writer, "currentStepState");
        cborWriteHead(writer, cborMap, 2);
        cborWriteText(writer, "step");
        cborWriteHead(writer, cborUnsigned, state.progress.currentStepState.step);
        cborWriteText(writer, "startedAt");
        cborWriteDouble(writer, state.progress.currentStepState.startedAt);
        cborWriteText(writer, "currentStepIndex");
        cborWriteHead(writer, cborUnsigned, state.progress.currentStepIndex);
    }
}

void writeDialogueOptions(CborWriter& writer,
                          const OrderedMap<DialogueOptionKey, DialogueOptionState>& options) {
    cborWriteHead(writer, cborMap, options.size());
    for (const auto& [key, state] : options) {
        writeDialogueOptionKey(writer, key);
        cborWriteHead(writer, cborMap, 1);
        cborWriteText(writer, "isShown");
        cborWriteBool(writer, state.isShown);
    }
}

void writeNpcStartOptions(CborWriter& writer, const OrderedMap<NpcKind, DialogueOptionKey>& npcs) {
    cborWriteHead(writer, cborMap, npcs.size());
    for (const auto& [kind, option] : npcs) {
        writeEnumerationName(writer, npcKindNames, kind);
        writeDialogueOptionKey(writer, option);
    }
}

// A map keyed by device ids, each value written by `writeValue`.
template <class Value, class WriteValue>
void writeDeviceMap(CborWriter& writer, const OrderedMap<Uuid, Value>& map, WriteValue writeValue) {
    cborWriteHead(writer, cborMap, map.size());
    for (const auto& [id, value] : map) {
        cborWriteUuid(writer, id);
        writeValue(writer, value);
    }
}

// The names table is picked by the state's type through `DeviceStateNames<State>`, so each device
// kind writes its states from its own table.
template <class State> void writeDeviceStates(CborWriter& writer, const OrderedMap<Uuid, State>& states) {
    writeDeviceMap(writer, states, [](CborWriter& to, State state) {
        writeEnumerationName(to, DeviceStateNames<State>::values, state);
    });
}

void writeSignalKind(CborWriter& writer, SignalKind kind) {
    writeEnumerationName(writer, DeviceStateNames<SignalKind>::values, kind);
}

// {"edge": [kind, step], "timer": step, "queue": [[step, kind], ...],
// "standing": state}, with only the keys that apply: a key left out reads as
// no edge, no timer, no queued signal or a block standing as its state says,
// and the reader refuses an empty queue as one never written.
void writeRunningDevice(CborWriter& writer, const RunningDevice& device) {
    // Counts the keys from the same four conditions that guard the writes below, and the two must
    // stay in step. A device with an edge and a queued signal but no timer or standing gives 2.
    const size_t keys = size_t(device.edge.has_value()) + size_t(device.timerStep.has_value()) +
                        size_t(!device.queue.empty()) + size_t(device.standing.has_value());
    cborWriteHead(writer, cborMap, keys);
    if (device.edge) {
        cborWriteText(writer, "edge");
        cborWriteHead(writer, cborArray, 2);
        writeSignalKind(writer, device.edge->kind);
        cborWriteHead(writer, cborUnsigned, device.edge->step);
    }
    if (device.timerStep) {
        cborWriteText(writer, "timer");
        cborWriteHead(writer, cborUnsigned, *device.timerStep);
    }
    if (!device.queue.empty()) {
        cborWriteText(writer, "queue");
        cborWriteHead(writer, cborArray, device.queue.size());
        for (const RunningDevice::Queued& queued : device.queue) {
            cborWriteHead(writer, cborArray, 2);
            cborWriteHead(writer, cborUnsigned, queued.step);
            writeSignalKind(writer, queued.kind);
        }
    }
    if (device.standing) {
        cborWriteText(writer, "standing");
        writeEnumerationName(writer, DeviceStateNames<ExtendingBlockZState>::values, *device.standing);
    }
}

void writeCollectedScenes(CborWriter& writer, const std::vector<Uuid>& scenes) {
    cborWriteHead(writer, cborArray, scenes.size());
    for (const Uuid& scene : scenes) {
        cborWriteUuid(writer, scene);
    }
}

} // namespace

// Each value is masked with `itemSlotValueMask` before it is written, so bits above the mask never
// reach the file. Only the result of the last head is returned.
Result<void> writeItemSlot(CborWriter& writer, const ItemSlot& slot) {
    cborWriteHead(writer, cborMap, 2);
    cborWriteText(writer, "amount");
    cborWriteHead(writer, cborUnsigned, slot.amount & itemSlotValueMask);
    cborWriteText(writer, "max");
    return cborWriteHead(writer, cborUnsigned, slot.max & itemSlotValueMask);
}

// `writeEnumerationName` returns nothing, so the writer's status stands for the result.
Result<void> writeDialogueOptionKey(CborWriter& writer, DialogueOptionKey key) {
    writeEnumerationName(writer, dialogueOptionKeyNames, key);
    return writer.status();
}

// The order of these calls is the file format: moving one moves every item after it for the
// reader.
Result<void> encodeSaveData(const SaveData& record, CborWriter& writer) {
    cborWriteHead(writer, cborUnsigned, record.version);
    writePlayer(writer, record);
    writeQuests(writer, record.quests);
    writeDialogueOptions(writer, record.dialogueOptions);
    writeNpcStartOptions(writer, record.npcStartOptions);
    writeDeviceStates(writer, record.doors);
    writeDeviceStates(writer, record.toggles);
    writeDeviceStates(writer, record.explosiveWalls);
    writeDeviceStates(writer, record.destructibleTiles);
    writeDeviceStates(writer, record.fogsOfWar);
    writeDeviceStates(writer, record.chests);
    writeDeviceStates(writer, record.extendingBlocks);
    writeDeviceStates(writer, record.enterAreaActivators);
    // Versions before `completeVersion` end after the eight device maps above, which is why those
    // files have thirteen items.
    if (record.version >= completeVersion) {
        writeDeviceStates(writer, record.relays);
        writeDeviceStates(writer, record.delayDevices);
        writeDeviceStates(writer, record.cameraAreas);
        writeDeviceStates(writer, record.levels);
        writeDeviceMap(writer, record.running, writeRunningDevice);
        writeCollectedScenes(writer, record.collectedScenes);
        // Each older reading is an unsigned version number kept under its device id.
        writeDeviceMap(writer, record.olderReadings,
                       [](CborWriter& to, uint64_t version) { cborWriteHead(to, cborUnsigned, version); });
    }
    return writer.status();
}

// The result of the encode is ignored: the bytes that reached the sink are returned even when the
// writer reported a failure.
std::vector<uint8_t> encodeSaveData(const SaveData& record) {
    MemorySink sink;
    CborWriter writer(sink);
    encodeSaveData(record, writer);
    writer.flush();
    return std::move(sink.data);
}

namespace {

// Hands the writer's buffer to the open file.
class FileSink final : public ByteSink {
  public:
    explicit FileSink(FileSystem& files) : files_(files) {}
    Result<void> write(std::span<const uint8_t> bytes) override { return files_.write(bytes); }

  private:
    FileSystem& files_;
};

// Counts what would be written and keeps nothing.
class CountingSink final : public ByteSink {
  public:
    Result<void> write(std::span<const uint8_t> bytes) override {
        count += bytes.size();
        return {};
    }

    size_t count = 0;
};

// Runs the same encode that `writeOpenFile` runs, so the count equals the bytes that would go to
// the file, without any buffer beyond the writer's own.
size_t encodedSize(const SaveData& record) {
    CountingSink sink;
    CborWriter writer(sink);
    encodeSaveData(record, writer);
    writer.flush();
    return sink.count;
}

// Everything after a successful create: the bytes, the flush, the close.
// The file is closed in every case.
Result<void> writeOpenFile(const SaveData& record, FileSystem& files) {
    FileSink sink(files);
    CborWriter writer(sink);
    encodeSaveData(record, writer);
    // The buffered bytes only reach the file here, so a write failure can first appear at this
    // flush.
    Result<void> outcome = writer.flush();
    if (outcome) {
        outcome = files.flush();
        if (!outcome) {
            logError("Could not flush: {}", outcome.error());
        }
    }
    // The close runs whether or not the writing or flushing failed.
    const Result<void> closed = files.close();
    // An earlier failure takes precedence over the close's own result; only when the write and
    // flush succeeded does the close decide the outcome.
    return outcome ? closed : outcome;
}

} // namespace

// The path check comes before anything else, so a relative path touches neither the disk nor the
// encoder.
Result<void> writeSaveFile(const SaveData& record, FileSystem& files, std::string_view savePath) {
    if (!isAbsolutePath(savePath)) {
        logError("Could not create save file \"{}\": Path is not absolute",
                 escapedForLine(savePath, LineValue::path));
        return std::unexpected(Error::PathIsNotAbsolute);
    }
    // A file the reader would refuse would cost the progress at the next
    // start, when a new game begins and its first save replaces the old
    // one: it is not written, and nothing on disk is touched. Counted
    // before the create, without holding the bytes.
    const std::string save = escapedForLine(savePath, LineValue::path);
    // The limit is exclusive: a save of exactly `saveFileSizeLimit` bytes is refused too, and the
    // file is never created.
    if (const size_t size = encodedSize(record); size >= saveFileSizeLimit) {
        logError(
            "Could not write save file \"{}\": the save would take {} bytes, and a save file holds fewer "
            "than {}",
            save, size, saveFileSizeLimit);
        return std::unexpected(Error::StreamTooLong);
    }
    // The old save stays whole until the new one is complete on disk: a
    // failure or a crash mid-save leaves at most a stale temporary file,
    // which nothing reads and the next save replaces.
    const std::string temporaryPath = std::string(savePath) + ".tmp";
    const std::string temporary = escapedForLine(temporaryPath, LineValue::path);
    // On a failed create the function returns before any close or remove is attempted.
    if (const Result<void> created = files.create(temporaryPath); !created) {
        logError("Could not create save file \"{}\": {}", temporary, created.error());
        return created;
    }
    Result<void> outcome = writeOpenFile(record, files);
    if (!outcome) {
        logError("Could not write save file \"{}\": {}", temporary, outcome.error());
    }
    // The rename runs only after the bytes are written, flushed and closed without error.
    if (outcome) {
        outcome = files.rename(temporaryPath, savePath);
        if (!outcome) {
            logError("Could not put save file \"{}\" in place of \"{}\": {}", temporary, save,
                     outcome.error());
        }
    }
    // The rename lives in the directory: until that is on the device too, a
    // power loss could bring back the old file, or lose both.
    if (outcome) {
        outcome = files.syncDirectoryOf(savePath);
        if (!outcome) {
            logError("Could not sync the folder of save file \"{}\": {}", save, outcome.error());
        }
    }
    // After any failure that follows the create, the temporary file is removed. The result of the
    // remove is ignored, and the first failure is what is returned.
    if (!outcome) {
        files.remove(temporaryPath);
    }
    return outcome;
}

void saveGame(Registry& registry, Entity player, SaveRecords& saves, std::string_view savePath,
              DeviceStepClock clock, double now, FileSystem& files) {
    // The world's state becomes the latest save before any write, so it is kept even when the
    // write below is refused or fails.
    saves.latestSave = SaveData::fromWorld(registry, player, saves.worldSave, clock);
    Result<void> written;
    if (saves.unkeptRefusal) {
        // The file still holds the save refused at the start, which could not
        // be kept anywhere else: writing over it would lose it for good.
        logError(
            "Could not write save file \"{}\": it holds the save refused at the start, which could not be "
            "kept, and is not written over",
            escapedForLine(savePath, LineValue::path));
        // The refusal's stored error stands as the outcome, so the failure line and the notice
        // below still appear.
        written = std::unexpected(*saves.unkeptRefusal);
    } else {
        written = writeSaveFile(*saves.latestSave, files, savePath);
    }
    // Every failure ends here, whether from the path, the size, the disk or the kept refusal, and
    // each one spawns `failedSaveNotice` at `now`.
    if (!written) {
        logError("Could not save savefile: {}", written.error());
        spawnNotification(registry, failedSaveNotice, NotificationKind::plainText, now);
    }
}

void saveGame(Registry& registry, Entity player, SaveRecords& saves, std::string_view savePath,
              DeviceStepClock clock, double now) {
    // Without a file system passed in, a `DiskFileSystem` is made for this one call.
    DiskFileSystem files;
    saveGame(registry, player, saves, savePath, clock, now, files);
}

} // namespace zvz
