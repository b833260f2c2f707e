/*
 * Tests the save path from end to end: saveGame builds a record from the registry and writes it to
 * disk, and loadSaveFile reads a file back into SaveRecords and the registry's dialogue and quest
 * contexts. Each test uses a fixture registry that has both contexts and a player, plus a file in
 * a temporary directory, and compares the captured log text word for word. A save or load that
 * fails must leave the previous file, the records and the contexts as they were, and must post a
 * notice. FullDiskFileSystem makes each write fail for lack of space. Looping tests share one
 * fixture, so each pass first resets the save path, the notices and the records.
 */
#include "actor/health.hpp"
#include "actor/notification.hpp"
#include "entity-world/entity-id.hpp"
#include "entity-world/registry.hpp"
#include "player/player-component.hpp"
#include "quests/quest-progress.hpp"
#include "rich-save.hpp"
#include "save-bytes.hpp"
#include "save/refused-save.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"
#include "state-machine/dying.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>

namespace zvz {
namespace {

// The disk's file system, but each file it creates is swapped at once for
// a device that is always full, as a disk without free blocks is:
// every write, flush and close after it is the disk's own.
class FullDiskFileSystem final : public FileSystem {
  public:
    // The file is created on the real disk first; only a successful create has its descriptor
    // swapped.
    Result<void> create(std::string_view path) override { return onFullDevice(path, disk_.create(path)); }
    Result<void> createNew(std::string_view path) override {
        return onFullDevice(path, disk_.createNew(path));
    }
    Result<void> write(std::span<const uint8_t> bytes) override { return disk_.write(bytes); }
    Result<void> flush() override { return disk_.flush(); }
    Result<void> close() override { return disk_.close(); }
    Result<void> rename(std::string_view from, std::string_view to) override {
        return disk_.rename(from, to);
    }
    Result<void> syncDirectoryOf(std::string_view path) override { return disk_.syncDirectoryOf(path); }
    void remove(std::string_view path) override { disk_.remove(path); }

  private:
    // Runs only when the create succeeded. It dup2's /dev/full over the descriptor the disk file
    // system holds for `path`, so that object keeps its descriptor number but every later write
    // lands on a device that fails with no space. A failed create is returned as it came, with
    // nothing opened.
    Result<void> onFullDevice(std::string_view path, Result<void> created) {
        if (created) {
            const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            EXPECT_GE(full, 0);
            // dup2 closes the disk file's own descriptor and reuses its number for /dev/full. The
            // extra descriptor from open is then closed so it does not leak with each file
            // created.
            EXPECT_GE(::dup2(full, descriptorOf(path)), 0);
            ::close(full);
        }
        return created;
    }

    // The process's descriptor open on `path`.
    static int descriptorOf(std::string_view path) {
        // canonical resolves links so the path matches what /proc/self/fd shows. It throws on a
        // missing file, but it is only called after a successful create.
        const std::filesystem::path file = std::filesystem::canonical(path);
        // Each entry of /proc/self/fd is a link named by a descriptor number and pointing at the
        // open file.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            // With the error_code overload, a link that cannot be read yields an empty path that
            // never matches, instead of throwing mid-loop.
            std::error_code error;
            if (std::filesystem::read_symlink(entry.path(), error) == file) {
                // Returns the first match in directory order.
                return std::stoi(entry.path().filename().string());
            }
        }
        // Returning -1 makes the dup2 in onFullDevice fail as well, and its EXPECT records that
        // failure.
        ADD_FAILURE() << "no descriptor is open on " << path;
        return -1;
    }

    // Every call goes to this one object, so the descriptor swapped after create is the one its
    // later write, flush and close use.
    DiskFileSystem disk_;
};

// The texts of the notices the screen shows, oldest first.
std::vector<std::string_view> noticesOn(Registry& registry) {
    std::vector<std::string_view> texts;
    TypedStorage<Notification>& notices = registry.storageFor<Notification>();
    for (const Entity notice : notices.set().dense()) {
        EXPECT_EQ(notices.valueOf(notice).kind, NotificationKind::plainText);
        texts.push_back(notices.valueOf(notice).text);
    }
    return texts;
}

void clearNotices(Registry& registry) {
    // The dense span is copied before the loop, because destroying a notice removes it from the
    // same storage the span views.
    const std::span<const Entity> shown = registry.storageFor<Notification>().set().dense();
    for (const Entity notice : std::vector(shown.begin(), shown.end())) {
        registry.destroy(notice);
    }
}

// A registry with the two contexts a save reads and writes, and a player.
class SaveGameTest : public testing::Test {
  protected:
    // The contexts must exist before any load or save, which read and write them. The player's
    // maxHealth of 5 is what a save records.
    SaveGameTest() {
        registry.setContext(DialogueOptionsStates{});
        registry.setContext(QuestStates{});
        player = registry.create();
        registry.add(player, HealthComponent{.health = 2, .maxHealth = 5});
        registry.add(player, PlayerComponent{});
    }

