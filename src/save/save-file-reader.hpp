// Reading the save file back into a `SaveData`. The reader is the one place
// where a file from anywhere meets the game's memory, so it is strict: a
// file that breaks the format, or holds a value that would break play,
// is refused whole and nothing in memory changes. Decoding works on bytes
// alone, apart from the file, so tests and fuzzers reach it directly.
#pragma once

#include "platform/error.hpp"
#include "platform/file-system.hpp"
#include "save/cbor-reader.hpp"
#include "save/save-data.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zvz {

class Registry;

// The items of a save file, as save-file-writer.hpp lays them out: thirteen
// for versions 1 and 2, twenty for version 3, and the file ends with the
// last of them. Any item after the player may be null for an empty one. A
// value of items 3 on that does not match logs its type's extract line; a
// step past 2^40 and an older reading of a version other than 1 or 2 are
// such values. Damage the writer cannot have made is refused with a line of
// its own: a version this game does not know (InvalidVersion, before
// anything after it is read), a key twice in one map or a scene named twice
// (DuplicateField), and bytes after the last item (TrailingBytes).
Result<SaveData> decodeSaveData(std::span<const uint8_t> bytes);

// A string naming one of the eighteen dialogue options.
Match<DialogueOptionKey> cborReadDialogueOptionKey(CborCursor& cursor);
// {"amount", "max"}, each of at most 10 bits, in either order.
Match<ItemSlot> cborReadItemSlot(CborCursor& cursor);

// Checks the path, reads the file whole and decodes it. Logs the lines of
// a path that is not absolute and of a file that cannot be opened, a file
// that does not exist (the normal first start) among them.
Result<SaveData> readSaveFile(std::string_view savePath);

// What the screen shows, as the notice that shows "Locked!", when a save
// file is there but refused. The notice centres a text as if each byte were
// 32 pixels wide: past 30 bytes it starts left of its panel.
inline constexpr std::string_view refusedSaveNotice = "Save unreadable: new game";

// The first scene entry's read: on success the record becomes both saves,
// and its start options, option states and quest states are merged into the
// dialogue and quest contexts. On failure its lines are logged and nothing
// changes: without a file yet the game starts fresh after the two lines. A
// file that is there but refused is kept beside itself (refused-save.hpp)
// before the game goes on, a line names both files, and `refusedSaveNotice`
// is spawned at `now`; where it cannot be kept, `saves` notes it and no
// save writes over it. Without `files`, the disk's own.
void loadSaveFile(Registry& registry, SaveRecords& saves, std::string_view savePath, double now,
                  FileSystem& files);
void loadSaveFile(Registry& registry, SaveRecords& saves, std::string_view savePath, double now);

// Puts every entry of the record into the contexts, in file order: a key the
// context lacks is appended, a key it has takes the file's value in place.
void mergeSaveIntoContexts(const SaveData& record, DialogueOptionsStates& dialogue, QuestStates& quests);

// "Could not extract value of type <typeName>"
void logExtractError(std::string_view typeName);
// "Could not load savefile: <error>"
void logLoadSaveError(Error error);

} // namespace zvz
