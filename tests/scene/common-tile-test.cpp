#include "assets/json-values.hpp"
#include "scene/common-tile.hpp"
#include "scene/level-file.hpp"

#include <cstring>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// Bit for bit, so that -0 and 0 differ.
bool sameTile(const Tile& a, const Tile& b) {
    const auto sameFloat = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (a.isSolid != b.isSolid || a.source.has_value() != b.source.has_value()) {
        return false;
    }
    return !a.source || (a.source->tileset == b.source->tileset &&
                         sameFloat(a.source->gridPosition.x, b.source->gridPosition.x) &&
                         sameFloat(a.source->gridPosition.y, b.source->gridPosition.y));
}

std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte >= 0x7f ? fmt::format("\\x{:02x}", byte) : std::string(1, c);
    }
    return out;
}

// Reads `tile` as an array's only element twice: once as the row reader's
// shortcut does, once by the record reader. When the shortcut takes the
// tile, the record reader must read the same tile, stop at the same byte
// and see the same next token; when it does not, the tile is untouched.
// Returns whether the shortcut took the tile.
bool shortcutAgreesWithRecordReader(const std::string& tile) {
    const std::string text = "[" + tile + "]";
    JsonTextSource shortcutSource(text);
    JsonReader shortcutReader(shortcutSource);
    JsonTextSource recordSource(text);
    JsonReader recordReader(recordSource);
    if (shortcutReader.next() != JsonToken::arrayBegin || recordReader.next() != JsonToken::arrayBegin ||
        !shortcutReader.peek()) {
        return false;
    }
    Tile shortcut{.source = TileSource{}, .isSolid = true};
    const Tile before = shortcut;
    const size_t length = readCommonTile(shortcutReader.peekedValueBytes(commonTileNesting), shortcut);
    if (length == 0) {
        EXPECT_TRUE(sameTile(shortcut, before)) << printable(tile);
        return false;
    }
    Tile record;
    const Result<void> read = readJsonValue(recordReader, record);
    EXPECT_TRUE(read.has_value()) << printable(tile);
    EXPECT_TRUE(sameTile(shortcut, record)) << printable(tile);
    shortcutReader.takeCheckedValue(length);
    EXPECT_EQ(shortcutReader.cursor(), recordReader.cursor()) << printable(tile);
    EXPECT_EQ(shortcutReader.next(), recordReader.next()) << printable(tile);
    return true;
}

const std::vector<std::string> usualTiles{
    R"({"source": {"tileset": "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b", "gridPosition": [31, 23]}, "isSolid": true})",
    R"({"source": null, "isSolid": false})",
    "{\n\t\"source\" :\r\n {\"tileset\":\"6F1C2B3A-4D5E-4F60-8A7B-9C0D1E2F3A4B\",\"gridPosition\":[ -0 ,\n"
    "1234567 ] } , \"isSolid\" : false }",
    R"({"source":{"tileset":"00000000-0000-4000-8000-0000000000cc","gridPosition":[0,-7654321]},"isSolid":false})",
};