    DialogueOptionsStates& dialogue() { return registry.context<DialogueOptionsStates>(); }
    QuestStates& quests() { return registry.context<QuestStates>(); }

    Registry registry;
    Entity player;
    // Going by the tests below, a load fills both records, a save sets only latestSave, and a save
    // carries the device states held in worldSave.
    SaveRecords saves;
    TemporaryDirectory directory;
    // Members are built in declaration order, so `directory` must stay declared above this line or
    // path() would run on an unbuilt member.
    const std::string savePath = directory.path("savefile.save");
};

// Seeds the contexts with entries the file overrides, hides and leaves out, then checks that
// loading merges the file into them rather than replacing them.
TEST_F(SaveGameTest, LoadingStoresBothRecordsAndMergesTheContextsInPlace) {
    DiskFileSystem files;
    ASSERT_TRUE(writeSaveFile(test::richSave(), files, savePath).has_value());
    dialogue().showOption(DialogueOptionKey::elder_whoAreYou); // the file hides it
    dialogue().showOption(DialogueOptionKey::elder_waiting);   // the file does not name it
    dialogue().setNpcOption(NpcKind::elder, DialogueOptionKey::elder_start);

    // capturedLog returns the text logged while the lambda runs; an empty string means the load
    // logged no error.
    EXPECT_EQ(test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0); }), "");

    ASSERT_TRUE(saves.latestSave.has_value());
    ASSERT_TRUE(saves.worldSave.has_value());
    // Read as this version's record, each device entry keeping the reading
    // of the older version that wrote it.
    SaveData read = test::richSave();
    read.keepOlderReadings();
    EXPECT_EQ(*saves.latestSave, read);
    EXPECT_EQ(*saves.worldSave, read);
    const auto& options = dialogue().options.entries();
    // Four entries: the two seeded before the load keep their places at the front, and the entries
    // the file adds that were not there yet follow them.
    ASSERT_EQ(options.size(), 4u);
    // The file hides this option, so its state turns false in place even though it was shown
    // before the load.
    EXPECT_EQ(options[0], (std::pair{DialogueOptionKey::elder_whoAreYou, DialogueOptionState{false}}));
    // The file does not name this option, so it keeps the state it had.
    EXPECT_EQ(options[1], (std::pair{DialogueOptionKey::elder_waiting, DialogueOptionState{true}}));
    EXPECT_EQ(options[2].first, DialogueOptionKey::wizard_buy_doubleJump);
    // The file's start option for the elder replaces the one set before the load; the crafter's is
    // appended after it.
    EXPECT_EQ(dialogue().npcs.entries()[0], (std::pair{NpcKind::elder, DialogueOptionKey::elder_start2}));
    EXPECT_EQ(dialogue().npcs.entries()[1].first, NpcKind::crafter);
    EXPECT_EQ(quests().quests, test::richSave().quests);
}

// A missing file is no refusal: nothing is copied aside, and the option seeded before stays as the
// only entry.
TEST_F(SaveGameTest, AMissingFileIsReportedWithBothLinesAndTheGameStartsFresh) {
    dialogue().showOption(DialogueOptionKey::elder_waiting);
    EXPECT_EQ(test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0); }),
              "error: Could not load save file \"" + savePath +
                  "\": error.FileNotFound\n"
                  "error: Could not load savefile: error.FileNotFound\n");
    EXPECT_FALSE(saves.latestSave.has_value());
    EXPECT_FALSE(saves.worldSave.has_value());
    EXPECT_EQ(dialogue().options.size(), 1u);
    // Loading never creates the file it failed to find.
    EXPECT_FALSE(std::filesystem::exists(savePath));
}

// One changed byte makes the whole decode fail, so none of the file's records or context entries
// are taken.
TEST_F(SaveGameTest, ARefusedFileChangesNothing) {
    std::vector<uint8_t> file = encodeSaveData(test::richSave());
    file.back() = 0xF5; // the last activator state is no state
    directory.write("savefile.save", std::string(file.begin(), file.end()));
    dialogue().showOption(DialogueOptionKey::elder_waiting);

    EXPECT_EQ(test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0); }),
              "error: Could not extract value of type devices.enter-area-activator.EnterAreaActivatorState\n"
              "error: Could not load savefile: error.InvalidValue\n"
              "error: Save file \"" +
                  savePath + "\" could not be read (error.InvalidValue): it is kept as \"" + savePath +
                  ".refused\", and a new game begins\n");
    EXPECT_FALSE(saves.latestSave.has_value());
    EXPECT_FALSE(saves.worldSave.has_value());
    EXPECT_EQ(dialogue().options.size(), 1u);
    EXPECT_TRUE(dialogue().npcs.empty());
    EXPECT_TRUE(quests().quests.empty());

    // The refused file is still at its own path, copied beside itself. Removing it shows that the
    // next load does not read the .refused copy as the save.
    std::filesystem::remove(savePath);
    EXPECT_EQ(test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0); }),
              "error: Could not load save file \"" + savePath +
                  "\": error.FileNotFound\n"
                  "error: Could not load savefile: error.FileNotFound\n");
    EXPECT_FALSE(saves.latestSave.has_value());
    EXPECT_FALSE(saves.worldSave.has_value());
}

