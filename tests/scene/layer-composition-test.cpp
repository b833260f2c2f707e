/*
 * Checks that the composed image of a tilemap layer matches, byte for byte, what raylib's
 * ImageDraw gives when drawing the tiles one by one onto transparent black. The helpers build
 * padded tilesets whose alphas vary, layers whose cells pick tiles from two tilesets with some
 * cells left empty, and that reference drawing. Tilesets are found through a callback that keys on
 * the last byte of the tileset UUID. The cases cover fractional grid and tile sizes, tilesets in
 * other pixel formats, composing into a canvas that already has pixels, composing in bands of
 * lines, and empty or zero-sized layers.
 */
#include "scene/layer-baking.hpp"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace zvz {
namespace {

// A tileset of 2 x 2 tiles of `tile` pixels in padded cells, every pixel a
// different colour and the alphas running through 0, 1, 128, 254 and 255, so
// that clear, opaque and half-transparent pixels all occur in every tile.
Image patternedTileset(Vector2 tile, PixelFormat format) {
    // Each tile cell is the tile plus 4 pixels a side. For 4 x 4 tiles the image is 2 * (4 + 4) =
    // 16 pixels square, and for 3.5 x 4.25 tiles it is 15 x 16 after truncation.
    const int width = static_cast<int>(2 * (tile.x + 4.0f));
    const int height = static_cast<int>(2 * (tile.y + 4.0f));
    Image image = GenImageColor(width, height, Color{0, 0, 0, 0});
    // Seven alphas taken by pixel index run across rows unevenly, so each tile receives a mix of
    // them.
    constexpr unsigned char alphas[] = {0, 1, 128, 254, 255, 77, 255};
    auto* pixels = static_cast<Color*>(image.data);
    for (int i = 0; i < width * height; ++i) {
        // Each channel wraps modulo 256 through the cast, and the different multipliers keep
        // neighbouring pixels apart.
        pixels[i] = Color{static_cast<unsigned char>(i * 7), static_cast<unsigned char>(i * 13 + 5),
                          static_cast<unsigned char>(i * 31 + 9), alphas[i % 7]};
    }
    // ImageFormat converts in place. R8G8B8 drops the alpha and GRAY_ALPHA collapses the colour,
    // so the second tileset then differs from the first in format.
    if (format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8) {
        ImageFormat(&image, format);
    }
    return image;
}

// Only the last byte is set, and the lookups in this file read just that byte to pick tileset n
// from their map.
Uuid layerCompositionTileset(int n) {
    Uuid id;
    id.bytes[15] = static_cast<uint8_t>(n);
    return id;
}

// A layer of `size` cells, cell (x, y) taking tile ((x + y) % 2, y % 2) of
// tileset 1 or 2 by the column, every third cell left empty.
TilemapLayer patternedLayer(Vector2 size) {
    TilemapLayer layer;
    layer.grid.size = size;
    // The casts truncate, so a 5.5 x 3.75 grid gives 5 columns and 3 rows of tiles. The fraction
    // is then a margin with no tiles.
    const auto rows = static_cast<size_t>(size.y);
    const auto columns = static_cast<size_t>(size.x);
    layer.tiles.assign(rows, std::vector<Tile>(columns));
    for (size_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < columns; ++x) {
            // This leaves x = 2 and 5 empty in row 0 and x = 0 and 3 empty in row 1, so the empty
            // cells shift from row to row.
            if ((x + 2 * y) % 3 == 2) {
                continue;
            }
            // The second tileset serves every column with x % 3 == 1, and the tile is ((x + y) %
            // 2, y % 2), so all four tiles occur.
            layer.tiles[y][x].source =
                TileSource{layerCompositionTileset(x % 3 == 1 ? 2 : 1),
                           {static_cast<float>((x + y) % 2), static_cast<float>(y % 2)}};
        }
    }
    return layer;
}

// The layer as raylib's own drawing composes it: a transparent black image
// and one ImageDraw per tile, column by column.
Image drawnLayer(Vector2 tileSize, const TilemapLayer& layer, const std::map<int, Image>& tilesets) {
    // The canvas covers the whole grid size, fraction included. A {4, 3} tile on a {5.5, 3.75}
    // grid gives 22 x 11 pixels, of which tiles cover 20 x 9, leaving a margin of 2 on the right
    // and 2 below.
    Image drawn = GenImageColor(static_cast<int>(tileSize.x * layer.grid.size.x),
                                static_cast<int>(tileSize.y * layer.grid.size.y), Color{0, 0, 0, 0});
    for (uint64_t x = 0; x < layer.grid.columns(); ++x) {
        for (uint64_t y = 0; y < layer.grid.rows(); ++y) {
            const Tile& tile = layer.tiles[y][x];
            if (!tile.source) {
                continue;
            }
            const Rectangle destination{static_cast<float>(x) * tileSize.x,
                                        static_cast<float>(y) * tileSize.y, tileSize.x, tileSize.y};
            // tilesetRectangle picks the tile's rectangle inside its padded cell, and the WHITE
            // tint leaves the source colours as they are.
            ImageDraw(&drawn, tilesets.at(tile.source->tileset.bytes[15]),
                      tilesetRectangle(tileSize, tile.source->gridPosition), destination, WHITE);
        }
    }
    return drawn;
}

