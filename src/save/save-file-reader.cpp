#include "save/save-file-reader.hpp"

#include "actor/notification.hpp"
#include "entity-world/registry.hpp"
#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "quests/quest.hpp"
#include "save/refused-save.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace zvz {
namespace {

template <size_t count> using FieldNames = std::array<std::string_view, count>;

constexpr FieldNames<3> questFields{"isAccepted", "isCompleted", "progress"};
constexpr FieldNames<2> progressFields{"currentStepState", "currentStepIndex"};
constexpr FieldNames<2> stepFields{"step", "startedAt"};
constexpr FieldNames<1> dialogueOptionFields{"isShown"};

// The bytes of a text's shortest encoding: its head and its bytes.
constexpr size_t textBytes(std::string_view text) {
    return (text.size() < 24 ? 1 : text.size() < 256 ? 2 : 3) + text.size();
}

template <size_t count> constexpr size_t shortestText(const std::array<std::string_view, count>& texts) {
    size_t shortest = textBytes(texts[0]);
    for (const std::string_view text : texts) {
        shortest = std::min(shortest, textBytes(text));
    }
    return shortest;
}

// A structure's map head and its keys, without the values.
template <size_t count> constexpr size_t structureKeyBytes(const FieldNames<count>& names) {
    size_t bytes = 1;
    for (const std::string_view name : names) {
        bytes += textBytes(name);
    }
    return bytes;
}

// The fewest bytes one entry of each map can take. They, not a fixed guess,
// bound what a count may make the reader reserve: a map of small records
// announced in a large file would otherwise reserve many times the file.
// A quest's values: two booleans, a step and an index of one byte each, and
// a half-precision float of three.
constexpr size_t smallestQuestEntry = shortestText(questKeyNames) + structureKeyBytes(questFields) +
                                      structureKeyBytes(progressFields) + structureKeyBytes(stepFields) + 7;
constexpr size_t smallestDialogueOptionEntry =
    shortestText(dialogueOptionKeyNames) + structureKeyBytes(dialogueOptionFields) + 1;
constexpr size_t smallestNpcEntry = shortestText(npcKindNames) + shortestText(dialogueOptionKeyNames);
// A device key, or a scene id, is the 36 characters of a Uuid.
constexpr size_t uuidTextBytes = textBytes("00000000-0000-0000-0000-000000000000");
// A running device's value, and an older reading's, takes a byte at least.
constexpr size_t smallestDeviceEntry = uuidTextBytes + 1;
// A queued signal: an array head, a step and a kind's name.
constexpr size_t smallestQueued = 2 + shortestText(DeviceStateNames<SignalKind>::values);

// Steps are counted from the next one. One further off than this (2^40
// steps of 10 ms are some 350 years) is nothing play can have started, and
// the bound keeps the restore's sums far from overflowing.
constexpr uint64_t largestStep = uint64_t{1} << 40;

// Whether a structure must name each of its fields, or may leave any out.
enum class Fields { every, any };

// How many of `count` announced elements to make room for: no more than the
// rest of the input can hold at `smallest` bytes each, and no more memory
// than the rest of the input's size, as a running device or a queued signal
// takes more room in memory than in the file. A hostile count then runs out
// of input instead of memory.
template <class Element> size_t roomFor(uint64_t count, const CborCursor& cursor, size_t smallest) {
    return size_t(std::min<uint64_t>(count, cursor.remaining / std::max(smallest, sizeof(Element))));
}

// A map matched against a structure of `count` named fields, entries in any
// order. `readField(index)` matches the value of field `index`: an error, or
// whether it matched. Null, another entry count (where every field is
// required), a key that is no string or names no field, and a field named
// twice (as more entries than fields must) are no match; anything but a map
// or null is InvalidMapType.
template <size_t count, class ReadField>
Result<bool> readStructure(CborCursor& cursor, const FieldNames<count>& names, ReadField&& readField,
                           Fields required = Fields::every) {
    if (cursor.empty()) {
        return std::unexpected(Error::TooShort);
    }
    if (cursor.peek() == 0xF6) {
        return false;
    }
    const auto entries = cborReadMapHead(cursor, false);
    if (!entries) {
        return std::unexpected(entries.error());
    }
    if (required == Fields::every && **entries != count) {
        return false;
    }
    std::array<bool, count> seen{};
    for (size_t entry = 0; entry < size_t(**entries); ++entry) {
        const auto key = cborReadString(cursor);
        if (!key) {
            return std::unexpected(key.error());
        }
        if (!*key) {
            return false;
        }
        const auto named = std::find(names.begin(), names.end(), **key);
        if (named == names.end()) {
            return false;
        }
        const size_t field = size_t(named - names.begin());
        if (seen[field]) {
            return false;
        }
        seen[field] = true;
        const Result<bool> matched = readField(field);
        if (!matched || !*matched) {
            return matched;
        }
    }
    return true;
}

// Reads a typed value into `target`: an error, or whether it matched.
template <class T, class U> Result<bool> into(Match<T> value, U& target) {
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!*value) {
        return false;
    }
    target = U(**value);
    return true;
}

