// An independent check of the encoding: libcbor, a general CBOR library,
// decodes every file the writer produces as a sequence of well-formed items,
// thirteen or, from version 3, twenty, with integers in their shortest
// width, and encodes each item back to exactly the writer's bytes (it writes
// every head shortest).
#include "rich-save.hpp"
#include "save/save-file-writer.hpp"

#include <cbor.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zvz {
namespace {

// Gives unique_ptr libcbor's way to drop a decoded item. cbor_decref takes the pointer's address,
// so a local copy is passed.
struct ItemRelease {
    void operator()(cbor_item_t* item) const { cbor_decref(&item); }
};
using Item = std::unique_ptr<cbor_item_t, ItemRelease>;

// Picks the head width libcbor reports for a value written shortest. For example, 300 is above
// 0xFF but within 0xFFFF, giving CBOR_INT_16, and 1 << 40 gives CBOR_INT_64.
cbor_int_width shortestWidth(uint64_t value) {
    if (value <= 0xFF) {
        return CBOR_INT_8;
    }
    if (value <= 0xFFFF) {
        return CBOR_INT_16;
    }
    return value <= 0xFFFFFFFF ? CBOR_INT_32 : CBOR_INT_64;
}

// Definite lengths, shortest integers (an argument below 24 counts as 8 bits
// in libcbor), doubles only.
void expectCanonical(cbor_item_t* item) {
    // Only the types the save format uses pass. Negative integers, tags and byte strings all fail.
    switch (cbor_typeof(item)) {
    case CBOR_TYPE_UINT:
        // The width is the one read from the head, so 5 written with a 16-bit head would fail here
        // even though its value is right.
        EXPECT_EQ(cbor_int_get_width(item), shortestWidth(cbor_get_int(item)));
        break;
    case CBOR_TYPE_BYTESTRING:
        ADD_FAILURE() << "the writer writes texts only";
        break;
    case CBOR_TYPE_STRING:
        EXPECT_TRUE(cbor_string_is_definite(item));
        break;
    case CBOR_TYPE_ARRAY:
        EXPECT_TRUE(cbor_array_is_definite(item));
        for (size_t i = 0; i < cbor_array_size(item); ++i) {
            expectCanonical(cbor_array_handle(item)[i]);
        }
        break;
    case CBOR_TYPE_MAP:
        EXPECT_TRUE(cbor_map_is_definite(item));
        for (size_t i = 0; i < cbor_map_size(item); ++i) {
            // Every map key must be text, at every depth, including the player map's nested maps.
            EXPECT_TRUE(cbor_isa_string(cbor_map_handle(item)[i].key));
            expectCanonical(cbor_map_handle(item)[i].key);
            expectCanonical(cbor_map_handle(item)[i].value);
        }
        break;
    case CBOR_TYPE_FLOAT_CTRL:
        // Control items such as true, false and null have no width. Any real number must be a
        // 64-bit double, so 12.5 written as a half would fail.
        if (!cbor_float_ctrl_is_ctrl(item)) {
            EXPECT_EQ(cbor_float_get_width(item), CBOR_FLOAT_64);
        }
        break;
    default:
        ADD_FAILURE() << "an item outside the save file's subset";
    }
}

// cbor_load decodes one item at `offset` and reports how many bytes it used. The loop advances by
// that count until the file is used up. Each item is also encoded again by libcbor and compared
// with its slice of the file.
std::vector<Item> decodeSequence(const std::vector<uint8_t>& file) {
    std::vector<Item> items;
    size_t offset = 0;
    while (offset < file.size()) {
        cbor_load_result result{};
        Item item(cbor_load(file.data() + offset, file.size() - offset, &result));
        EXPECT_EQ(result.error.code, CBOR_ERR_NONE) << "at byte " << offset + result.error.position;
        // On a decoding error cbor_load gives no item and reads nothing. Stopping here avoids
        // looping forever at the same offset, and the item count checked by the caller then comes
        // out short.
        if (!item) {
            break;
        }
        unsigned char* reencoded = nullptr;
        size_t capacity = 0;
        // The buffer is allocated by libcbor with malloc, hence the free below. A failed
        // serialisation returns 0, and the empty vector then fails the comparison.
        const size_t length = cbor_serialize_alloc(item.get(), &reencoded, &capacity);
        EXPECT_EQ(
            std::vector<uint8_t>(reencoded, reencoded + length),
            std::vector<uint8_t>(file.begin() + long(offset), file.begin() + long(offset + result.read)))
            << "item " << items.size() + 1;
        free(reencoded);
        // The offset is advanced from result before the item is moved into the vector.
        offset += result.read;
        items.push_back(std::move(item));
    }
    return items;
}

// libcbor's string data has no terminating zero, so its length is passed explicitly. This only
// holds for definite strings, which expectCanonical requires.
std::string textOf(cbor_item_t* item) {
    return std::string(reinterpret_cast<const char*>(cbor_string_handle(item)), cbor_string_length(item));
}

// Indexes the DeviceStateNames table by the kind's numeric value.
std::string_view kindName(SignalKind kind) {
    return DeviceStateNames<SignalKind>::values[size_t(kind)];
}

// Item 18's value for one device: the keys that apply, in their order.
void expectRunningDevice(cbor_item_t* item, const RunningDevice& device) {
    // ASSERT returns from this function only. The caller carries on with the next device.
    ASSERT_TRUE(cbor_isa_map(item));
    std::vector<std::string> keys;
    for (size_t i = 0; i < cbor_map_size(item); ++i) {
        keys.push_back(textOf(cbor_map_handle(item)[i].key));
    }
    std::vector<std::string> expected;
    // `next` walks the map's values in step with the keys expected so far, so each value is read
    // where its key should sit. The key list compared at the end then shows any missing, extra or
    // reordered key. In completeSave, the delay device gives edge, timer, queue, runningTimer(0)
    // gives only timer, and RunningDevice{} gives an empty map.
    size_t next = 0;
    if (device.edge) {
        expected.push_back("edge");
        cbor_item_t* edge = cbor_map_handle(item)[next++].value;
        ASSERT_TRUE(cbor_isa_array(edge) && cbor_array_size(edge) == 2);
        EXPECT_EQ(textOf(cbor_array_handle(edge)[0]), kindName(device.edge->kind));
        // The lamp's edge step, 1 << 40, exceeds 32 bits, so it must come back from a 64-bit head.
        EXPECT_EQ(cbor_get_int(cbor_array_handle(edge)[1]), device.edge->step);
    }
    if (device.timerStep) {
        expected.push_back("timer");
        EXPECT_EQ(cbor_get_int(cbor_map_handle(item)[next++].value), *device.timerStep);
    }
    if (!device.queue.empty()) {
        expected.push_back("queue");
        cbor_item_t* queue = cbor_map_handle(item)[next++].value;
        ASSERT_TRUE(cbor_isa_array(queue));
        ASSERT_EQ(cbor_array_size(queue), device.queue.size());
        for (size_t i = 0; i < device.queue.size(); ++i) {
            cbor_item_t* queued = cbor_array_handle(queue)[i];
            ASSERT_TRUE(cbor_isa_array(queued) && cbor_array_size(queued) == 2);
            EXPECT_EQ(cbor_get_int(cbor_array_handle(queued)[0]), device.queue[i].step);
            EXPECT_EQ(textOf(cbor_array_handle(queued)[1]), kindName(device.queue[i].kind));
        }
    }
    EXPECT_EQ(keys, expected);
}

// A map item keyed by device ids: `map`'s ids in its order, each value
// checked by `expectValue`.
template <class Value, class ExpectValue>
void expectDeviceMap(cbor_item_t* item, const OrderedMap<Uuid, Value>& map, ExpectValue expectValue) {
    ASSERT_TRUE(cbor_isa_map(item));
    // Sizes are asserted before any indexing, so a short map cannot be read past its end. Entries
    // are compared by position, so the file must keep the OrderedMap's insertion order.
    ASSERT_EQ(cbor_map_size(item), map.size());
    for (size_t i = 0; i < map.size(); ++i) {
        const auto& [id, value] = map.entries()[i];
        EXPECT_EQ(textOf(cbor_map_handle(item)[i].key), id.toString());
        expectValue(cbor_map_handle(item)[i].value, value);
    }
}

template <class State> void expectDeviceStates(cbor_item_t* item, const OrderedMap<Uuid, State>& map) {
    expectDeviceMap(item, map, [](cbor_item_t* value, State state) {
        // Each state's text comes from the same DeviceStateNames table, indexed by the enum's
        // value.
        EXPECT_EQ(textOf(value), DeviceStateNames<State>::values[size_t(state)]);
    });
}

// Items 14 to 20 of a version-3 file.
void expectCompleteItems(const std::vector<Item>& items, const SaveData& record) {
    // items[13] is the fourteenth item. The levels map holds SignalKind values, so its names come
    // from the same table as kindName.
    expectDeviceStates(items[13].get(), record.relays);
    expectDeviceStates(items[14].get(), record.delayDevices);
    expectDeviceStates(items[15].get(), record.cameraAreas);
    expectDeviceStates(items[16].get(), record.levels);
    expectDeviceMap(items[17].get(), record.running, expectRunningDevice);
    cbor_item_t* scenes = items[18].get();
    ASSERT_TRUE(cbor_isa_array(scenes));
    ASSERT_EQ(cbor_array_size(scenes), record.collectedScenes.size());
    for (size_t i = 0; i < record.collectedScenes.size(); ++i) {
        // Scenes are compared in the record's order. completeSave lists ...002 before ...001, so
        // the writer must not sort them.
        EXPECT_EQ(textOf(cbor_array_handle(scenes)[i]), record.collectedScenes[i].toString());
    }
    expectDeviceMap(items[19].get(), record.olderReadings,
                    [](cbor_item_t* value, uint64_t version) { EXPECT_EQ(cbor_get_int(value), version); });
}

TEST(LibcborCheckTest, DecodesEveryFileTheWriterProduces) {
    // These are the new game at the default version, the rich record at version 1, and the
    // complete record. SCOPED_TRACE tags every failure with the version.
    for (const SaveData& record : {test::newGameSave(), test::richSave(), test::completeSave()}) {
        SCOPED_TRACE(record.version);
        const std::vector<Item> items = decodeSequence(encodeSaveData(record));
        // The count is asserted before any indexing below. A new game, at version 3, must give
        // twenty items and the rich record thirteen.
        ASSERT_EQ(items.size(), record.version >= completeVersion ? 20u : 13u);
        for (const Item& item : items) {
            expectCanonical(item.get());
        }
        EXPECT_EQ(cbor_get_int(items[0].get()), record.version);

        cbor_item_t* player = items[1].get();
        ASSERT_TRUE(cbor_isa_map(player));
        // The four player keys must come in the writer's order. Only maxHealth's value is checked
        // here.
        ASSERT_EQ(cbor_map_size(player), 4u);
        const char* playerKeys[] = {"maxHealth", "inventory", "upgrades", "progression"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(textOf(cbor_map_handle(player)[i].key), playerKeys[i]);
        }
        EXPECT_EQ(cbor_get_int(cbor_map_handle(player)[0].value), record.maxHealth);

        // Items 3 to 5 are checked only for their entry counts: the quest, dialogue option and NPC
        // maps.
        const size_t counts[] = {record.quests.size(), record.dialogueOptions.size(),
                                 record.npcStartOptions.size()};
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(cbor_isa_map(items[2 + i].get()));
            EXPECT_EQ(cbor_map_size(items[2 + i].get()), counts[i]) << "item " << 3 + i;
        }
        expectDeviceStates(items[5].get(), record.doors);
        expectDeviceStates(items[6].get(), record.toggles);
        expectDeviceStates(items[7].get(), record.explosiveWalls);
        expectDeviceStates(items[8].get(), record.destructibleTiles);
        expectDeviceStates(items[9].get(), record.fogsOfWar);
        expectDeviceStates(items[10].get(), record.chests);
        expectDeviceStates(items[11].get(), record.extendingBlocks);
        expectDeviceStates(items[12].get(), record.enterAreaActivators);
        // Only files of version 3 or later carry items 14 to 20.
        if (record.version >= completeVersion) {
            expectCompleteItems(items, record);
        }
    }
}

} // namespace
} // namespace zvz