TEST(LayerComposition, EqualsRaylibsTileByTileDrawingPixelForPixel) {
    struct Case {
        std::string name;
        Vector2 tileSize;
        Vector2 gridSize;
        PixelFormat secondTilesetFormat;
    };
    const std::vector<Case> cases{
        {"whole cells, both tilesets RGBA", {4, 4}, {5, 3}, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8},
        {"a grid of fractional size leaves a margin",
         {4, 3},
         {5.5f, 3.75f},
         PIXELFORMAT_UNCOMPRESSED_R8G8B8A8},
        {"a tileset without alpha", {4, 4}, {5, 3}, PIXELFORMAT_UNCOMPRESSED_R8G8B8},
        {"a tileset in grey with alpha", {3, 5}, {4, 4}, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA},
        {"tiles of fractional size", {3.5f, 4.25f}, {5, 3}, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8},
        {"one cell", {16, 16}, {1, 1}, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8},
    };
    for (const Case& c : cases) {
        // The first tileset is always RGBA and only the second changes format, so one layer mixes
        // both.
        const std::map<int, Image> tilesets{
            {1, patternedTileset(c.tileSize, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8)},
            {2, patternedTileset(c.tileSize, c.secondTilesetFormat)},
        };
        const TilemapLayer layer = patternedLayer(c.gridSize);
        Image expected = drawnLayer(c.tileSize, layer, tilesets);
        Image composed = composeTilemapLayer(c.tileSize, layer, [&](const Uuid& tileset) -> const Image& {
            return tilesets.at(tileset.bytes[15]);
        });
        ASSERT_EQ(composed.width, expected.width) << c.name;
        ASSERT_EQ(composed.height, expected.height) << c.name;
        // Equal formats, both RGBA from GenImageColor, make the Color casts below valid for both
        // images.
        ASSERT_EQ(composed.format, expected.format) << c.name;
        const auto* got = static_cast<const Color*>(composed.data);
        const auto* want = static_cast<const Color*>(expected.data);
        int differing = 0;
        for (int i = 0; i < expected.width * expected.height; ++i) {
            // The post-increment counts every differing pixel but reports only the first three.
            // Because of &&, matching pixels leave the count alone.
            if (std::memcmp(&got[i], &want[i], sizeof(Color)) != 0 && differing++ < 3) {
                ADD_FAILURE() << c.name << ": pixel (" << i % expected.width << ", " << i / expected.width
                              << ") is " << int{got[i].r} << "," << int{got[i].g} << "," << int{got[i].b}
                              << "," << int{got[i].a} << ", drawn " << int{want[i].r} << "," << int{want[i].g}
                              << "," << int{want[i].b} << "," << int{want[i].a};
            }
        }
        EXPECT_EQ(differing, 0) << c.name;
        UnloadImage(composed);
        UnloadImage(expected);
        // Each case owns its tileset images, so they are freed here before the next case makes new
        // ones.
        for (const auto& [n, image] : tilesets) {
            UnloadImage(image);
        }
    }
}

// A tileset of 3 x 1 tiles of 4 x 4 pixels: tile 0 wholly opaque, tile 1
// wholly clear (with colour left in its pixels), tile 2 opaque but for one
// half-transparent pixel; the padding between them clear.
Image opaqueClearAndMixedTileset() {
    // There are three cells of 8 x 8 pixels, and each tile is drawn 2 pixels in from its cell's
    // corner, at x = tile * 8 + 2.
    Image image = GenImageColor(3 * 8, 8, Color{0, 0, 0, 0});
    for (int tile = 0; tile < 3; ++tile) {
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const auto shade = static_cast<unsigned char>(40 * tile + 10 * y + x);
                // Tile 1 keeps its colour with alpha 0, and tile 2 is opaque except for its pixel
                // (1, 2), which has alpha 90.
                const unsigned char alpha = tile == 1 ? 0 : (tile == 2 && x == 1 && y == 2 ? 90 : 255);
                ImageDrawPixel(&image, tile * 8 + 2 + x, 2 + y, Color{shade, 200, 7, alpha});
            }
        }
    }
    return image;
}