// Nothing was loaded, so only latestSave is set. The record gathers the contexts and the player's
// health and progress.
TEST_F(SaveGameTest, SavingWritesTheWorldAndKeepsTheRecordEvenWhenTheFileFails) {
    dialogue().showOption(DialogueOptionKey::crafter_healthPotion);
    dialogue().setNpcOption(NpcKind::crafter, DialogueOptionKey::crafter_start2);
    quests().quests.put(QuestKey::gatherHealthPotionIngredients,
                        QuestState{.progress = {}, .isAccepted = true, .isCompleted = false});
    PlayerComponent& progress = registry.get<PlayerComponent>(player);
    progress.inventory.resources[0].amount = 12;
    progress.upgrades.hasDoubleJump = true;
    progress.progression.defeatedForestBoss = true;

    EXPECT_EQ(test::capturedLog([&] { saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0); }),
              "");
    ASSERT_TRUE(saves.latestSave.has_value());
    EXPECT_FALSE(saves.worldSave.has_value());
    const SaveData& saved = *saves.latestSave;
    EXPECT_EQ(saved.version, completeVersion);
    EXPECT_EQ(saved.maxHealth, 5u);
    EXPECT_EQ(saved.dialogueOptions, dialogue().options);
    EXPECT_EQ(saved.npcStartOptions, dialogue().npcs);
    EXPECT_EQ(saved.quests, quests().quests);
    EXPECT_EQ(saved.inventory, progress.inventory);
    EXPECT_EQ(saved.upgrades, progress.upgrades);
    EXPECT_EQ(saved.progression, progress.progression);
    // Reading the written file back gives the same record, so the write and the read agree.
    EXPECT_EQ(readSaveFile(savePath).value(), saved);

    // The folder "missing" does not exist, so creating the ".tmp" file the save writes first fails
    // with FileNotFound.
    const std::string unreachable = directory.path("missing/savefile.save");
    registry.get<HealthComponent>(player).maxHealth = 6;
    EXPECT_EQ(
        test::capturedLog([&] { saveGame(registry, player, saves, unreachable, DeviceStepClock{}, 0.0); }),
        "error: Could not create save file \"" + unreachable +
            ".tmp\": error.FileNotFound\nerror: Could not save savefile: error.FileNotFound\n");
    // latestSave holds the new maxHealth even though the file was not written.
    EXPECT_EQ(saves.latestSave->maxHealth, 6u);
    EXPECT_EQ(noticesOn(registry), std::vector{failedSaveNotice});
}

// A quest advanced by one step, saved, and loaded into a fresh registry brings back the same quest
// states and dialogue options.
TEST_F(SaveGameTest, ASaveTakenMidQuestBringsBackItsStepAndTheOptionsItShowedAndHid) {
    dialogue().showOption(DialogueOptionKey::crafter_quest_start_gatherIngredientsForHealthPotion);
    startQuest(quests(), registry, QuestKey::gatherHealthPotionIngredients, 1.0);
    PlayerComponent& progress = registry.get<PlayerComponent>(player);
    // Two ingredient slots at 1 each. The assert below shows this lets updateQuests move the quest
    // from step 0 to step 1.
    progress.inventory.ingredients = {{{.amount = 1, .max = 999}, {.amount = 1, .max = 999}}};
    updateQuests(registry, 2.0);
    ASSERT_EQ(quests().quests.find(QuestKey::gatherHealthPotionIngredients)->progress.currentStepIndex, 1u);
    // The save's log is discarded; this test checks only what the load brings back.
    static_cast<void>(
        test::capturedLog([&] { saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0); }));
    // Copies taken right after the save, to compare with the restarted registry.
    const DialogueOptionsStates shown = dialogue();
    const QuestStates taken = quests();

    // A new registry with only the two contexts and no player, so everything compared can only
    // come from the file.
    Registry restarted;
    restarted.setContext(DialogueOptionsStates{});
    restarted.setContext(QuestStates{});
    SaveRecords loaded;
    EXPECT_EQ(test::capturedLog([&] { loadSaveFile(restarted, loaded, savePath, 0.0); }), "");
    EXPECT_EQ(restarted.context<QuestStates>().quests, taken.quests);
    EXPECT_EQ(restarted.context<DialogueOptionsStates>().options, shown.options);
    // The start option shown before the quest began is hidden in the live context and stays hidden
    // after the load; the end option stays shown.
    EXPECT_FALSE(restarted.context<DialogueOptionsStates>().isShown(
        DialogueOptionKey::crafter_quest_start_gatherIngredientsForHealthPotion));
    EXPECT_TRUE(restarted.context<DialogueOptionsStates>().isShown(
        DialogueOptionKey::crafter_quest_end_gatherIngredientsForHealthPotion));
}