template <class Enumeration, size_t count>
Match<Enumeration> readEnumerationName(CborCursor& cursor, const std::array<std::string_view, count>& names) {
    const auto text = cborReadString(cursor);
    if (!text) {
        return std::unexpected(text.error());
    }
    if (!*text) {
        return std::nullopt;
    }
    return enumerationNamed<Enumeration>(names, **text);
}

// Item 1. A version this game does not know is refused before anything
// after it is read: its items may mean anything.
Result<void> readVersion(CborCursor& cursor, SaveData& record) {
    const auto version = cborReadUnsigned(cursor, 64);
    if (!version) {
        return std::unexpected(version.error());
    }
    if (!*version) {
        return std::unexpected(Error::InvalidVersion);
    }
    if (!isKnownSaveVersion(**version)) {
        logError("Save file version {} is not one this game knows", **version);
        return std::unexpected(Error::InvalidVersion);
    }
    record.version = **version;
    return {};
}

// An array of exactly `slots.size()` item slots. A failing slot, errors
// included, is no match.
Result<bool> readItemSlots(CborCursor& cursor, std::span<ItemSlot> slots) {
    const Result<bool> head = cborReadArrayHead(cursor, slots.size());
    if (!head || !*head) {
        return head;
    }
    for (ItemSlot& slot : slots) {
        const Match<ItemSlot> read = cborReadItemSlot(cursor);
        if (!read || !*read) {
            return false;
        }
        slot = **read;
    }
    return true;
}

// {"map": [slot, ...]}
Result<bool> readInventoryCategory(CborCursor& cursor, std::span<ItemSlot> slots) {
    static constexpr FieldNames<1> fields{"map"};
    return readStructure(cursor, fields, [&](size_t) { return readItemSlots(cursor, slots); });
}

Result<bool> readSelectedUsableItem(CborCursor& cursor, std::optional<UsableItem>& selected) {
    if (cursor.empty()) {
        return std::unexpected(Error::TooShort);
    }
    if (cursor.peek() == 0xF6) {
        cursor.skip(1);
        selected = std::nullopt;
        return true;
    }
    static constexpr std::array<std::string_view, 1> usableItemNames{"healthPotion"};
    return into(readEnumerationName<UsableItem>(cursor, usableItemNames), selected);
}

Result<bool> readInventory(CborCursor& cursor, Inventory& inventory) {
    static constexpr FieldNames<5> fields{"resources", "ingredients", "usables", "questItems",
                                          "selectedUsableItem"};
    return readStructure(cursor, fields, [&](size_t field) -> Result<bool> {
        switch (field) {
        case 0:
            return readInventoryCategory(cursor, inventory.resources);
        case 1:
            return readInventoryCategory(cursor, inventory.ingredients);
        case 2:
            return readInventoryCategory(cursor, inventory.usables);
        case 3:
            return readInventoryCategory(cursor, inventory.questItems);
        default:
            return readSelectedUsableItem(cursor, inventory.selectedUsableItem);
        }
    });
}