TEST(LayerComposition, OpaqueClearAndMixedTilesUsedOverAndOverEqualRaylibsDrawingOverAnyCanvas) {
    const std::map<int, Image> tilesets{{1, opaqueClearAndMixedTileset()}};
    TilemapLayer layer;
    layer.grid.size = {7, 4};
    layer.tiles.assign(4, std::vector<Tile>(7));
    for (size_t y = 0; y < 4; ++y) {
        for (size_t x = 0; x < 7; ++x) {
            // Cells with (x + y) % 4 == 3 are left empty. The tile index (2x + y) % 3 cycles
            // through 0, 1 and 2, so each kind of tile repeats across the layer.
            if ((x + y) % 4 != 3) {
                layer.tiles[y][x].source =
                    TileSource{layerCompositionTileset(1), {static_cast<float>((x * 2 + y) % 3), 0.0f}};
            }
        }
    }
    Image expected = drawnLayer({4, 4}, layer, tilesets);
    // Pixels left from an earlier layer: every one must be written over.
    Image canvas = GenImageColor(expected.width, expected.height, Color{9, 8, 7, 6});
    composeTilemapLayerInto(canvas, {4, 4}, layer, [&](const Uuid& tileset) -> const Image& {
        return tilesets.at(tileset.bytes[15]);
    });
    const auto* got = static_cast<const Color*>(canvas.data);
    const auto* want = static_cast<const Color*>(expected.data);
    for (int i = 0; i < expected.width * expected.height; ++i) {
        ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(Color)), 0)
            << "pixel (" << i % expected.width << ", " << i / expected.width << ") is " << int{got[i].r}
            << "," << int{got[i].g} << "," << int{got[i].b} << "," << int{got[i].a} << ", drawn "
            << int{want[i].r} << "," << int{want[i].g} << "," << int{want[i].b} << "," << int{want[i].a};
    }
    UnloadImage(canvas);
    UnloadImage(expected);
    UnloadImage(tilesets.at(1));
}

// Composed a band of lines at a time, bands that do not line up with the
// tiles, into an image with margins right of and below the grid, the layer
// is the one composed whole, pixel for pixel.
TEST(LayerComposition, BandsOfLinesPutTogetherAreTheWholeImage) {
    const std::map<int, Image> tilesets{{1, patternedTileset({4, 4}, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8)},
                                        {2, patternedTileset({4, 4}, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8)}};
    const auto tileset = [&](const Uuid& id) -> const Image& { return tilesets.at(id.bytes[15]); };
    const TilemapLayer layer = patternedLayer({5, 3});
    // The grid covers 20 x 12 pixels, so 3 columns on the right and 2 lines below are margin.
    constexpr int width = 23;
    constexpr int height = 14;
    Image whole = GenImageColor(width, height, Color{9, 8, 7, 6});
    composeTilemapLayerInto(whole, {4, 4}, layer, tileset);
    const LayerComposition composition({4, 4}, layer, width, height, tileset);
    ASSERT_TRUE(composition.composedLineByLine());
    for (const uint64_t band : {1, 3, 5, 14}) {
        // The buffer starts in a colour nothing composes, so any pixel, margin included, that
        // composeLines fails to write makes the comparison fail.
        std::vector<Color> lines(width * height, Color{1, 2, 3, 4});
        for (uint64_t first = 0; first < height; first += band) {
            // Each call writes count lines of width pixels starting at line first, so its
            // destination is offset by first * width pixels.
            composition.composeLines(lines.data() + first * width, first, std::min<uint64_t>(band, height - first));
        }
        EXPECT_EQ(std::memcmp(lines.data(), whole.data, sizeof(Color) * width * height), 0) << "bands of " << band;
    }
    UnloadImage(whole);

    // Tiles of fractional size and tilesets in other formats are left to the library's drawing.
    EXPECT_FALSE(LayerComposition({4.5f, 4}, layer, 22, 12, tileset).composedLineByLine());
    const std::map<int, Image> greys{{1, patternedTileset({4, 4}, PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA)},
                                     {2, patternedTileset({4, 4}, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8)}};
    // One grey tileset is enough to send the layer to the library's drawing, even though the other
    // tileset is RGBA.
    EXPECT_FALSE(LayerComposition({4, 4}, layer, 20, 12, [&](const Uuid& id) -> const Image& {
                     return greys.at(id.bytes[15]);
                 }).composedLineByLine());
    for (const auto* images : {&tilesets, &greys}) {
        for (const auto& [id, image] : *images) {
            UnloadImage(image);
        }
    }
}

TEST(LayerComposition, AnEmptyLayerIsTransparentBlackAndAGridWithAZeroHasNoPixels) {
    TilemapLayer empty;
    empty.grid.size = {3, 2};
    empty.tiles.assign(2, std::vector<Tile>(3));
    // Fails the test if called; the static empty Image only satisfies the return type.
    const auto noTileset = [](const Uuid&) -> const Image& {
        ADD_FAILURE() << "no tileset is asked for";
        static const Image none{};
        return none;
    };
    Image composed = composeTilemapLayer({4, 4}, empty, noTileset);
    ASSERT_EQ(composed.width, 12);
    ASSERT_EQ(composed.height, 8);
    const auto* pixels = static_cast<const unsigned char*>(composed.data);
    // Four bytes per RGBA pixel, all zero, which is transparent black.
    EXPECT_TRUE(std::all_of(pixels, pixels + 12 * 8 * 4, [](unsigned char byte) { return byte == 0; }));
    UnloadImage(composed);

    TilemapLayer flat;
    // A zero row count with no tiles at all must still return an image, one with no pixels.
    flat.grid.size = {3, 0};
    Image nothing = composeTilemapLayer({4, 4}, flat, noTileset);
    EXPECT_EQ(nothing.width * nothing.height, 0);
    UnloadImage(nothing);
}

} // namespace
} // namespace zvz