// A world save of toggles whose save, taken in this fixture, is `size`
// bytes: 42 bytes a toggle left off, one less for one left on. Measured
// once with one toggle too many, then counted down.
SaveData worldSavedAs(Registry& registry, Entity player, size_t size) {
    // Bytes one toggle entry adds to the encoded save while left off.
    constexpr size_t offEntry = 42;
    // Builds `count` toggles, the first `on` of them switched on. Each id's numeric part is padded
    // to 12 hex digits, so every key has the same length.
    const auto toggles = [](size_t count, size_t on) {
        SaveData world;
        for (size_t i = 0; i < count; ++i) {
            world.toggles.put(test::uuidOf(fmt::format("1badc0de-0000-4000-8000-{:012x}", i)),
                              i < on ? ToggleState::on : ToggleState::off);
        }
        return world;
    };
    // Measures the whole save as saveGame would build it from this registry and player, so the
    // player's state counts toward the size.
    const auto sizeOf = [&](const SaveData& world) {
        return encodeSaveData(SaveData::fromWorld(registry, player, world, DeviceStepClock{})).size();
    };
    // One more toggle than `size` bytes could hold at 42 each, so the measured save is larger than
    // `size` and the subtraction below cannot wrap.
    const size_t over = size / offEntry + 1;
    const size_t excess = sizeOf(toggles(over, 0)) - size;
    // Worked example: if the save measured size + 100, then 100 / 42 = 2 toggles are dropped (84
    // bytes) and 100 % 42 = 16 of the rest are turned on (16 bytes).
    SaveData world = toggles(over - excess / offEntry, excess % offEntry);
    // Confirms the arithmetic landed on exactly `size`.
    EXPECT_EQ(sizeOf(world), size);
    return world;
}

// Binary mode keeps every byte as written. A file that cannot be opened reads as an empty string.
std::string fileContent(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The reader refuses a file of the size limit or more, and would start a new
// game whose next save overwrote the progress: the game writes no such file.
TEST_F(SaveGameTest, ASaveTheReaderWouldRefuseIsNotWrittenAndThePreviousOneStays) {
    // The first save writes a normal file, which must survive the refused save that follows.
    saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0);
    const std::string previous = fileContent(savePath);
    ASSERT_FALSE(previous.empty());

    // A save of exactly the limit is refused: the limit is exclusive.
    saves.worldSave = worldSavedAs(registry, player, saveFileSizeLimit);
    EXPECT_EQ(test::capturedLog([&] { saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0); }),
              fmt::format("error: Could not write save file \"{}\": the save would take {} bytes, and a save "
                          "file holds fewer than {}\n"
                          "error: Could not save savefile: error.StreamTooLong\n",
                          savePath, saveFileSizeLimit, saveFileSizeLimit));
    // Compared whole without printing megabytes on a failure.
    EXPECT_TRUE(fileContent(savePath) == previous) << std::filesystem::file_size(savePath) << " bytes";
    // The failed save leaves no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(savePath + ".tmp"));
    ASSERT_TRUE(saves.latestSave.has_value());
    // The record kept in memory is the one that would have been written, carrying all of the world
    // save's toggles.
    EXPECT_EQ(saves.latestSave->toggles.size(), saves.worldSave->toggles.size());

    // One byte less is a file the reader takes.
    saves.worldSave = worldSavedAs(registry, player, saveFileSizeLimit - 1);
    EXPECT_EQ(test::capturedLog([&] { saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0); }),
              "");
    // The file is exactly the record's encoded size, one byte under the limit.
    EXPECT_EQ(std::filesystem::file_size(savePath), saveFileSizeLimit - 1);
    EXPECT_FALSE(std::filesystem::exists(savePath + ".tmp"));
    EXPECT_EQ(readSaveFile(savePath).value(), *saves.latestSave);
}

// The working folder is moved into the temporary directory, so any write through the relative path
// would show up there.
TEST_F(SaveGameTest, ARelativeSavePathIsReportedTwiceAndWritesNothing) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.root());
    EXPECT_EQ(test::capturedLog(
                  [&] { saveGame(registry, player, saves, "savefile.save", DeviceStepClock{}, 0.0); }),
              "error: Could not create save file \"savefile.save\": Path is not absolute\n"
              "error: Could not save savefile: error.PathIsNotAbsolute\n");
    // The record is built before the path is checked, so latestSave is set although nothing was
    // written.
    EXPECT_TRUE(saves.latestSave.has_value());
    // The folder stays empty: neither the save nor a ".tmp" file was made relative to the working
    // folder.
    EXPECT_TRUE(std::filesystem::is_empty(directory.root()));
    // Restores the working folder for the tests that follow. EXPECT, unlike ASSERT, does not
    // return early, so this line always runs.
    std::filesystem::current_path(previous);
}