TEST(CommonTile, TakesTheUsualTileAsTheRecordReaderReadsIt) {
    for (const std::string& tile : usualTiles) {
        EXPECT_TRUE(shortcutAgreesWithRecordReader(tile)) << printable(tile);
    }
    Tile tile;
    ASSERT_EQ(readCommonTile(usualTiles[2], tile), usualTiles[2].size());
    ASSERT_TRUE(tile.source.has_value());
    EXPECT_TRUE(std::signbit(tile.source->gridPosition.x));
    EXPECT_EQ(tile.source->gridPosition.y, 1234567.0f);
    EXPECT_EQ(tile.source->tileset, *Uuid::parse("6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
}

TEST(CommonTile, AgreesWithTheRecordReaderOnEveryOneByteChange) {
    // Each byte of each usual tile dropped, replaced and preceded by bytes
    // that matter to JSON, and each tile cut short at every length: the
    // shortcut either reads what the record reader reads or leaves the tile
    // to it.
    const std::string_view bytes = " \t\n\"\\/0179-+.eE,:{}[]nulltrufsxA\x80\xc3\x1f";
    for (const std::string& tile : usualTiles) {
        for (size_t at = 0; at < tile.size(); ++at) {
            std::string dropped = tile;
            dropped.erase(at, 1);
            shortcutAgreesWithRecordReader(dropped);
            for (const char byte : bytes) {
                std::string replaced = tile;
                replaced[at] = byte;
                shortcutAgreesWithRecordReader(replaced);
                std::string inserted = tile;
                inserted.insert(at, 1, byte);
                shortcutAgreesWithRecordReader(inserted);
            }
            Tile untouched;
            EXPECT_EQ(readCommonTile(std::string_view(tile).substr(0, at), untouched), 0u) << at;
        }
    }
    for (const std::string_view number :
         {"12345678", "01", "1.5", "1e2", "1E2", "-", "--1", "+1", "1.0", "00", "-01", "0x1", "1 2"}) {
        EXPECT_FALSE(shortcutAgreesWithRecordReader(fmt::format(
            R"({{"source": {{"tileset": "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b", "gridPosition": [{}, 2]}}, "isSolid": true}})",
            number)))
            << number;
    }
}

TEST(CommonTile, RowsReadTheSameWhereverAChunkEndCutsATile) {
    // A row long enough to cross the first chunk's end, shifted a byte at a
    // time so that the end falls at every place of a tile.
    constexpr int tileCount = 60;
    const auto tileAt = [](int i) {
        return i % 4 == 0 ? std::string(R"({"source": null, "isSolid": true})")
                          : fmt::format(R"({{"source": {{"tileset": "00000000-0000-4000-8000-{:012}", )"
                                        R"("gridPosition": [{}, -{}]}}, "isSolid": {}}})",
                                        i % 3, i, i * 7, i % 2 == 0 ? "true" : "false");
    };
    std::vector<Tile> expected;
    std::vector<std::string> written;
    for (int i = 0; i < tileCount; ++i) {
        written.push_back(tileAt(i));
        Tile tile;
        EXPECT_EQ(readCommonTile(written.back(), tile), written.back().size());
        expected.push_back(tile);
    }
    const std::string row = fmt::format("[{}]", fmt::join(written, ", "));
    ASSERT_GT(row.size(), jsonChunkSize + 200);
    for (size_t shift = 0; shift < 200; ++shift) {
        const std::string text = "[" + std::string(shift, ' ') + row + "]";
        JsonTextSource source(text);
        JsonReader reader(source);
        const Result<std::vector<std::vector<Tile>>> rows = Tile::parseRows(reader);
        ASSERT_TRUE(rows.has_value()) << shift;
        ASSERT_EQ(rows->size(), 1u);
        ASSERT_EQ(rows->front().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(sameTile(rows->front()[i], expected[i])) << shift << " " << i;
        }
        EXPECT_TRUE(reader.finish().has_value());
    }
}

TEST(CommonTile, AFaultyTileInARowIsReportedWhereItLies) {
    // The shortcut leaves a faulty tile to the record reader, which stops
    // at the faulty byte, in whichever chunk it lies.
    const std::string good = R"({"source": null, "isSolid": false}, )";
    const std::vector<std::tuple<std::string, std::string_view, Error>> faults{
        // tile, the bytes it stops at, error
        {R"({"source": {"tileset": "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b", "gridPosition": [1, 2.]}, "isSolid": true})",
         "]}, \"isSolid\": true}", Error::SyntaxError},
        {R"({"source": null, "isSolid": 1})", "1}", Error::UnexpectedToken},
        {R"({"source": {"tileset": "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4g", "gridPosition": [1, 2]}, "isSolid": true})",
         ", \"gridPosition\"", Error::InvalidCharacter},
        {R"({"source": null, "isSolid": false, "isSolid": true})", ": true}", Error::DuplicateField},
    };
    for (const auto& [tile, stopsAt, error] : faults) {
        for (const size_t goodTiles : {size_t{0}, jsonChunkSize / good.size()}) {
            std::string text = "[[";
            for (size_t i = 0; i < goodTiles; ++i) {
                text += good;
            }
            const size_t tileAt = text.size();
            text += tile + "]]";
            JsonTextSource source(text);
            JsonReader reader(source);
            const Result<std::vector<std::vector<Tile>>> rows = Tile::parseRows(reader);
            ASSERT_FALSE(rows.has_value()) << tile;
            EXPECT_EQ(rows.error(), error) << tile;
            const size_t faultAt = tileAt + tile.find(stopsAt);
            EXPECT_EQ(reader.cursor(), faultAt % jsonChunkSize) << tile;
        }
    }
}

} // namespace
} // namespace zvz