Result<bool> readUpgrades(CborCursor& cursor, Upgrades& upgrades) {
    static constexpr FieldNames<4> fields{"hasFocusLens", "hasDoubleJump", "hasChargeAttack", "hasFireBall"};
    return readStructure(cursor, fields, [&](size_t field) {
        return into(cborReadBool(cursor), upgrades.flag(Upgrade(field)));
    });
}

Result<bool> readProgression(CborCursor& cursor, Progression& progression) {
    static constexpr FieldNames<1> fields{"defeatedForestBoss"};
    return readStructure(cursor, fields,
                         [&](size_t) { return into(cborReadBool(cursor), progression.defeatedForestBoss); });
}

Result<bool> readMaxHealth(CborCursor& cursor, uint32_t& maxHealth) {
    const Result<bool> matched = into(cborReadUnsigned(cursor, 32), maxHealth);
    // A maximum health of 0 would leave the player dead on every respawn.
    return matched && *matched ? Result<bool>(maxHealth > 0) : matched;
}

// Item 2. Every no match inside is InvalidPrimitives; errors pass through.
Result<void> readPlayer(CborCursor& cursor, SaveData& record) {
    static constexpr FieldNames<4> fields{"maxHealth", "inventory", "upgrades", "progression"};
    const Result<bool> matched = readStructure(cursor, fields, [&](size_t field) -> Result<bool> {
        switch (field) {
        case 0:
            return readMaxHealth(cursor, record.maxHealth);
        case 1:
            return readInventory(cursor, record.inventory);
        case 2:
            return readUpgrades(cursor, record.upgrades);
        default:
            return readProgression(cursor, record.progression);
        }
    });
    if (!matched) {
        return std::unexpected(matched.error());
    }
    if (!*matched) {
        return std::unexpected(Error::InvalidPrimitives);
    }
    return {};
}

Match<QuestKey> readQuestKey(CborCursor& cursor) {
    return readEnumerationName<QuestKey>(cursor, questKeyNames);
}

Match<NpcKind> readNpcKind(CborCursor& cursor) {
    return readEnumerationName<NpcKind>(cursor, npcKindNames);
}

Match<Uuid> readUuidText(CborCursor& cursor) {
    const auto text = cborReadString(cursor);
    if (!text) {
        return std::unexpected(text.error());
    }
    if (!*text) {
        return std::nullopt;
    }
    const Result<Uuid> id = Uuid::parse(**text);
    return id ? std::optional(*id) : std::nullopt;
}

Match<QuestState> readQuestState(CborCursor& cursor, QuestKey key) {
    QuestState state;
    QuestProgress& progress = state.progress;
    const auto readStep = [&](size_t field) -> Result<bool> {
        if (field == 0) {
            return into(cborReadUnsigned(cursor, 64), progress.currentStepState.step);
        }
        const Result<double> startedAt = cborReadFloat(cursor);
        if (!startedAt) {
            return std::unexpected(startedAt.error());
        }
        // A time that is no number, or infinite, would end a timed step at
        // once or never: the value is as invalid as a wrong type.
        if (!std::isfinite(*startedAt)) {
            return false;
        }
        progress.currentStepState.startedAt = *startedAt;
        return true;
    };
    const auto readProgress = [&](size_t field) -> Result<bool> {
        if (field == 0) {
            return readStructure(cursor, stepFields, readStep);
        }
        return into(cborReadUnsigned(cursor, 64), progress.currentStepIndex);
    };
    const Result<bool> matched = readStructure(cursor, questFields, [&](size_t field) -> Result<bool> {
        switch (field) {
        case 0:
            return into(cborReadBool(cursor), state.isAccepted);
        case 1:
            return into(cborReadBool(cursor), state.isCompleted);
        default:
            return readStructure(cursor, progressFields, readProgress);
        }
    });
    if (!matched) {
        return std::unexpected(matched.error());
    }
    // A step past the quest's steps would index out of its table in play.
    const uint64_t steps = Quest::of(key).steps.size();
    if (!*matched || progress.currentStepState.step >= steps || progress.currentStepIndex >= steps) {
        return std::nullopt;
    }
    return state;
}