// The fixture's registry holds no devices, so every device state in the written file must come
// from worldSave.
TEST_F(SaveGameTest, ASaveKeepsTheDeviceStatesOfTheScenesLeftBefore) {
    // The world save carries what the devices of other scenes were left as.
    saves.worldSave = test::richSave();
    saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0);
    const SaveData saved = readSaveFile(savePath).value();
    const SaveData left = test::richSave();
    EXPECT_EQ(saved.doors, left.doors);
    EXPECT_EQ(saved.toggles, left.toggles);
    EXPECT_EQ(saved.explosiveWalls, left.explosiveWalls);
    EXPECT_EQ(saved.destructibleTiles, left.destructibleTiles);
    EXPECT_EQ(saved.fogsOfWar, left.fogsOfWar);
    EXPECT_EQ(saved.chests, left.chests);
    EXPECT_EQ(saved.extendingBlocks, left.extendingBlocks);
    EXPECT_EQ(saved.enterAreaActivators, left.enterAreaActivators);
    // Saving copies from the world save without changing it.
    EXPECT_EQ(*saves.worldSave, test::richSave());
}

// A refused save is refused with its own line and the loader's, and the game
// goes on with what it held before: the records, the contexts and the file
// on disk stay as they were. Before it goes on, the file is kept byte for
// byte beside itself, a line names both files, and the screen says so.
TEST_F(SaveGameTest, EachRefusedSaveIsKeptByteForByteAndToldAndNothingIsTaken) {
    using test::Bytes;
    using test::FileBytes;
    using test::map;
    using test::text;
    using test::operator+;
    const std::string id = "0badc0de-0000-4000-8000-0000000000c1";
    // Replaces one item of a file. Items from relays on belong to the complete file, and earlier
    // items to a file of version 2.
    const auto withItem = [](test::FileMap item, Bytes bytes) {
        FileBytes file = item >= test::relays ? test::completeFile() : FileBytes{.version = {0x02}};
        file.maps[item] = std::move(bytes);
        return file.bytes();
    };
    // The loader's own line, which follows each case's specific line.
    const auto refusedAs = [](Error error) {
        return fmt::format("error: Could not load savefile: {}\n", error);
    };
    // `line` is the reader's specific line, and it is empty where the refusal logs none of its
    // own.
    struct Case {
        std::string name;
        Bytes bytes;
        Error error;
        std::string line;
    };
    // Covers versions the game does not know, ids named twice (including an uppercase and a
    // lowercase spelling of one id), bytes after a file's end, values out of range, a cut-short
    // file and an oversized file. The last version case checks that a version is printed as an
    // unsigned decimal.
    const Case cases[] = {
        {"version 0", FileBytes{.version = {0x00}}.bytes(), Error::InvalidVersion,
         "error: Save file version 0 is not one this game knows\n"},
        {"version 4",
         [] {
             // Starts from a complete file so that only the version is wrong.
             FileBytes file = test::completeFile();
             file.version = {0x04};
             return file.bytes();
         }(),
         Error::InvalidVersion, "error: Save file version 4 is not one this game knows\n"},
        {"version 255", FileBytes{.version = {0x18, 0xFF}}.bytes(), Error::InvalidVersion,
         "error: Save file version 255 is not one this game knows\n"},
        {"the largest version", Bytes{0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         Error::InvalidVersion, "error: Save file version 18446744073709551615 is not one this game knows\n"},
        {"a door twice", withItem(test::doors, map({text(id), text("open"), text(id), text("closed")})),
         Error::DuplicateField, "error: Save file holds door " + id + " twice\n"},
        {"a door twice in two spellings",
         withItem(test::doors,
                  map({text("0BADC0DE-0000-4000-8000-0000000000C1"), text("open"), text(id), text("open")})),
         Error::DuplicateField, "error: Save file holds door " + id + " twice\n"},
        {"a quest twice",
         withItem(test::quests, map({text("gatherGems"), test::questValue({0x00}, {0xF9, 0, 0}, {0x00}),
                                     text("gatherGems"), test::questValue({0x00}, {0xF9, 0, 0}, {0x00})})),
         Error::DuplicateField, "error: Save file holds quest gatherGems twice\n"},
        {"a byte after a version-2 save", FileBytes{.version = {0x02}}.bytes() + Bytes{0x00},
         Error::TrailingBytes, "error: Save file has 1 byte after its end\n"},
        {"the items of version 3 after a version-2 save",
         FileBytes{.version = {0x02}}.bytes() + Bytes{0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0x80, 0xA0},
         Error::TrailingBytes, "error: Save file has 7 bytes after its end\n"},
        {"a relay twice", withItem(test::relays, map({text(id), text("lit"), text(id), text("lit")})),
         Error::DuplicateField, "error: Save file holds relay " + id + " twice\n"},
        {"bytes after a version-3 save", test::completeFile().bytes() + Bytes{0xA0, 0xF6, 0x80},
         Error::TrailingBytes, "error: Save file has 3 bytes after its end\n"},
        {"a running timer past any play",
         withItem(test::running,
                  map({text(id), map({text("timer"), test::head(cborUnsigned, (uint64_t{1} << 40) + 1)})})),
         Error::InvalidValue, "error: Could not extract value of type save.RunningDevice\n"},
        {"a scene collected twice", withItem(test::collectedScenes, Bytes{0x82} + text(id) + text(id)),
         Error::DuplicateField, "error: Save file holds scene " + id + " twice\n"},
        {"an older reading of version 3", withItem(test::olderReadings, map({text(id), {0x03}})),
         Error::InvalidValue, "error: Could not extract value of type save.OlderReading\n"},
        {"a level twice", withItem(test::levels, map({text(id), text("on"), text(id), text("on")})),
         Error::DuplicateField, "error: Save file holds level " + id + " twice\n"},
        {"a running record twice",
         withItem(test::running, map({text(id), map({text("timer"), {0x01}}), text(id),
                                      map({text("timer"), {0x01}})})),
         Error::DuplicateField, "error: Save file holds running record " + id + " twice\n"},
        {"a file cut short",
         [] {
             // Dropping the last byte leaves the final item unfinished, so the reader runs out of
             // bytes.
             Bytes bytes = test::completeFile().bytes();
             bytes.pop_back();
             return bytes;
         }(),
         Error::TooShort, ""},
        {"a file too large", test::completeFile().bytes() + Bytes(saveFileSizeLimit, 0x00), Error::StreamTooLong,
         ""},
    };

    // The records and contexts are set once before the loop, and every case is checked against
    // this same state.
    const SaveData held = test::completeSave();
    saves.latestSave = held;
    saves.worldSave = held;
    dialogue().showOption(DialogueOptionKey::elder_waiting);
    quests().quests.put(QuestKey::wait10Seconds, QuestState{.progress = {}, .isAccepted = true});
    const DialogueOptionsStates dialogueBefore = dialogue();
    const QuestStates questsBefore = quests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept to compare both the save and its copy byte for byte.
        const std::string file(c.bytes.begin(), c.bytes.end());
        directory.write("savefile.save", file);
        EXPECT_EQ(
            test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0); }),
            c.line + refusedAs(c.error) +
                fmt::format("error: Save file \"{}\" could not be read ({}): it is kept as \"{}.refused\", "
                            "and a new game begins\n",
                            savePath, c.error, savePath));
        // Compared without printing the records' bytes on a failure.
        EXPECT_TRUE(saves.latestSave == held);
        EXPECT_TRUE(saves.worldSave == held);
        EXPECT_EQ(dialogue().options, dialogueBefore.options);
        EXPECT_EQ(dialogue().npcs, dialogueBefore.npcs);
        EXPECT_EQ(quests().quests, questsBefore.quests);
        EXPECT_TRUE(directory.read("savefile.save") == file);
        EXPECT_TRUE(directory.read("savefile.save.refused") == file);
        // Exactly two entries, the save and its copy: no ".tmp" or other file is left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.root()), {}), 2);
        EXPECT_EQ(noticesOn(registry), std::vector{refusedSaveNotice});
        // The next case from a clean start.
        std::filesystem::remove(savePath + ".refused");
        clearNotices(registry);
    }
}

