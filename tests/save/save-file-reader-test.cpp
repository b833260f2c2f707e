/*
 * Checks decodeSaveData against hand-built CBOR bytes. The helpers start from a valid file or
 * player built by the test support and replace one item or field, so each case differs from a good
 * file in one place. A table of malformed files pins each one to its Error and its exact log line.
 * Other tests check four more things: the decoder accepts encodings the writer never emits, it
 * refuses every truncation, it meets each single hostile byte with an error or a record that
 * re-encodes to itself, and it answers huge announced counts with TooShort.
 */
#include "rich-save.hpp"
#include "save-bytes.hpp"
#include "save/save-file-reader.hpp"
#include "support/captured-log.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <unordered_set>

namespace zvz {
namespace {

using test::Bytes;
using test::FileBytes;
using test::head;
using test::map;
using test::PlayerBytes;
using test::questValue;
using test::slot;
using test::text;
using test::operator+;

// A well-formed lower-case Uuid used as the key wherever a map must be keyed by a device id; the
// tests below that cut it or write it in capitals are judged against this spelling.
const std::string doorId = "0badc0de-0000-4000-8000-000000000001";

// A file of the version that has `item`, with `bytes` for it.
FileBytes withMap(test::FileMap item, Bytes bytes) {
    // Items at or after relays start from completeFile, whose version carries them, while earlier
    // items fit the default FileBytes; every other item keeps the bytes the chosen base already
    // holds.
    FileBytes file = item >= test::relays ? test::completeFile() : FileBytes{};
    // Only this one item is replaced, so a failure can be traced to `bytes` alone.
    file.maps[item] = std::move(bytes);
    return file;
}

// A file with one running device, `record` its value.
FileBytes withRunning(Bytes record) {
    // The running map gets exactly one entry, keyed by doorId, so every running case tests only
    // the record's own shape.
    return withMap(test::running, map({text(doorId), std::move(record)}));
}

// Every item other than the player keeps its default valid bytes.
FileBytes withPlayer(const PlayerBytes& player) {
    FileBytes file;
    file.player = player.bytes();
    return file;
}

// Starting from a default PlayerBytes and letting `change` touch one field means each player case
// is a valid player with a single fault.
template <class Change> FileBytes withPlayerChange(Change&& change) {
    PlayerBytes player;
    change(player);
    return withPlayer(player);
}

// Each case must fail with exactly its Error, and log exactly its text, where an empty string
// means that nothing may be logged at all.
TEST(SaveFileReaderTest, RefusesEachMalformedFileWithItsErrorAndLine) {
    struct Case {
        std::string name;
        Bytes bytes;
        Error error;
        std::string log;
    };
    // The default file's bytes serve as the source of the truncation case: dropping its last byte
    // must give TooShort.
    const Bytes valid = FileBytes{}.bytes();
    // Every refused running-device record shares this one line, whichever part of the record was
    // wrong.
    const std::string runningLine = "error: Could not extract value of type save.RunningDevice\n";
    // CBOR heads used below: 0x20 is the negative integer -1, 0x80 and 0xA0 are an empty array and
    // an empty map, 0x81 and 0xA1 hold one element, 0xF4, 0xF5 and 0xF6 are false, true and null,
    // 0xF9 starts a half-precision float, 0xBF opens an indefinite map and 0xFF ends it.
    const Case cases[] = {
        {"empty file", {}, Error::TooShort, ""},
        {"version only", {0x01}, Error::TooShort, ""},
        {"cut after item 12", Bytes(valid.begin(), valid.end() - 1), Error::TooShort, ""},
        {"negative version", {0x20}, Error::IntegerTooSmall, ""},
        {"map as version", {0xA0}, Error::InvalidVersion, ""},
        {"reserved version head", {0x1C}, Error::InvalidPIntType, ""},
        {"player as array", FileBytes{.player = {0x80}}.bytes(), Error::InvalidMapType, ""},
        {"player null", FileBytes{.player = {0xF6}}.bytes(), Error::InvalidPrimitives, ""},
        {"player of three entries",
         FileBytes{.player = map(
                       {text("maxHealth"), {0x03}, text("upgrades"), {0xF6}, text("progression"), {0xF6}})}
             .bytes(),
         Error::InvalidPrimitives, ""},
        {"maxHealth in lower case",
         FileBytes{.player =
                       [] {
                           // A valid default player, of which only one letter is then altered.
                           Bytes bytes = PlayerBytes{}.bytes();
                           // Index 0 is the player map's head and index 1 the first key's text
                           // head, so 2 + 3 is the fourth letter of "maxHealth", which this
                           // changes to "maxhealth".
                           bytes[2 + 3] = 'h';
                           return bytes;
                       }()}
             .bytes(),
         Error::InvalidPrimitives, ""},
        {"maxHealth of 2^32",
         withPlayerChange([](PlayerBytes& p) { p.maxHealth = head(0, 0x100000000); }).bytes(),
         Error::IntegerTooLarge, ""},
        {"maxHealth of 0", withPlayerChange([](PlayerBytes& p) { p.maxHealth = {0x00}; }).bytes(),
         Error::InvalidPrimitives, ""},
        {"amount of 1024", withPlayerChange([](PlayerBytes& p) {
                               // An array of one slot whose amount of 1024 is refused, with the
                               // same InvalidPrimitives as the other player faults.
                               p.usables = map({text("map"), Bytes{0x81} + slot(1024, 3)});
                           }).bytes(),
         Error::InvalidPrimitives, ""},
        {"slot cut short", withPlayerChange([](PlayerBytes& p) {
                               // The single slot announces a two-entry map but holds no entries,
                               // which is reported as InvalidPrimitives rather than TooShort,
                               // since bytes of the player follow.
                               p.usables = map({text("map"), Bytes{0x81, 0xA2}});
                           }).bytes(),
         Error::InvalidPrimitives, ""},
        {"slot with max twice and no amount",
         withPlayerChange([](PlayerBytes& p) {
             // A repeated field does not count as a second field: the slot is refused because it
             // lacks its amount, without a DuplicateField error.
             p.usables = map({text("map"), Bytes{0x81} + map({text("max"), {0x01}, text("max"), {0x02}})});
         }).bytes(),
         Error::InvalidPrimitives, ""},
        {"slots not an array", withPlayerChange([](PlayerBytes& p) {
                                   // A slots value that is an integer rather than an array fails
                                   // on the type check before any slot is read.
                                   p.resources = map({text("map"), {0x01}});
                               }).bytes(),
         Error::InvalidArrayType, ""},
        {"one ingredient slot", withPlayerChange([](PlayerBytes& p) {
                                    // A one-slot array passes for usables in the cases above, but
                                    // for ingredients a single slot is refused.
                                    p.ingredients = map({text("map"), Bytes{0x81} + slot(0, 9)});
                                }).bytes(),
         Error::InvalidPrimitives, ""},
        {"boolean as the integer 1", withPlayerChange([](PlayerBytes& p) {
                                         // Booleans must be the CBOR true or false heads; the
                                         // integer 1 is not taken as true.
                                         p.progression = map({text("defeatedForestBoss"), {0x01}});
                                     }).bytes(),
         Error::InvalidPrimitives, ""},
        {"unknown usable item",
         withPlayerChange([](PlayerBytes& p) { p.selectedUsableItem = text("HealthPotion"); }).bytes(),
         Error::InvalidPrimitives, ""},
        {"indefinite quest map", withMap(test::quests, {0xBF, 0xFF}).bytes(), Error::InvalidPIntType, ""},
        {"quests as array", withMap(test::quests, {0x80}).bytes(), Error::InvalidMapType, ""},
        {"quest key in capitals",
         withMap(test::quests, map({text("GatherGems"), questValue({0x00}, {0xF9, 0x3C, 0x00}, {0x00})}))
             .bytes(),
         Error::InvalidKey, ""},
        {"quest key not a string", withMap(test::quests, map({{0x00}, {0xF6}})).bytes(), Error::InvalidKey,
         ""},
        {"quest value not a map", withMap(test::quests, map({text("gatherGems"), {0x80}})).bytes(),
         Error::InvalidMapType, ""},
        {"quest value null", withMap(test::quests, map({text("gatherGems"), {0xF6}})).bytes(),
         Error::InvalidValue, "error: Could not extract value of type quests.QuestState\n"},
        {"quest startedAt as an integer",
         withMap(test::quests, map({text("gatherGems"), questValue({0x00}, {0x01}, {0x00})})).bytes(),
         Error::InvalidFloatType, ""},
        {"quest step past the quest's steps",
         withMap(test::quests, map({text("wait10Seconds"), questValue({0x02}, {0xF9, 0x3C, 0x00}, {0x01})}))
             .bytes(),
         Error::InvalidValue, "error: Could not extract value of type quests.QuestState\n"},
        {"quest step index past the quest's steps",
         withMap(test::quests, map({text("wait10Seconds"), questValue({0x01}, {0xF9, 0x3C, 0x00}, {0x02})}))
             .bytes(),
         Error::InvalidValue, "error: Could not extract value of type quests.QuestState\n"},
        {"quest value with isAccepted twice and no isCompleted",
         withMap(test::quests, map({text("gatherGems"),
                                    map({text("isAccepted"),
                                         {0xF5},
                                         text("isAccepted"),
                                         {0xF5},
                                         text("progress"),
                                         map({text("currentStepState"),
                                              map({text("step"), {0x00}, text("startedAt"), {0xF9, 0, 0}}),
                                              text("currentStepIndex"),
                                              {0x00}})})}))
             .bytes(),
         Error::InvalidValue, "error: Could not extract value of type quests.QuestState\n"},
        {"option shown as the integer 1",
         withMap(test::dialogueOptions, map({text("elder_start"), map({text("isShown"), {0x01}})})).bytes(),
         Error::InvalidValue, "error: Could not extract value of type dialogues.DialogueOptionState\n"},
        {"option twice",
         withMap(test::dialogueOptions, map({text("elder_start"), map({text("isShown"), {0xF5}}),
                                             text("elder_start"), map({text("isShown"), {0xF4}})}))
             .bytes(),
         Error::DuplicateField, "error: Save file holds dialogue option elder_start twice\n"},
        {"character twice",
         withMap(test::npcs, map({text("elder"), text("elder_start"), text("elder"), text("elder_start")}))
             .bytes(),
         Error::DuplicateField, "error: Save file holds character elder twice\n"},
        {"character start option not a string", withMap(test::npcs, map({text("elder"), {0x01}})).bytes(),
         Error::InvalidValue, "error: Could not extract value of type dialogues.DialogueOptionKey\n"},
        {"door state with a capital", withMap(test::doors, map({text(doorId), text("Open")})).bytes(),
         Error::InvalidValue, "error: Could not extract value of type devices.door.DoorState\n"},
        {"door key not a Uuid", withMap(test::doors, map({text("0badc0de"), text("open")})).bytes(),
         Error::InvalidKey, ""},
        {"activator state of another kind",
         withMap(test::enterAreaActivators, map({text(doorId), text("open")})).bytes(), Error::InvalidValue,
         "error: Could not extract value of type devices.enter-area-activator.EnterAreaActivatorState\n"},
        {"relay state of a door", withMap(test::relays, map({text(doorId), text("open")})).bytes(),
         Error::InvalidValue, "error: Could not extract value of type devices.signal.SignalDeviceState\n"},
        {"level in capitals", withMap(test::levels, map({text(doorId), text("Press")})).bytes(),
         Error::InvalidValue, "error: Could not extract value of type device.SignalKind\n"},
        {"running key not a Uuid", withMap(test::running, map({text("lamp"), Bytes{0xA0}})).bytes(),
         Error::InvalidKey, ""},
        {"running record null", withRunning({0xF6}).bytes(), Error::InvalidValue, runningLine},
        {"running record an array", withRunning({0x80}).bytes(), Error::InvalidMapType, ""},
        {"running record of an unknown key", withRunning(map({text("timers"), {0x01}})).bytes(),
         Error::InvalidValue, runningLine},
        {"running timer twice", withRunning(map({text("timer"), {0x01}, text("timer"), {0x02}})).bytes(),
         Error::InvalidValue, runningLine},
        {"running record of four keys",
         withRunning(map({text("timer"),
                          {0x01},
                          text("edge"),
                          Bytes{0x82} + text("on") + Bytes{0x01},
                          text("queue"),
                          Bytes{0x81, 0x82, 0x01} + text("on"),
                          text("timer"),
                          {0x02}}))
             .bytes(),
         Error::InvalidValue, runningLine},
        {"running edge of three elements",
         withRunning(map({text("edge"), Bytes{0x83} + text("on") + Bytes{0x01, 0x01}})).bytes(),
         Error::InvalidValue, runningLine},
        {"running edge with its step first",
         withRunning(map({text("edge"), Bytes{0x82, 0x01} + text("on")})).bytes(), Error::InvalidValue,
         runningLine},
        {"running edge of no kind",
         withRunning(map({text("edge"), Bytes{0x82} + text("up") + Bytes{0x01}})).bytes(),
         Error::InvalidValue, runningLine},
        {"running edge step past any play",
         withRunning(
             map({text("edge"), Bytes{0x82} + text("on") + head(cborUnsigned, (uint64_t{1} << 40) + 1)}))
             .bytes(),
         Error::InvalidValue, runningLine},
        {"running timer as a float", withRunning(map({text("timer"), {0xF9, 0x3C, 0x00}})).bytes(),
         Error::InvalidValue, runningLine},
        {"running timer negative", withRunning(map({text("timer"), {0x20}})).bytes(), Error::IntegerTooSmall,
         ""},
        {"running queue empty", withRunning(map({text("queue"), {0x80}})).bytes(), Error::InvalidValue,
         runningLine},
        {"running queue null", withRunning(map({text("queue"), {0xF6}})).bytes(), Error::InvalidValue,
         runningLine},
        {"running queue not an array", withRunning(map({text("queue"), {0x01}})).bytes(),
         Error::InvalidArrayType, ""},
        {"running queued signal with its kind first",
         withRunning(map({text("queue"), Bytes{0x81, 0x82} + text("on") + Bytes{0x01}})).bytes(),
         Error::InvalidValue, runningLine},
        {"running queued step past any play",
         withRunning(map({text("queue"), Bytes{0x82, 0x82, 0x01} + text("on") + Bytes{0x82} +
                                             head(cborUnsigned, (uint64_t{1} << 40) + 1) + text("off")}))
             .bytes(),
         Error::InvalidValue, runningLine},
        {"collected scenes as a map", withMap(test::collectedScenes, {0xA0}).bytes(), Error::InvalidArrayType,
         ""},
        {"collected scene not a Uuid", withMap(test::collectedScenes, Bytes{0x81} + text("village")).bytes(),
         Error::InvalidValue, "error: Could not extract value of type save.CollectedScene\n"},
        {"collected scene not a string", withMap(test::collectedScenes, {0x81, 0x01}).bytes(),
         Error::InvalidValue, "error: Could not extract value of type save.CollectedScene\n"},
        {"older reading of version 0", withMap(test::olderReadings, map({text(doorId), {0x00}})).bytes(),
         Error::InvalidValue, "error: Could not extract value of type save.OlderReading\n"},
        {"older reading as a text", withMap(test::olderReadings, map({text(doorId), text("1")})).bytes(),
         Error::InvalidValue, "error: Could not extract value of type save.OlderReading\n"},
        {"older reading negative", withMap(test::olderReadings, map({text(doorId), {0x20}})).bytes(),
         Error::IntegerTooSmall, ""},
    };
    // Each case decodes inside capturedLog, so the log it is compared with holds only what that
    // one decode printed.
    for (const Case& c : cases) {
        Result<SaveData> decoded;
        const std::string log = test::capturedLog([&] { decoded = decodeSaveData(c.bytes); });
        // ASSERT stops at the first case that decodes, because its error() cannot be read.
        ASSERT_FALSE(decoded.has_value()) << c.name;
        // The actual error's name is printed next to the case name, so a mismatch shows both
        // errors.
        EXPECT_EQ(decoded.error(), c.error) << c.name << ": " << errorName(decoded.error());
        EXPECT_EQ(log, c.log) << c.name;
    }
}

// Every form here is valid CBOR that encodeSaveData does not write, so this test pins the reader's
// leniency, not the round trip.
TEST(SaveFileReaderTest, AcceptsWhatTheWriterNeverProducesButTheFormatAllows) {
    // Null for empty items, wide heads, byte-string keys, fields in another
    // order, a half-precision start time and a device id in capitals.
    FileBytes file = test::completeFile();
    file.version = {0x18, 0x03};
    PlayerBytes player;
    // The value 5 in a four-byte head (0x1A), which must read the same as the one-byte form.
    player.maxHealth = {0x1A, 0x00, 0x00, 0x00, 0x05};
    // The player's keys come in a different order, and maxHealth is given as a byte string (0x49,
    // nine bytes) instead of a text string.
    file.player = map({text("progression"), player.progression, text("inventory"), player.inventory(),
                       Bytes{0x49} + Bytes{'m', 'a', 'x', 'H', 'e', 'a', 'l', 't', 'h'}, player.maxHealth,
                       text("upgrades"), player.upgrades});
    // Null stands for an empty item, so each map item starts as null before a few are refilled
    // below.
    for (Bytes& item : file.maps) {
        item = {0xF6};
    }
    file.maps[test::quests] = map({text("gatherGems"), questValue({0x00}, {0xF9, 0x3C, 0x00}, {0x00})});
    // The same Uuid form as doorId with its hex letters in capitals.
    const Bytes upper = text("0BADC0DE-0000-4000-8000-00000000000A");
    file.maps[test::doors] = map({upper, text("open"), text(doorId), text("closed")});
    // 2^40 is the largest step accepted; the running cases above refuse 2^40 + 1.
    const Bytes largestStep = head(cborUnsigned, uint64_t{1} << 40);
    // The record's keys come in the order queue, timer, edge, and the timer of 5 uses an
    // eight-byte head (0x1B).
    file.maps[test::running] = map({upper, map({text("queue"),
                                                Bytes{0x81, 0x82} + largestStep + text("off"),
                                                text("timer"),
                                                {0x1B, 0, 0, 0, 0, 0, 0, 0, 0x05},
                                                text("edge"),
                                                Bytes{0x82} + text("press") + largestStep})});

    const Result<SaveData> decoded = decodeSaveData(file.bytes());
    ASSERT_TRUE(decoded.has_value()) << errorName(decoded.error());
    EXPECT_EQ(decoded->version, completeVersion);
    EXPECT_EQ(decoded->maxHealth, 5u);
    EXPECT_EQ(decoded->quests.find(QuestKey::gatherGems)->progress.currentStepState.startedAt, 1.0);
    ASSERT_EQ(decoded->doors.size(), 2u);
    // The capital-letter key reads as the same Uuid as its lower-case spelling.
    EXPECT_EQ(decoded->doors.entries()[0].first, test::uuidOf("0badc0de-0000-4000-8000-00000000000a"));
    EXPECT_EQ(decoded->doors.entries()[0].second, DoorState::open);
    // The toggles item was left as null and decodes to an empty collection.
    EXPECT_TRUE(decoded->toggles.empty());
    // runningTimer(5) gives the expected timer; the edge and queue are then set to the same values
    // encoded above.
    RunningDevice running = test::runningTimer(5);
    running.edge = RunningDevice::Edge{.kind = SignalKind::press, .step = uint64_t{1} << 40};
    running.queue = {{.step = uint64_t{1} << 40, .kind = SignalKind::off}};
    EXPECT_EQ(decoded->running.entries(),
              (std::vector{std::pair{test::uuidOf("0badc0de-0000-4000-8000-00000000000a"), running}}));
    EXPECT_TRUE(decoded->collectedScenes.empty());
}

// Each encoded file is cut at every length from 0 to its size minus one, and each cut must fail.
TEST(SaveFileReaderTest, RefusesEveryProperPrefixOfAValidFile) {
    for (const SaveData& record : {test::richSave(), test::completeSave()}) {
        const Bytes file = encodeSaveData(record);
        for (size_t length = 0; length < file.size(); ++length) {
            // The span covers only the first `length` bytes, so the decoder never sees the rest of
            // the buffer.
            const Result<SaveData> decoded = decodeSaveData(std::span(file.data(), length));
            ASSERT_FALSE(decoded.has_value()) << length;
            // A cut inside the player can also surface as InvalidPrimitives, as the short-slot
            // case in the table does.
            EXPECT_TRUE(decoded.error() == Error::TooShort || decoded.error() == Error::InvalidPrimitives)
                << length << ": " << errorName(decoded.error());
        }
    }
}

// What a decoded record must hold whatever the bytes were.
void expectPlayable(const SaveData& record) {
    // A maxHealth of 0 is refused in the table, so no decoded record may hold it.
    EXPECT_GT(record.maxHealth, 0u);
    for (const auto& [key, state] : record.quests) {
        // Quest states with a step or index past their quest's steps are refused, and 2 is the
        // bound checked for every quest here.
        EXPECT_LT(state.progress.currentStepState.step, 2u);
        EXPECT_LT(state.progress.currentStepIndex, 2u);
    }
    // This is the same 2^40 bound on steps that the decoder accepts in the test above.
    constexpr uint64_t largestStep = uint64_t{1} << 40;
    for (const auto& [id, device] : record.running) {
        // A missing edge or timer counts as step 0, which is always within the bound.
        EXPECT_LE(device.edge.value_or(RunningDevice::Edge{}).step, largestStep);
        EXPECT_LE(device.timerStep.value_or(0), largestStep);
        EXPECT_TRUE(
            std::ranges::all_of(device.queue, [](const auto& queued) { return queued.step <= largestStep; }));
    }
    for (const auto& [id, version] : record.olderReadings) {
        // Version 0 and negative readings are refused in the table; any reading that decodes must
        // be one of these two known versions.
        EXPECT_TRUE(version == standingVersion || version == quietVersion) << version;
    }
    // The set drops duplicates, so equal sizes mean no scene is listed twice.
    const std::unordered_set<Uuid> scenes(record.collectedScenes.begin(), record.collectedScenes.end());
    EXPECT_EQ(scenes.size(), record.collectedScenes.size());
    // value() throws if the re-encoded record fails to decode, so a record the writer cannot
    // round-trip fails the test.
    EXPECT_EQ(decodeSaveData(encodeSaveData(record)).value(), record);
}

TEST(SaveFileReaderTest, AnyByteSetToAHostileValueGivesAnErrorOrAPlayableRecord) {
    // CBOR heads that change meaning: 0 and 23 (the largest inline integer), one- and eight-byte
    // extensions (0x18, 0x1B), eight-byte lengths for byte string, text, array and map (0x5B,
    // 0x7B, 0x9B, 0xBB), an indefinite map, null, a half float and break.
    const uint8_t hostile[] = {0x00, 0x17, 0x18, 0x1B, 0x5B, 0x7B, 0x9B, 0xBB, 0xBF, 0xF6, 0xF9, 0xFF};
    // Most changed files fail and log a line, so stderr is captured here and discarded at the end
    // to keep the output readable.
    testing::internal::CaptureStderr();
    for (const SaveData& record : {test::richSave(), test::completeSave()}) {
        const Bytes file = encodeSaveData(record);
        for (size_t position = 0; position < file.size(); ++position) {
            for (const uint8_t value : hostile) {
                // Each copy differs from the valid file in exactly one byte.
                Bytes changed = file;
                changed[position] = value;
                const Result<SaveData> decoded = decodeSaveData(changed);
                // An error is an acceptable result; only a record that decodes must then pass the
                // playable checks.
                if (decoded) {
                    expectPlayable(*decoded);
                }
            }
        }
    }
    testing::internal::GetCapturedStderr();
}

TEST(SaveFileReaderTest, HostileCountsAndLengthsEndInTooShort) {
    // Map heads announcing far more entries than the input holds: the largest eight-byte count,
    // 2^32 in an eight-byte head, and a large four-byte count.
    const Bytes counts[] = {
        {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xBB, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
        {0xBA, 0x3B, 0x9A, 0xCA, 0x00},
    };
    // Each map item announcing a huge count, with the input ending after
    // one good entry: nothing is reserved beyond what the bytes can hold.
    // The collected scenes announce it as an array.
    const FileBytes valid = test::completeFile();
    for (size_t item = 0; item < valid.maps.size(); ++item) {
        for (Bytes count : counts) {
            if (item == test::collectedScenes) {
                // Subtracting 0x20 turns a map head (major type 5) into an array head (major type
                // 4) with the same length bytes, since collected scenes are an array.
                count[0] = uint8_t(count[0] - 0x20);
            }
            EXPECT_EQ(decodeSaveData(valid.before(item) + count).error(), Error::TooShort) << item;
        }
    }
    // A running device's queue too, the input ending after one signal.
    for (Bytes count : counts) {
        // The queue is an array, so the count becomes an array head in the same way.
        count[0] = uint8_t(count[0] - 0x20);
        // A one-entry running map keyed by doorId, holding a record with only a queue, whose huge
        // count is followed by a single signal of step 1 and kind "on" before the input ends.
        const Bytes queue =
            Bytes{0xA1} + text(doorId) + Bytes{0xA1} + text("queue") + count + Bytes{0x82, 0x01} + text("on");
        EXPECT_EQ(decodeSaveData(valid.before(test::running) + queue).error(), Error::TooShort);
    }
    for (const Bytes& count : counts) {
        FileBytes file;
        // Here the huge count is the activators map's own head, followed by a single entry.
        file.maps[test::enterAreaActivators] = count + text(doorId) + text("activated");
        EXPECT_EQ(decodeSaveData(file.bytes()).error(), Error::TooShort);
    }
    // A one-entry map whose key announces a text string of the largest eight-byte length, while
    // only one byte follows it.
    const Bytes hugeKey = Bytes{0xA1, 0x7B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF} + text("x");
    EXPECT_EQ(decodeSaveData(withMap(test::doors, hugeKey).bytes()).error(), Error::TooShort);
    // The same huge count inside the player is reported as InvalidPrimitives, like the other
    // player faults, and not as TooShort.
    const Bytes hugeSlots = map({text("map"), Bytes{0x9B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
    EXPECT_EQ(
        decodeSaveData(withPlayerChange([&](PlayerBytes& p) { p.usables = hugeSlots; }).bytes()).error(),
        Error::InvalidPrimitives);
}

// Only the hex digits of a Uuid key are read in either case; the capital-Uuid door and running
// keys in the leniency test show that side.
TEST(SaveFileReaderTest, KeysAreCaseSensitiveExceptForUuidDigits) {
    const Result<SaveData> decoded =
        decodeSaveData(withMap(test::npcs, map({text("wizard"), text("wizard_buy_doubleJump")})).bytes());
    ASSERT_TRUE(decoded.has_value());
    // The lower-case character key and option name are read into their enum values.
    EXPECT_EQ(*decoded->npcStartOptions.find(NpcKind::wizard), DialogueOptionKey::wizard_buy_doubleJump);
    // The same character name with a capital letter is not a known key.
    EXPECT_EQ(decodeSaveData(withMap(test::npcs, map({text("Wizard"), text("wizard_introduction")})).bytes())
                  .error(),
              Error::InvalidKey);
}

} // namespace
} // namespace zvz