Match<DialogueOptionState> readDialogueOptionState(CborCursor& cursor, DialogueOptionKey) {
    DialogueOptionState state;
    const Result<bool> matched = readStructure(
        cursor, dialogueOptionFields, [&](size_t) { return into(cborReadBool(cursor), state.isShown); });
    if (!matched) {
        return std::unexpected(matched.error());
    }
    return *matched ? std::optional(state) : std::nullopt;
}

Match<DialogueOptionKey> readNpcStartOption(CborCursor& cursor, NpcKind) {
    return cborReadDialogueOptionKey(cursor);
}

template <class State> Match<State> readDeviceState(CborCursor& cursor, const Uuid&) {
    return readEnumerationName<State>(cursor, DeviceStateNames<State>::values);
}

// How the line of a repeated key names it: an enumeration by its name, a
// device by its parsed id, so nothing of the file's own text is printed.
std::string_view keyText(QuestKey key) {
    return questKeyNames[size_t(key)];
}
std::string_view keyText(DialogueOptionKey key) {
    return dialogueOptionKeyNames[size_t(key)];
}
std::string_view keyText(NpcKind kind) {
    return npcKindNames[size_t(kind)];
}
std::string keyText(const Uuid& id) {
    return id.toString();
}

// The writer never repeats a key, so a file that does is damaged, and
// neither of its values can be trusted to be the one play left.
template <class Key> Result<void> refuseRepeated(std::string_view keyNoun, const Key& key) {
    logError("Save file holds {} {} twice", keyNoun, keyText(key));
    return std::unexpected(Error::DuplicateField);
}

// Items 3 to 18 and 20: a map, or null for an empty one. A key given twice is
// refused with `keyNoun` naming it.
template <class Key, class Value, class ReadKey, class ReadValue>
Result<void> readStateMap(CborCursor& cursor, OrderedMap<Key, Value>& map, std::string_view typeName,
                          std::string_view keyNoun, size_t smallestEntry, ReadKey readKey,
                          ReadValue readValue) {
    const auto entries = cborReadMapHead(cursor, true);
    if (!entries) {
        return std::unexpected(entries.error());
    }
    if (!*entries) {
        return {};
    }
    map.reserve(roomFor<typename OrderedMap<Key, Value>::Entry>(**entries, cursor, smallestEntry));
    for (uint64_t entry = 0; entry < **entries; ++entry) {
        const Match<Key> key = readKey(cursor);
        if (!key) {
            return std::unexpected(key.error());
        }
        if (!*key) {
            return std::unexpected(Error::InvalidKey);
        }
        if (map.contains(**key)) {
            return refuseRepeated(keyNoun, **key);
        }
        const Match<Value> value = readValue(cursor, **key);
        if (!value) {
            return std::unexpected(value.error());
        }
        if (!*value) {
            logExtractError(typeName);
            return std::unexpected(Error::InvalidValue);
        }
        map.put(**key, **value);
    }
    return {};
}

// `entryNoun` names the kind of entry a repeated id is refused as.
template <class State>
Result<void> readDeviceStates(CborCursor& cursor, OrderedMap<Uuid, State>& map, std::string_view entryNoun) {
    constexpr size_t smallestEntry = uuidTextBytes + shortestText(DeviceStateNames<State>::values);
    return readStateMap(cursor, map, DeviceStateNames<State>::typeName, entryNoun, smallestEntry,
                        readUuidText, readDeviceState<State>);
}

Result<bool> readStep(CborCursor& cursor, uint64_t& step) {
    const Result<bool> matched = into(cborReadUnsigned(cursor, 64), step);
    return matched && *matched ? Result<bool>(step <= largestStep) : matched;
}

Result<bool> readSignalKind(CborCursor& cursor, SignalKind& kind) {
    return into(readEnumerationName<SignalKind>(cursor, DeviceStateNames<SignalKind>::values), kind);
}