// Each start that refuses the save keeps it under a name of its own: a
// copy kept before, or anything else standing at a name, stays as it is.
TEST_F(SaveGameTest, ASecondRefusalKeepsBothCopiesAndFollowsNoLink) {
    // A link standing at the second copy name, pointing at a path that does not exist.
    const std::string outside = directory.path("elsewhere");
    std::filesystem::create_symlink(outside, savePath + ".refused-2");
    // A complete file with one trailing byte, which the first load refuses and keeps as
    // ".refused".
    const test::Bytes firstBytes = test::completeFile().bytes() + test::Bytes{0x00};
    const std::string first(firstBytes.begin(), firstBytes.end());
    directory.write("savefile.save", first);
    // This load's lines match the trailing-bytes case above, so they are not checked again.
    test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0); });
    // The new game's first save takes the save's place...
    test::capturedLog([&] { saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0); });
    ASSERT_TRUE(readSaveFile(savePath).has_value());
    // ...and is itself refused at a later start, cut short.
    const std::string second = directory.read("savefile.save").substr(0, 5);
    directory.write("savefile.save", second);

    EXPECT_EQ(test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0); }),
              fmt::format("error: Could not load savefile: error.TooShort\n"
                          "error: Save file \"{0}\" could not be read (error.TooShort): it is kept as "
                          "\"{0}.refused-3\", and a new game begins\n",
                          savePath));
    // ".refused" is taken by the first copy and ".refused-2" by the link, so the second copy goes
    // to ".refused-3".
    EXPECT_EQ(directory.read("savefile.save.refused"), first);
    EXPECT_EQ(directory.read("savefile.save.refused-3"), second);
    EXPECT_EQ(std::filesystem::read_symlink(savePath + ".refused-2"), outside);
    // The link was left alone and not followed, so nothing was created at its target.
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(noticesOn(registry), (std::vector{refusedSaveNotice, refusedSaveNotice}));
}

