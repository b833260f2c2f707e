#include "rich-save.hpp"
#include "save-bytes.hpp"
#include "save/save-file-reader.hpp"
#include "save/save-file-writer.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace zvz {
namespace {

using test::Bytes;
using test::text;
using test::operator+;

bool startsWith(const Bytes& bytes, const Bytes& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool contains(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST(SaveFileFormatTest, ANewGameIsWrittenByteForByteAsTheFormatLaysItOut) {
    const Bytes file = encodeSaveData(test::newGameSave());
    // Version 2: the devices recorded as they stand once quiet.
    const Bytes start = Bytes{0x02, 0xA4} + text("maxHealth") + Bytes{0x03} + text("inventory") +
                        Bytes{0xA5} + text("resources") + Bytes{0xA1} + text("map") + Bytes{0x81, 0xA2} +
                        text("amount");
    EXPECT_TRUE(startsWith(file, start));
    EXPECT_EQ(file, test::FileBytes{.version = {0x02}}.bytes());
    // No usable item selected, then the empty quest, option, character and eight device maps.
    EXPECT_TRUE(contains(file, text("selectedUsableItem") + Bytes{0xF6}));
    EXPECT_TRUE(std::all_of(file.end() - 11, file.end(), [](uint8_t byte) { return byte == 0xA0; }));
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

    EXPECT_TRUE(
        contains(file, Bytes{0xA2} + text("amount") + Bytes{0x00} + text("max") + Bytes{0x19, 0x03, 0xE7}));
    EXPECT_TRUE(contains(file, text("startedAt") + Bytes{0xFB, 0x40, 0x29, 0, 0, 0, 0, 0, 0}));
    // The door map of one entry, keyed by the text with its head 0x78 0x24, then seven empty maps.
    const Bytes end = Bytes{0xA1, 0x78, 0x24} + Bytes(36, 0) + text("open") + Bytes(7, 0xA0);
    const Bytes id = text("0badc0de-0000-4000-8000-0000000000ff");
    EXPECT_TRUE(std::equal(id.begin(), id.end(), file.end() - long(end.size()) + 1));
    EXPECT_TRUE(std::equal(end.begin(), end.begin() + 3, file.end() - long(end.size())));
    EXPECT_TRUE(std::equal(end.end() - 12, end.end(), file.end() - 12));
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
    EXPECT_TRUE(contains(encodeSaveData(record), Bytes{0xA1} + entry));
}

TEST(SaveFileFormatTest, ARichRecordSurvivesEncodingAndDecodingWithItsOrder) {
    const SaveData record = test::richSave();
    const Bytes file = encodeSaveData(record);
    const Result<SaveData> decoded = decodeSaveData(file);
    ASSERT_TRUE(decoded.has_value()) << errorName(decoded.error());
    EXPECT_EQ(*decoded, record);
    EXPECT_EQ(decoded->quests.entries().front().first, QuestKey::defeatForestBoss);
    EXPECT_EQ(decoded->doors.entries().front().first, test::uuidOf("0badc0de-0000-4000-8000-000000000003"));
    EXPECT_EQ(encodeSaveData(*decoded), file);
}

TEST(SaveFileFormatTest, WritesOnlyTheLowTenBitsOfASlot) {
    SaveData record = test::newGameSave();
    record.inventory.questItems[0] = {.amount = 1024 + 5, .max = 0xFFFF};
    const Result<SaveData> decoded = decodeSaveData(encodeSaveData(record));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->inventory.questItems[0], (ItemSlot{.amount = 5, .max = 1023}));
}

TEST(SaveFileFormatDeathTest, AnOptionKeyOutsideTheEnumerationIsABrokenContract) {
    MemorySink sink;
    CborWriter writer(sink);
    EXPECT_EXIT(writeDialogueOptionKey(writer, DialogueOptionKey(18)), testing::ExitedWithCode(3),
                "panic: reached unreachable code");
}

} // namespace
} // namespace zvz
