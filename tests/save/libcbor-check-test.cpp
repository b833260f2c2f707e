// An independent check of the encoding: libcbor, a general CBOR library,
// decodes every file the writer produces as a sequence of thirteen
// well-formed items, with integers in their shortest width, and encodes each
// item back to exactly the writer's bytes (it writes every head shortest).
#include "rich-save.hpp"
#include "save/save-file-writer.hpp"

#include <cbor.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zvz {
namespace {

struct ItemRelease {
    void operator()(cbor_item_t* item) const { cbor_decref(&item); }
};
using Item = std::unique_ptr<cbor_item_t, ItemRelease>;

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
    switch (cbor_typeof(item)) {
    case CBOR_TYPE_UINT:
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
            EXPECT_TRUE(cbor_isa_string(cbor_map_handle(item)[i].key));
            expectCanonical(cbor_map_handle(item)[i].key);
            expectCanonical(cbor_map_handle(item)[i].value);
        }
        break;
    case CBOR_TYPE_FLOAT_CTRL:
        if (!cbor_float_ctrl_is_ctrl(item)) {
            EXPECT_EQ(cbor_float_get_width(item), CBOR_FLOAT_64);
        }
        break;
    default:
        ADD_FAILURE() << "an item outside the save file's subset";
    }
}

std::vector<Item> decodeSequence(const std::vector<uint8_t>& file) {
    std::vector<Item> items;
    size_t offset = 0;
    while (offset < file.size()) {
        cbor_load_result result{};
        Item item(cbor_load(file.data() + offset, file.size() - offset, &result));
        EXPECT_EQ(result.error.code, CBOR_ERR_NONE) << "at byte " << offset + result.error.position;
        if (!item) {
            break;
        }
        unsigned char* reencoded = nullptr;
        size_t capacity = 0;
        const size_t length = cbor_serialize_alloc(item.get(), &reencoded, &capacity);
        EXPECT_EQ(
            std::vector<uint8_t>(reencoded, reencoded + length),
            std::vector<uint8_t>(file.begin() + long(offset), file.begin() + long(offset + result.read)))
            << "item " << items.size() + 1;
        free(reencoded);
        offset += result.read;
        items.push_back(std::move(item));
    }
    return items;
}

std::string textOf(cbor_item_t* item) {
    return std::string(reinterpret_cast<const char*>(cbor_string_handle(item)), cbor_string_length(item));
}

TEST(LibcborCheckTest, DecodesEveryFileTheWriterProduces) {
    for (const SaveData& record : {test::newGameSave(), test::richSave()}) {
        const std::vector<Item> items = decodeSequence(encodeSaveData(record));
        ASSERT_EQ(items.size(), 13u);
        for (const Item& item : items) {
            expectCanonical(item.get());
        }
        EXPECT_EQ(cbor_get_int(items[0].get()), record.version);

        cbor_item_t* player = items[1].get();
        ASSERT_TRUE(cbor_isa_map(player));
        ASSERT_EQ(cbor_map_size(player), 4u);
        const char* playerKeys[] = {"maxHealth", "inventory", "upgrades", "progression"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(textOf(cbor_map_handle(player)[i].key), playerKeys[i]);
        }
        EXPECT_EQ(cbor_get_int(cbor_map_handle(player)[0].value), record.maxHealth);

        const size_t counts[] = {record.quests.size(),
                                 record.dialogueOptions.size(),
                                 record.npcStartOptions.size(),
                                 record.doors.size(),
                                 record.toggles.size(),
                                 record.explosiveWalls.size(),
                                 record.destructibleTiles.size(),
                                 record.fogsOfWar.size(),
                                 record.chests.size(),
                                 record.extendingBlocks.size(),
                                 record.enterAreaActivators.size()};
        for (size_t i = 0; i < 11; ++i) {
            ASSERT_TRUE(cbor_isa_map(items[2 + i].get()));
            EXPECT_EQ(cbor_map_size(items[2 + i].get()), counts[i]) << "item " << 3 + i;
        }
        for (size_t i = 0; i < record.doors.size(); ++i) {
            const auto& [id, state] = record.doors.entries()[i];
            EXPECT_EQ(textOf(cbor_map_handle(items[5].get())[i].key), id.toString());
            EXPECT_EQ(textOf(cbor_map_handle(items[5].get())[i].value),
                      state == DoorState::open ? "open" : "closed");
        }
    }
}

} // namespace
} // namespace zvz