// Where the refused save cannot be kept beside itself, it is the only copy
// of what the player saved: no Save of this run writes over it, and each
// one says so on screen.
TEST_F(SaveGameTest, ARefusedSaveThatCannotBeKeptIsNeverWrittenOver) {
    // `keeping` is the error met while copying the refused file aside.
    struct Case {
        std::string name;
        std::function<void()> place;
        bool fullDisk;
        Error keeping;
    };
    // A file whose only content is version 0, so the reader refuses it.
    const test::Bytes damagedBytes = test::FileBytes{.version = {0x00}}.bytes();
    const std::string damaged(damagedBytes.begin(), damagedBytes.end());
    const Case cases[] = {
        {"a disk too full for the copy", [&] { directory.write("savefile.save", damaged); }, true,
         Error::NoSpaceLeft},
        {"a folder where the save goes", [&] { directory.write("savefile.save/inside", damaged); }, false,
         Error::IsDir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all, because the second case turns the save path into a folder.
        std::filesystem::remove_all(savePath);
        clearNotices(registry);
        // The records are reset because the loop shares one fixture.
        saves = SaveRecords{};
        c.place();
        // Both file systems are built on every pass, and the case picks which one the load uses.
        FullDiskFileSystem fullDisk;
        DiskFileSystem disk;
        FileSystem& files = c.fullDisk ? static_cast<FileSystem&>(fullDisk) : disk;

        const std::string loaded =
            test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0, files); });
        // Only the ending is compared, because the reader's earlier lines differ between the two
        // cases.
        EXPECT_TRUE(loaded.ends_with(fmt::format(
            "error: Save file \"{0}\" could not be read ({1}) nor kept as \"{0}.refused\" ({2}): a new game "
            "begins, and no save writes over the file\n",
            savePath, c.fullDisk ? Error::InvalidVersion : Error::IsDir, c.keeping)))
            << loaded;
        // symlink_status makes even a dangling link count, so no copy of any kind stands at
        // ".refused".
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(savePath + ".refused")));
        // Two saves show the refusal holds for the whole run and not just its first save.
        for (int save = 0; save < 2; ++save) {
            EXPECT_EQ(test::capturedLog(
                          [&] { saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0); }),
                      fmt::format("error: Could not write save file \"{}\": it holds the save refused at the "
                                  "start, which could not be kept, and is not written over\n"
                                  "error: Could not save savefile: {}\n",
                                  savePath, c.keeping));
        }
        // The damaged save is still there, byte for byte.
        EXPECT_EQ(directory.read(c.fullDisk ? "savefile.save" : "savefile.save/inside"), damaged);
        // One entry: the damaged file or its folder. No copy or temporary file is left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.root()), {}), 1);
        EXPECT_EQ(noticesOn(registry), (std::vector{refusedSaveNotice, failedSaveNotice, failedSaveNotice}));
    }
}

// A game carried on from a save of an older kind writes this kind at its
// next save. Every entry the older save brought, of whatever device kind,
// keeps that save's reading until its scene is collected again; the scene
// collected reads as collected.
TEST_F(SaveGameTest, AnOlderSavesEntriesKeepTheirReadingUntilTheirScenesAreCollectedAgain) {
    // Repeated for each older version. The older save holds one entry of each of the eight device
    // kinds.
    for (const uint64_t version : {standingVersion, quietVersion}) {
        SCOPED_TRACE(version);
        SaveData older;
        older.version = version;
        older.maxHealth = 3;
        // Ids 1 to 8 differ only in their last two hex digits.
        const auto id = [](int number) {
            return *Uuid::parse(fmt::format("0badc0de-0000-4000-8000-0000000000{:02x}", number));
        };
        const Uuid cellar = id(1);
        older.doors.put(cellar, DoorState::open);
        older.toggles.put(id(2), ToggleState::on);
        older.explosiveWalls.put(id(3), ExplosiveWallState::destroyed);
        older.destructibleTiles.put(id(4), DestructibleTileState::destroyed);
        older.fogsOfWar.put(id(5), FogOfWarState::destroyed);
        older.chests.put(id(6), ChestState::open);
        older.extendingBlocks.put(id(7), ExtendingBlockZState::extended);
        older.enterAreaActivators.put(id(8), EnterAreaActivatorState::activated);
        DiskFileSystem files;
        ASSERT_TRUE(writeSaveFile(older, files, savePath).has_value());
        // Clears the records left by the previous version's pass.
        saves = {};
        loadSaveFile(registry, saves, savePath, 0.0);
        ASSERT_TRUE(saves.worldSave.has_value());
        for (int number = 1; number <= 8; ++number) {
            // After loading, each entry keeps the older version it was written with.
            EXPECT_EQ(saves.worldSave->olderReadingOf(id(number)), version) << number;
        }

        // In the cellar's scene: the other scenes are still to be entered again.
        const Entity here = registry.create();
        // An entity carrying the cellar's id puts the cellar's scene in the registry, so the save
        // collects that scene again.
        registry.add(here, EntityId{cellar});
        saveGame(registry, player, saves, savePath, DeviceStepClock{}, 0.0);
        // Destroyed after the save, so the next version's pass starts without it.
        registry.destroy(here);
        const SaveData saved = readSaveFile(savePath).value();
        EXPECT_EQ(saved.version, completeVersion);
        // The collected scene's entry loses its older reading, while the other seven keep theirs.
        EXPECT_EQ(saved.olderReadingOf(cellar), std::nullopt);
        EXPECT_TRUE(saved.collected(Uuid{}));
        for (int number = 2; number <= 8; ++number) {
            EXPECT_EQ(saved.olderReadingOf(id(number)), version) << number;
        }
    }
}

