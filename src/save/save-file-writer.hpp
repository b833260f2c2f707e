// Writing the save file: CBOR items one after another, with shortest heads,
// definite lengths and every map in its record's order. Every version has
// thirteen: the version, the player map, the quests, the dialogue options,
// the characters' start options and the eight device-state maps. Version 3
// adds seven:
//   14-17 the relays', delay devices' and camera areas' states and the
//         input levels, each a map of device id text to state name text;
//   18    the running devices: device id text to a map of the keys that
//         apply, in this order: "edge": [kind name, step], "timer": step,
//         "queue": [[step, kind name], ...], oldest first;
//   19    the collected scenes: an array of scene id texts;
//   20    the older readings: device id text to the version, 1 or 2.
// A record of an older version is written in its thirteen items, whatever
// else it holds, so tests and tools can make files of those versions.
#pragma once

#include "entity-world/entity.hpp"
#include "platform/error.hpp"
#include "platform/file-system.hpp"
#include "save/cbor-writer.hpp"
#include "save/save-data.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zvz {

class Registry;

// {"amount": a, "max": m}, each the field's low 10 bits.
Result<void> writeItemSlot(CborWriter& writer, const ItemSlot& slot);
// The key's name as a text. A value outside the enumeration panics.
Result<void> writeDialogueOptionKey(CborWriter& writer, DialogueOptionKey key);

// The record's items into `writer`'s buffer; the caller flushes.
Result<void> encodeSaveData(const SaveData& record, CborWriter& writer);
std::vector<uint8_t> encodeSaveData(const SaveData& record);

// Writes the file beside `savePath` as "<savePath>.tmp", checks every write,
// the flush and the close, then renames it over `savePath`. On any failure
// the temporary file is removed, an existing save stays as it was, and a
// line names the file that could not be written. A path that is not
// absolute is refused before anything is created, and so is a record whose
// file would be `saveFileSizeLimit` bytes or more, which the reader refuses
// (StreamTooLong).
Result<void> writeSaveFile(const SaveData& record, FileSystem& files, std::string_view savePath);

// What the screen shows, as the notice that shows "Locked!", when a Save
// fails; as short as `refusedSaveNotice` must be.
inline constexpr std::string_view failedSaveNotice = "The game could not be saved";

// The pause menu's "Save": builds the record from the world, keeps it as
// the latest save whatever happens next, and writes the file, unless the
// save there was refused at the start and could not be kept. A failure is
// logged and `failedSaveNotice` spawned at `now`; the game goes on. The
// devices are recorded as they stand once quiet, run from the step `clock`
// names. Without `files`, the disk's own.
void saveGame(Registry& registry, Entity player, SaveRecords& saves, std::string_view savePath,
              DeviceStepClock clock, double now, FileSystem& files);
void saveGame(Registry& registry, Entity player, SaveRecords& saves, std::string_view savePath,
              DeviceStepClock clock, double now);

} // namespace zvz