// [kind, step]
Result<bool> readEdge(CborCursor& cursor, std::optional<RunningDevice::Edge>& edge) {
    const Result<bool> head = cborReadArrayHead(cursor, 2);
    if (!head || !*head) {
        return head;
    }
    RunningDevice::Edge read;
    const Result<bool> kind = readSignalKind(cursor, read.kind);
    if (!kind || !*kind) {
        return kind;
    }
    const Result<bool> step = readStep(cursor, read.step);
    if (step && *step) {
        edge = read;
    }
    return step;
}

// [[step, kind], ...], oldest first; at least one, as the writer leaves an
// empty queue out.
Result<bool> readQueue(CborCursor& cursor, std::vector<RunningDevice::Queued>& queue) {
    const auto elements = cborReadArrayLength(cursor);
    if (!elements) {
        return std::unexpected(elements.error());
    }
    if (!*elements || **elements == 0) {
        return false;
    }
    queue.reserve(roomFor<RunningDevice::Queued>(**elements, cursor, smallestQueued));
    for (uint64_t element = 0; element < **elements; ++element) {
        RunningDevice::Queued queued;
        Result<bool> matched = cborReadArrayHead(cursor, 2);
        if (matched && *matched) {
            matched = readStep(cursor, queued.step);
        }
        if (matched && *matched) {
            matched = readSignalKind(cursor, queued.kind);
        }
        if (!matched || !*matched) {
            return matched;
        }
        queue.push_back(queued);
    }
    return true;
}

Match<RunningDevice> readRunningDevice(CborCursor& cursor, const Uuid&) {
    static constexpr FieldNames<4> fields{"edge", "timer", "queue", "standing"};
    RunningDevice device;
    const Result<bool> matched = readStructure(
        cursor, fields,
        [&](size_t field) -> Result<bool> {
            switch (field) {
            case 0:
                return readEdge(cursor, device.edge);
            case 1:
                return readStep(cursor, device.timerStep.emplace());
            case 2:
                return readQueue(cursor, device.queue);
            default:
                return into(readEnumerationName<ExtendingBlockZState>(
                                cursor, DeviceStateNames<ExtendingBlockZState>::values),
                            device.standing);
            }
        },
        Fields::any);
    if (!matched) {
        return std::unexpected(matched.error());
    }
    return *matched ? std::optional(std::move(device)) : std::nullopt;
}

// The version whose reading an entry keeps: 1 or 2, as version 3 entries
// read as they are.
Match<uint64_t> readOlderReading(CborCursor& cursor, const Uuid&) {
    const Match<uint64_t> version = cborReadUnsigned(cursor, 64);
    if (!version || !*version) {
        return version;
    }
    return isKnownSaveVersion(**version) && **version < completeVersion ? version : std::nullopt;
}

// Item 19: an array of scene ids, each named once, or null for none.
Result<void> readCollectedScenes(CborCursor& cursor, SaveData& record) {
    const auto elements = cborReadArrayLength(cursor);
    if (!elements) {
        return std::unexpected(elements.error());
    }
    if (!*elements) {
        return {};
    }
    const size_t room = roomFor<Uuid>(**elements, cursor, uuidTextBytes);
    std::vector<Uuid>& scenes = record.collectedScenes;
    scenes.reserve(room);
    std::unordered_set<Uuid> named;
    named.reserve(room);
    for (uint64_t element = 0; element < **elements; ++element) {
        const Match<Uuid> scene = readUuidText(cursor);
        if (!scene) {
            return std::unexpected(scene.error());
        }
        if (!*scene) {
            logExtractError("save.CollectedScene");
            return std::unexpected(Error::InvalidValue);
        }
        if (!named.insert(**scene).second) {
            return refuseRepeated("scene", **scene);
        }
        scenes.push_back(**scene);
    }
    return {};
}

using ItemReader = Result<void> (*)(CborCursor&, SaveData&);