// A non-finite start time still encodes, but the reader refuses it as an invalid quest state.
TEST_F(SaveGameTest, AQuestStartedAtANonFiniteTimeIsRefusedAndTheFileLeftAsItWas) {
    size_t refusals = 0;
    for (const double startedAt :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        SaveData record = test::richSave();
        record.quests.put(QuestKey::gatherGems,
                          QuestState{.progress = {.currentStepState = {.step = 0, .startedAt = startedAt}}});
        const std::vector<uint8_t> bytes = encodeSaveData(record);
        const std::string file(bytes.begin(), bytes.end());
        directory.write("savefile.save", file);

        // Copies from earlier passes are not removed, so each refusal takes the next copy name,
        // counted from 1.
        EXPECT_EQ(test::capturedLog([&] { loadSaveFile(registry, saves, savePath, 0.0); }),
                  "error: Could not extract value of type quests.QuestState\n"
                  "error: Could not load savefile: error.InvalidValue\n"
                  "error: Save file \"" +
                      savePath + "\" could not be read (error.InvalidValue): it is kept as \"" +
                      keptCopyName(savePath, ++refusals) + "\", and a new game begins\n")
            << startedAt;
        EXPECT_FALSE(saves.latestSave.has_value());
        EXPECT_FALSE(saves.worldSave.has_value());
        EXPECT_TRUE(quests().quests.empty());
        // The refused save stays at its own path, unchanged.
        EXPECT_EQ(directory.read("savefile.save"), file);
    }
}

// A Save that fails, whatever stops it, says so on screen, its line names
// the file that could not be written, and the last good save stays.
TEST_F(SaveGameTest, EachFailedSaveIsToldOnScreenAndTheLastGoodSaveStays) {
    // `lines` is the full log each case must produce.
    struct Case {
        std::string name;
        std::function<void()> place;
        bool fullDisk;
        std::string lines;
    };
    const std::string temporaryPath = savePath + ".tmp";
    // The first two cases fail at the temporary file and name it. The size case is refused before
    // any file is opened and names the save path.
    const Case cases[] = {
        {"a folder where the temporary file goes", [&] { directory.write("savefile.save.tmp/inside", ""); },
         false,
         "error: Could not create save file \"" + temporaryPath +
             "\": error.IsDir\nerror: Could not save savefile: error.IsDir\n"},
        {"a full disk", [] {}, true,
         "error: Could not write save file \"" + temporaryPath +
             "\": error.NoSpaceLeft\nerror: Could not save savefile: error.NoSpaceLeft\n"},
        {"a save past the size limit",
         [&] { saves.worldSave = worldSavedAs(registry, player, saveFileSizeLimit + 1); }, false,
         fmt::format("error: Could not write save file \"{}\": the save would take {} bytes, and a save file "
                     "holds fewer than {}\nerror: Could not save savefile: error.StreamTooLong\n",
                     savePath, saveFileSizeLimit + 1, saveFileSizeLimit)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the ".tmp" folder the first case leaves behind.
        std::filesystem::remove_all(temporaryPath);
        clearNotices(registry);
        saves = SaveRecords{};
        // Plain text stands in the previous save's place; only its bytes are compared, so it need
        // not be valid.
        directory.write("savefile.save", "the previous save");
        c.place();
        FullDiskFileSystem fullDisk;
        DiskFileSystem disk;
        FileSystem& files = c.fullDisk ? static_cast<FileSystem&>(fullDisk) : disk;
        // Passes 2.5 as the current time so the notice's end time can be checked.
        EXPECT_EQ(test::capturedLog(
                      [&] { saveGame(registry, player, saves, savePath, DeviceStepClock{}, 2.5, files); }),
                  c.lines);
        EXPECT_EQ(directory.read("savefile.save"), "the previous save");
        ASSERT_EQ(noticesOn(registry), std::vector{failedSaveNotice});
        const Entity notice = registry.storageFor<Notification>().set().dense().front();
        // The notice ends at the save's time plus notificationLifetime.
        EXPECT_EQ(registry.get<DeathComponent>(notice).until, 2.5 + notificationLifetime);
    }
    std::filesystem::remove_all(temporaryPath);
    // Only the previous save remains, with no ".tmp" left by the full-disk case.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.root()), {}), 1);
}

} // namespace
} // namespace zvz
