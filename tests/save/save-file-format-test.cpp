/*
 * Fixes the save format's bytes. Records built here or taken from the shared samples are encoded
 * with encodeSaveData, then compared byte for byte with files assembled through test::FileBytes,
 * or searched for fixed runs of heads and texts. Round trips through decodeSaveData check that
 * equality and entry order survive, and that a decoded record encodes back to the same file. Both
 * version paths are covered: an older record keeps its thirteen items, and a version-3 record
 * writes twenty. A death test checks that writing a dialogue option key with no entry in its
 * enumeration ends the process.
 */
#include "rich-save.hpp"
#include "save-bytes.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::Bytes;
using test::map;
using test::text;
using test::operator+;

// The size check comes first so std::equal never reads past the end of a file shorter than the
// prefix.
bool startsWith(const Bytes& bytes, const Bytes& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// std::search returns the start for an empty `part`, so an empty part counts as contained.
bool contains(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST(SaveFileFormatTest, ANewGameIsWrittenByteForByteAsTheFormatLaysItOut) {
    // newGameSave leaves the version at SaveData's default, and the 0x03 below shows that default
    // writes a version-3 file.
    const Bytes file = encodeSaveData(test::newGameSave());
    // The version 3, then a map of four heads, beginning with maxHealth 3. Inventory is a map of
    // five, resources a map of one "map" key, whose value is an array of one slot, a map of two
    // starting with "amount".
    const Bytes start = Bytes{0x03, 0xA4} + text("maxHealth") + Bytes{0x03} + text("inventory") +
                        Bytes{0xA5} + text("resources") + Bytes{0xA1} + text("map") + Bytes{0x81, 0xA2} +
                        text("amount");
    EXPECT_TRUE(startsWith(file, start));
    // The whole new-game file must equal completeFile's defaults, so PlayerBytes' default slots
    // and flags are exactly what a new game writes.
    EXPECT_EQ(file, test::completeFile().bytes());
    // No usable item selected, then the empty quest, option, character and
    // eight device maps, the four maps of states, the running devices, no
    // collected scene and no older reading.
    EXPECT_TRUE(contains(file, text("selectedUsableItem") + Bytes{0xF6}));
    const Bytes end = Bytes(16, 0xA0) + Bytes{0x80, 0xA0};
    // Subtracting end.size() from file.end() relies on the file being longer than these eighteen
    // bytes, which the equality just above already shows.
    EXPECT_TRUE(std::equal(end.begin(), end.end(), file.end() - long(end.size())));
}

// Versions 1 and 2 know nothing of what version 3 adds: a record of theirs
// is written in the thirteen items it always was, whatever else it holds.
TEST(SaveFileFormatTest, AnOlderRecordIsWrittenInItsThirteenItems) {
    // Each version fits a one-byte head, so uint8_t(version) below is its whole encoding.
    for (const uint64_t version : {standingVersion, quietVersion}) {
        SaveData record = test::newGameSave();
        record.version = version;
        record.relays.put(test::uuidOf("8badc0de-0000-4000-8000-000000000001"), SignalDeviceState::lit);
        record.running.put(test::uuidOf("8badc0de-0000-4000-8000-000000000001"), test::runningTimer(1));
        record.collectedScenes.push_back(test::uuidOf("cbadc0de-0000-4000-8000-000000000001"));
        // The relay, running device and collected scene are all dropped, leaving the default
        // thirteen items with every map empty.
        EXPECT_EQ(encodeSaveData(record), test::FileBytes{.version = {uint8_t(version)}}.bytes()) << version;

        SaveData complete = test::completeSave();
        complete.version = version;
        SaveData rich = test::richSave();
        rich.version = version;
        // completeSave differs from richSave only in version-3 fields, so once those are ignored
        // the two files must match.
        EXPECT_EQ(encodeSaveData(complete), encodeSaveData(rich)) << version;
    }
}

// The map of older readings holds standingVersion written as 0x01, the same value the older-record
// test treats as version 1.
TEST(SaveFileFormatTest, WritesTheItemsOfVersionThreeInTheirFixedForms) {
    const std::string lamp = "8badc0de-0000-4000-8000-000000000001";
    const std::string delay = "9badc0de-0000-4000-8000-000000000001";
    const std::string area = "abadc0de-0000-4000-8000-000000000001";
    const std::string scene = "cbadc0de-0000-4000-8000-000000000001";
    const std::string door = "0badc0de-0000-4000-8000-000000000001";
    SaveData record = test::newGameSave();
    record.relays.put(test::uuidOf(lamp), SignalDeviceState::lit);
    record.delayDevices.put(test::uuidOf(delay), DelayDeviceState::on);
    record.cameraAreas.put(test::uuidOf(area), CameraAreaState::disabled);
    record.levels.put(test::uuidOf(lamp), SignalKind::press);
    record.running.put(test::uuidOf(delay),
                       RunningDevice{.edge = RunningDevice::Edge{.kind = SignalKind::on, .step = 3},
                                     .timerStep = 300,
                                     .queue = {{.step = 5, .kind = SignalKind::press},
                                               {.step = 24, .kind = SignalKind::off}},
                                     .standing = {}});
    // The lamp's entry keeps just its timer, and a step of 0 is written as the single byte 0x00.
    record.running.put(test::uuidOf(lamp), test::runningTimer(0));
    record.collectedScenes.push_back(test::uuidOf(scene));
    record.olderReadings.put(test::uuidOf(door), standingVersion);

    test::FileBytes expected = test::completeFile();
    expected.maps[test::relays] = map({text(lamp), text("lit")});
    expected.maps[test::delayDevices] = map({text(delay), text("on")});
    expected.maps[test::cameraAreas] = map({text(area), text("disabled")});
    expected.maps[test::levels] = map({text(lamp), text("press")});
    // Only the keys that apply, in the order edge, timer, queue; every step
    // in its shortest head.
    expected.maps[test::running] =
        map({text(delay),
             map({text("edge"), Bytes{0x82} + text("on") + Bytes{0x03}, text("timer"),
                  Bytes{0x19, 0x01, 0x2C}, text("queue"),
                  Bytes{0x82, 0x82, 0x05} + text("press") + Bytes{0x82, 0x18, 0x18} + text("off")}),
             text(lamp), map({text("timer"), {0x00}})});
    expected.maps[test::collectedScenes] = Bytes{0x81} + text(scene);
    expected.maps[test::olderReadings] = map({text(door), {0x01}});
    // The edge is [kind, step] while each queued signal is [step, kind]. The timer 300 needs a
    // 16-bit head, 0x19 0x01 0x2C, and the step 24 is no longer below 24, so it takes 0x18 0x18.
    EXPECT_EQ(encodeSaveData(record), expected.bytes());
}

TEST(SaveFileFormatTest, WritesSlotsDoublesAndDeviceKeysInTheirFixedForms) {
    SaveData record = test::newGameSave();
    record.inventory.resources[0] = {.amount = 0, .max = 999};
    record.quests.put(
        QuestKey::gatherGems,
        QuestState{.progress = {.currentStepState = {.step = 0, .startedAt = 12.5}, .currentStepIndex = 0},
                   .isAccepted = true,
                   .isCompleted = false});
    record.doors.put(test::uuidOf("0BADC0DE-0000-4000-8000-0000000000FF"), DoorState::open);
    const Bytes file = encodeSaveData(record);

    // 999 exceeds 0xFF, so max takes the 16-bit head 0x19 0x03 0xE7, while amount 0 fits in the
    // head byte.
    EXPECT_TRUE(
        contains(file, Bytes{0xA2} + text("amount") + Bytes{0x00} + text("max") + Bytes{0x19, 0x03, 0xE7}));
    // 0xFB starts a double, and the next eight bytes are 12.5's bits in big-endian order.
    EXPECT_TRUE(contains(file, text("startedAt") + Bytes{0xFB, 0x40, 0x29, 0, 0, 0, 0, 0, 0}));
    // The door map of one entry, keyed by the text in lower case with its
    // head 0x78 0x24, then seven empty device maps and the empty items of version 3.
    const Bytes end = Bytes{0xA1} + text("0badc0de-0000-4000-8000-0000000000ff") + text("open") +
                      Bytes(7 + 5, 0xA0) + Bytes{0x80, 0xA0};
    // The id text is 36 bytes, at least 24, so its length takes the extra byte after 0x78. The
    // seven plus five empty maps are the rest of the older device maps and the first five maps of
    // version 3.
    EXPECT_TRUE(std::equal(end.begin(), end.begin() + 3, Bytes{0xA1, 0x78, 0x24}.begin()));
    EXPECT_TRUE(std::equal(end.begin(), end.end(), file.end() - long(end.size())));
}

// A quest entry's fields, and those of its progress, in their fixed order:
// a file written in another order is one the format's readers cannot match.
TEST(SaveFileFormatTest, AQuestEntryWritesItsFieldsInTheirFixedOrder) {
    SaveData record = test::newGameSave();
    record.quests.put(
        QuestKey::gatherGems,
        QuestState{.progress = {.currentStepState = {.step = 1, .startedAt = 12.5}, .currentStepIndex = 1},
                   .isAccepted = true,
                   .isCompleted = false});
    const Bytes entry = text("gatherGems") + Bytes{0xA3} + text("isAccepted") + Bytes{0xF5} +
                        text("isCompleted") + Bytes{0xF4} + text("progress") + Bytes{0xA2} +
                        text("currentStepState") + Bytes{0xA2} + text("step") + Bytes{0x01} +
                        text("startedAt") + Bytes{0xFB, 0x40, 0x29, 0, 0, 0, 0, 0, 0} +
                        text("currentStepIndex") + Bytes{0x01};
    // The leading 0xA1 shows the quest map holds exactly this one entry. Its keys run isAccepted,
    // isCompleted, progress, and inside progress come currentStepState then currentStepIndex.
    EXPECT_TRUE(contains(encodeSaveData(record), Bytes{0xA1} + entry));
}

// The older record in its thirteen items, and the one of version 3 with
// every field it adds.
TEST(SaveFileFormatTest, ARichRecordSurvivesEncodingAndDecodingWithItsOrder) {
    // The rich record's quests were put out of enumeration order, and a removal moved door ...003
    // to the front. The two front checks show decoding keeps file order rather than sorting.
    for (const SaveData& record : {test::richSave(), test::completeSave()}) {
        const Bytes file = encodeSaveData(record);
        const Result<SaveData> decoded = decodeSaveData(file);
        ASSERT_TRUE(decoded.has_value()) << errorName(decoded.error());
        EXPECT_EQ(*decoded, record) << record.version;
        EXPECT_EQ(decoded->quests.entries().front().first, QuestKey::defeatForestBoss);
        EXPECT_EQ(decoded->doors.entries().front().first,
                  test::uuidOf("0badc0de-0000-4000-8000-000000000003"));
        // Encoding the decoded record must give the original bytes, so nothing is normalised away
        // on reading.
        EXPECT_EQ(encodeSaveData(*decoded), file);
    }
}

TEST(SaveFileFormatTest, WritesOnlyTheLowTenBitsOfASlot) {
    SaveData record = test::newGameSave();
    record.inventory.questItems[0] = {.amount = 1024 + 5, .max = 0xFFFF};
    const Result<SaveData> decoded = decodeSaveData(encodeSaveData(record));
    ASSERT_TRUE(decoded.has_value());
    // Only the low ten bits survive: 1029 is 1024 + 5 and comes back as 5, while 0xFFFF comes back
    // as 1023.
    EXPECT_EQ(decoded->inventory.questItems[0], (ItemSlot{.amount = 5, .max = 1023}));
}

TEST(SaveFileFormatDeathTest, AnOptionKeyOutsideTheEnumerationIsABrokenContract) {
    MemorySink sink;
    CborWriter writer(sink);
    // The writer is expected to end the process with exit code 3 and this panic text instead of
    // writing anything for the key.
    EXPECT_EXIT(writeDialogueOptionKey(writer, DialogueOptionKey(18)), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