constexpr std::array<ItemReader, 13> itemReaders{
    readVersion,
    readPlayer,
    [](CborCursor& cursor, SaveData& record) {
        return readStateMap(cursor, record.quests, "quests.QuestState", "quest", smallestQuestEntry,
                            readQuestKey, readQuestState);
    },
    [](CborCursor& cursor, SaveData& record) {
        return readStateMap(cursor, record.dialogueOptions, "dialogues.DialogueOptionState",
                            "dialogue option", smallestDialogueOptionEntry, cborReadDialogueOptionKey,
                            readDialogueOptionState);
    },
    [](CborCursor& cursor, SaveData& record) {
        return readStateMap(cursor, record.npcStartOptions, "dialogues.DialogueOptionKey", "character",
                            smallestNpcEntry, readNpcKind, readNpcStartOption);
    },
    [](CborCursor& cursor, SaveData& record) { return readDeviceStates(cursor, record.doors, "door"); },
    [](CborCursor& cursor, SaveData& record) { return readDeviceStates(cursor, record.toggles, "toggle"); },
    [](CborCursor& cursor, SaveData& record) {
        return readDeviceStates(cursor, record.explosiveWalls, "explosive wall");
    },
    [](CborCursor& cursor, SaveData& record) {
        return readDeviceStates(cursor, record.destructibleTiles, "destructible tile");
    },
    [](CborCursor& cursor, SaveData& record) {
        return readDeviceStates(cursor, record.fogsOfWar, "fog of war");
    },
    [](CborCursor& cursor, SaveData& record) { return readDeviceStates(cursor, record.chests, "chest"); },
    [](CborCursor& cursor, SaveData& record) {
        return readDeviceStates(cursor, record.extendingBlocks, "extending block");
    },
    [](CborCursor& cursor, SaveData& record) {
        return readDeviceStates(cursor, record.enterAreaActivators, "enter-area activator");
    },
};

// Items 14 to 20, which version 3 adds.
constexpr std::array<ItemReader, 7> completeItemReaders{
    [](CborCursor& cursor, SaveData& record) { return readDeviceStates(cursor, record.relays, "relay"); },
    [](CborCursor& cursor, SaveData& record) {
        return readDeviceStates(cursor, record.delayDevices, "delay device");
    },
    [](CborCursor& cursor, SaveData& record) {
        return readDeviceStates(cursor, record.cameraAreas, "camera area");
    },
    [](CborCursor& cursor, SaveData& record) { return readDeviceStates(cursor, record.levels, "level"); },
    [](CborCursor& cursor, SaveData& record) {
        return readStateMap(cursor, record.running, "save.RunningDevice", "running record",
                            smallestDeviceEntry, readUuidText, readRunningDevice);
    },
    readCollectedScenes,
    [](CborCursor& cursor, SaveData& record) {
        return readStateMap(cursor, record.olderReadings, "save.OlderReading", "older reading",
                            smallestDeviceEntry, readUuidText, readOlderReading);
    },
};

// Each reader in turn; the first failure ends the reading.
Result<void> readItems(std::span<const ItemReader> readers, CborCursor& cursor, SaveData& record) {
    for (const ItemReader readItem : readers) {
        if (const Result<void> read = readItem(cursor, record); !read) {
            return read;
        }
    }
    return {};
}

// Whether a read that failed found a save there: not when there is none
// yet (the first start), nor when the path itself is unusable, which the
// writer refuses as well.
bool isRefusedSave(Error error) {
    return error != Error::FileNotFound && error != Error::NotDir && error != Error::PathIsNotAbsolute;
}

// What the player saved last is there in the refused file: it is kept
// before anything can write over it, and the player is told.
void keepAndTell(Registry& registry, SaveRecords& saves, std::string_view savePath, Error refusal, double now,
                 FileSystem& files) {
    const KeptCopy kept = keepRefusedSave(savePath, files);
    const std::string save = escapedForLine(savePath, LineValue::path);
    const std::string copy = escapedForLine(kept.path, LineValue::path);
    if (kept.failure) {
        logError("Save file \"{}\" could not be read ({}) nor kept as \"{}\" ({}): a new game begins, and no "
                 "save writes over the file",
                 save, refusal, copy, *kept.failure);
        saves.unkeptRefusal = *kept.failure;
    } else {
        logError("Save file \"{}\" could not be read ({}): it is kept as \"{}\", and a new game begins", save,
                 refusal, copy);
    }
    spawnNotification(registry, refusedSaveNotice, NotificationKind::plainText, now);
}

} // namespace

Match<DialogueOptionKey> cborReadDialogueOptionKey(CborCursor& cursor) {
    return readEnumerationName<DialogueOptionKey>(cursor, dialogueOptionKeyNames);
}

Match<ItemSlot> cborReadItemSlot(CborCursor& cursor) {
    static constexpr FieldNames<2> fields{"amount", "max"};
    ItemSlot slot;
    const Result<bool> matched = readStructure(cursor, fields, [&](size_t field) {
        return into(cborReadU10(cursor), field == 0 ? slot.amount : slot.max);
    });
    if (!matched) {
        return std::unexpected(matched.error());
    }
    return *matched ? std::optional(slot) : std::nullopt;
}

Result<SaveData> decodeSaveData(std::span<const uint8_t> bytes) {
    CborCursor cursor(bytes);
    SaveData record;
    Result<void> read = readItems(itemReaders, cursor, record);
    if (read && record.version >= completeVersion) {
        read = readItems(completeItemReaders, cursor, record);
    }
    if (!read) {
        return std::unexpected(read.error());
    }
    // The last item ends the file: whatever follows was not written by the
    // game, or is what is left of a longer file, and either way is damage.
    if (!cursor.empty()) {
        logError("Save file has {} byte{} after its end", cursor.remaining, cursor.remaining == 1 ? "" : "s");
        return std::unexpected(Error::TrailingBytes);
    }
    return record;
}

Result<SaveData> readSaveFile(std::string_view savePath) {
    if (!isAbsolutePath(savePath)) {
        logError("Could not load save file \"{}\": Path is not absolute",
                 escapedForLine(savePath, LineValue::path));
        return std::unexpected(Error::PathIsNotAbsolute);
    }
    const Result<ReadableFile> file = openForReading(savePath);
    if (!file) {
        logError("Could not load save file \"{}\": {}", escapedForLine(savePath, LineValue::path),
                 file.error());
        return std::unexpected(file.error());
    }
    const Result<std::string> bytes = readToEnd(file->get(), saveFileSizeLimit);
    if (!bytes) {
        const Error error = bytes.error();
        return std::unexpected(
            error == Error::StreamTooLong || error == Error::OutOfMemory ? error : Error::ReadFailed);
    }
    return decodeSaveData(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

void mergeSaveIntoContexts(const SaveData& record, DialogueOptionsStates& dialogue, QuestStates& quests) {
    dialogue.npcs.reserve(dialogue.npcs.size() + record.npcStartOptions.size());
    for (const auto& [kind, option] : record.npcStartOptions) {
        dialogue.npcs.put(kind, option);
    }
    dialogue.options.reserve(dialogue.options.size() + record.dialogueOptions.size());
    for (const auto& [key, state] : record.dialogueOptions) {
        dialogue.options.put(key, state);
    }
    quests.quests.reserve(quests.quests.size() + record.quests.size());
    for (const auto& [key, state] : record.quests) {
        quests.quests.put(key, state);
    }
}

void loadSaveFile(Registry& registry, SaveRecords& saves, std::string_view savePath, double now,
                  FileSystem& files) {
    Result<SaveData> record = readSaveFile(savePath);
    if (!record) {
        logLoadSaveError(record.error());
        if (isRefusedSave(record.error())) {
            keepAndTell(registry, saves, savePath, record.error(), now, files);
        }
        return;
    }
    saves.latestSave = *record;
    saves.worldSave = std::move(*record);
    saves.noteRead();
    mergeSaveIntoContexts(*saves.latestSave, registry.context<DialogueOptionsStates>(),
                          registry.context<QuestStates>());
}

void loadSaveFile(Registry& registry, SaveRecords& saves, std::string_view savePath, double now) {
    DiskFileSystem files;
    loadSaveFile(registry, saves, savePath, now, files);
}

void logExtractError(std::string_view typeName) {
    logError("Could not extract value of type {}", typeName);
}

void logLoadSaveError(Error error) {
    logError("Could not load savefile: {}", error);
}

} // namespace zvz
