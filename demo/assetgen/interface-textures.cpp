// The three textures the game finds by name: "tileset-initial.png" (the
// level tiles and the interface panel), "health.png" (the hearts) and
// "items.png" (the gem counter's icon).
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"
#include "assetgen/tileset.hpp"
#include "assetgen/zone-colours.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace zvz::demo {
namespace {

// Palette shared by the tile painters below; each entry is an opaque colour built with rgb, and
// the lighter, darker or blended variants used in drawing are derived from these at each call with
// lighten, darken and mix.
constexpr Color white = rgb(0xffffff);
constexpr Color grassGreen = rgb(0x5aa83e);
constexpr Color grassLight = rgb(0x8ad05a);
constexpr Color soil = rgb(0x7a5232);
constexpr Color soilDark = rgb(0x5a3a22);
constexpr Color stone = rgb(0x8a8c96);
constexpr Color stoneDark = rgb(0x5c5e6a);
constexpr Color wood = rgb(0x9a6434);
constexpr Color woodDark = rgb(0x6a4222);
constexpr Color brickRed = rgb(0xa8503a);
constexpr Color cave = rgb(0x4a4e66);
// Cave rock's dark tone, like the shrine, ruin, pine and gloom colours further down, comes from
// the zone colour table, so these tiles match whatever else reads those zone values.
constexpr Color caveDark = rgb(zone::caveRock);
constexpr Color dungeon = rgb(0x3e3448);
constexpr Color frameGold = rgb(0xd8aa58);
constexpr Color frameDark = rgb(0x5a3c1e);

// Shortens the int-to-float casts needed where integer tile coordinates feed the float-taking
// shapes such as disc, ellipse and triangle.
float fl(int value) {
    return static_cast<float>(value);
}

// Speckles of `speck` over a filled tile, the same for every build.
void speckle(Canvas& c, Color base, Color speck, float density, uint32_t seed) {
    // Fills the whole 16 by 16 tile first, then tests every pixel: a pixel takes the speck colour
    // where noiseUnit for its coordinates and seed falls below density, so with the same seed a
    // higher density keeps every speck of a lower one and adds more.
    c.rect(0, 0, 16, 16, base);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (noiseUnit(x, y, seed) < density) {
                c.pixel(x, y, speck);
            }
        }
    }
}

// --- terrain -------------------------------------------------------------------

void soilBody(Canvas& c, uint32_t seed) {
    // Soil base with a few lighter streaks: three 2 by 1 dashes whose positions come from
    // hashNoise keyed by the dash index k, so x lands in 1 to 13 and y in 2 to 14 and each dash
    // stays inside the tile.
    speckle(c, soil, soilDark, 0.12f, seed);
    for (int k = 0; k < 3; ++k) {
        const int x = static_cast<int>(hashNoise(k, 0, seed) % 13u) + 1;
        const int y = static_cast<int>(hashNoise(k, 1, seed) % 13u) + 2;
        c.rect(x, y, 2, 1, lighten(soil, 0.15f));
    }
}

void grassTop(Canvas& c, uint32_t seed, bool left, bool right) {
    // Paints the soil first and then covers the top five rows with grass, with row 0 in the light
    // shade as a highlight edge.
    soilBody(c, seed);
    c.rect(0, 0, 16, 5, grassGreen);
    c.rect(0, 0, 16, 1, grassLight);
    for (int x = 0; x < 16; ++x) {
        // depth is 5 to 7, so each column's grass reaches zero, one or two rows below row 4,
        // giving a ragged lower edge; a hash remainder of 2 gives depth 7 and a 1 by 2 strip on
        // rows 5 and 6.
        const int depth = 5 + static_cast<int>(hashNoise(x, 7, seed) % 3u);
        c.rect(x, 5, 1, depth - 5, grassGreen);
        // Columns whose hash is a multiple of 4 get a light blade tip on row 1.
        if (hashNoise(x, 9, seed) % 4u == 0) {
            c.pixel(x, 1, grassLight);
        }
    }
    // An exposed end grows grass down its outer two columns to row 9, so a platform's edge shows
    // grass on its side as well as its top; the left end also puts transparent at its top-left
    // pixel to round the corner.
    if (left) {
        c.rect(0, 0, 2, 10, grassGreen);
        c.put(0, 0, transparent);
    }
    if (right) {
        c.rect(14, 0, 2, 10, grassGreen);
    }
}

void stoneBricks(Canvas& c, Color base, Color mortar, uint32_t seed, bool cracked) {
    // Mortar fills the tile and the bricks are laid on top, leaving one-pixel mortar gaps around
    // each 7 by 6 brick: mortar stays on rows 0, 7, 8 and 15.
    c.rect(0, 0, 16, 16, mortar);
    for (int row = 0; row < 2; ++row) {
        // The lower course is shifted left by 4 so joints alternate: x starts at -4, giving bricks
        // from -3, 5 and 13, the outer two running past the tile's edges, while the upper course
        // has bricks from 1 and 9.
        const int offset = row == 0 ? 0 : 4;
        for (int x = -offset; x < 16; x += 8) {
            // Each brick gets its own shade between base and a 20 percent lighter base, picked by
            // noiseUnit at its x and course, then a one-pixel lighter top edge.
            const Color shade = mix(base, lighten(base, 0.2f), noiseUnit(x, row, seed));
            c.rect(x + 1, row * 8 + 1, 7, 6, shade);
            c.rect(x + 1, row * 8 + 1, 7, 1, lighten(shade, 0.2f));
        }
    }
    // Cracks are drawn in the mortar colour so they read as gaps, one through each course.
    if (cracked) {
        c.line(3, 2, 6, 6, mortar);
        c.line(10, 9, 12, 14, mortar);
    }
}

void planks(Canvas& c, Color base, uint32_t seed) {
    // Four boards, each four rows tall: a dark seam row at y, a light row just under it, and one
    // dark vertical joint whose x, from 2 to 13, is chosen per board by hashNoise keyed by y.
    c.rect(0, 0, 16, 16, base);
    for (int y = 0; y < 16; y += 4) {
        c.rect(0, y, 16, 1, darken(base, 0.35f));
        c.rect(0, y + 1, 16, 1, lighten(base, 0.12f));
        const int seam = static_cast<int>(hashNoise(y, 0, seed) % 12u) + 2;
        c.rect(seam, y, 1, 4, darken(base, 0.35f));
    }
}

void rock(Canvas& c, Color base, Color dark, uint32_t seed, bool top) {
    // Speckles more densely than soil, then adds three lighter lumps of radius 2.5 centred
    // anywhere in 0 to 15, so a lump may be cut by the tile's edge.
    speckle(c, base, dark, 0.18f, seed);
    for (int k = 0; k < 3; ++k) {
        const float x = fl(static_cast<int>(hashNoise(k, 3, seed) % 16u));
        const float y = fl(static_cast<int>(hashNoise(k, 4, seed) % 16u));
        c.disc(x, y, 2.5f, mix(base, lighten(base, 0.25f), 0.5f));
    }
    // A top piece gets a two-row light band marking the walkable surface.
    if (top) {
        c.rect(0, 0, 16, 2, lighten(base, 0.3f));
    }
}

// --- ladders and decoration -------------------------------------------------------

void ladderTile(Canvas& c, bool top, bool bottom, bool worn) {
    // Rails occupy columns 3-4 and 11-12; a top piece starts them at row 2 and caps them lighter
    // on row 1, so the ladder visibly ends there.
    c.rect(3, top ? 2 : 0, 2, top ? 14 : 16, wood);
    c.rect(11, top ? 2 : 0, 2, top ? 14 : 16, wood);
    if (top) {
        c.rect(3, 1, 2, 1, lighten(wood, 0.2f));
        c.rect(11, 1, 2, 1, lighten(wood, 0.2f));
    }
    // Rungs sit on rows 3, 8 and 13, each a lighter row over a dark row; the worn variant skips
    // the middle rung at row 8.
    for (int y = 3; y < 16; y += 5) {
        if (!(worn && y == 8)) {
            c.rect(3, y, 10, 2, lighten(wood, 0.1f));
            c.rect(3, y + 1, 10, 1, woodDark);
        }
    }
    // A bottom piece widens both rails into feet on the last row.
    if (bottom) {
        c.rect(2, 15, 4, 1, woodDark);
        c.rect(10, 15, 4, 1, woodDark);
    }
}

void skyTile(Canvas& c, Color top, Color bottom) {
    // Vertical gradient one row at a time: row y uses mix weight y / 15, so row 0 is exactly top
    // and row 15 exactly bottom; with equal colours the tile is flat.
    for (int y = 0; y < 16; ++y) {
        c.rect(0, y, 16, 1, mix(top, bottom, fl(y) / 15.0f));
    }
}

// A deep blue, so that the heads-up display's light grey count and its
// panels read against the sky at a contrast of at least 3 to 1.
constexpr Color skyBlue = rgb(0x2a5aa8);
// The ends the gradient sky tiles blend toward: the high sky runs from skyDeep into skyBlue and
// the low sky from skyBlue into skyPale, so stacked tiles meet at skyBlue without a seam.
constexpr Color skyDeep = rgb(0x24509c);
constexpr Color skyPale = rgb(0x3a70b8);

void cloudTile(Canvas& c, bool left, bool right) {
    // Clouds are painted over a flat sky, so unlike the hill and canopy pieces the whole tile is
    // covered.
    skyTile(c, skyBlue, skyBlue);
    const Color puff = rgb(0xf4f8fc);
    // left is tested first, so passing both flags draws the left end; with neither, the middle
    // piece fills the lower half and rounds its top with two discs.
    if (left) {
        c.ellipse(12.0f, 11.0f, 7.0f, 4.5f, puff);
        c.disc(13.0f, 7.0f, 4.0f, puff);
    } else if (right) {
        c.ellipse(4.0f, 11.0f, 7.0f, 4.5f, puff);
        c.disc(3.0f, 7.5f, 4.0f, puff);
    } else {
        c.rect(0, 8, 16, 8, puff);
        c.disc(6.0f, 7.0f, 4.5f, puff);
        c.disc(12.0f, 6.0f, 5.0f, puff);
    }
    // Shades the underside: only bottom-row pixels that still carry the puff's exact red, green
    // and blue take the second colour, so sky pixels in that row stay as they are.
    for (int x = 0; x < 16; ++x) {
        const Color here = c.at(x, 15);
        if (here.r == puff.r && here.g == puff.g && here.b == puff.b) {
            c.pixel(x, 15, rgb(0xd0e0f0));
        }
    }
}

void hillTile(Canvas& c, bool top) {
    // Seen far off, so it stands against whatever sky is behind it.
    const Color hillGreen = rgb(0x7ab888);
    // The top piece is an ellipse centred on the bottom edge, leaving clear corners above it; the
    // lower piece is a full square so the two stack without a gap.
    if (top) {
        c.ellipse(8.0f, 16.0f, 12.0f, 9.0f, hillGreen);
    } else {
        c.rect(0, 0, 16, 16, hillGreen);
    }
    c.pixel(4, top ? 12 : 5, lighten(hillGreen, 0.2f));
    c.pixel(11, top ? 10 : 11, darken(hillGreen, 0.1f));
}

constexpr Color leaves = rgb(0x3f8a3a);

void canopyTile(Canvas& c, int part) {
    // part 0 the rounded top, 1 the middle, 2 the lower edge
    if (part == 0) {
        c.ellipse(8.0f, 14.0f, 9.0f, 10.0f, leaves);
    } else if (part == 1) {
        c.rect(0, 0, 16, 16, leaves);
    } else {
        c.ellipse(8.0f, 2.0f, 9.0f, 10.0f, leaves);
    }
    // Six highlight spots from the fixed seed 17, with part fed into hashNoise's second coordinate
    // so the three pieces differ; x runs 1 to 14 and y 2 to 13.
    for (int k = 0; k < 6; ++k) {
        const float x = fl(static_cast<int>(hashNoise(k, part, 17u) % 14u)) + 1.0f;
        const float y = fl(static_cast<int>(hashNoise(k, part + 5, 17u) % 12u)) + 2.0f;
        // A spot is drawn only where the leaf mass already has alpha at its centre, keeping
        // highlights off the clear area around the rounded pieces.
        if (c.at(static_cast<int>(x), static_cast<int>(y)).a > 0) {
            c.disc(x, y, 1.8f, lighten(leaves, 0.2f));
        }
    }
}

void trunkTile(Canvas& c, bool base) {
    const Color bark = rgb(0x7a5030);
    // Trunk on columns 5 to 10 with a light stripe on column 6 and a short dark crack; the base
    // adds two triangles flaring out to the bottom corners.
    c.rect(5, 0, 6, 16, bark);
    c.rect(6, 0, 1, 16, lighten(bark, 0.2f));
    c.rect(9, 3, 1, 6, darken(bark, 0.3f));
    if (base) {
        c.triangle(1.0f, 16.0f, 6.0f, 16.0f, 6.0f, 10.0f, bark);
        c.triangle(15.0f, 16.0f, 10.0f, 16.0f, 10.0f, 10.0f, bark);
    }
}

constexpr Color wallColor = rgb(0xc89a6a);

void wallTile(Canvas& c, int kind) {
    // kind 0 plain boards, 1 window, 2 beam, 3 shop sign
    c.rect(0, 0, 16, 16, wallColor);
    // Board joints at columns 0, 4, 8 and 12 are drawn for every kind before its feature goes on
    // top.
    for (int x = 0; x < 16; x += 4) {
        c.rect(x, 0, 1, 16, darken(wallColor, 0.2f));
    }
    // Any kind other than 1, 2 or 3 is left as plain boards.
    if (kind == 1) {
        c.rect(3, 3, 10, 9, rgb(0x5a3a22));
        c.rect(4, 4, 8, 7, rgb(0xf0d890));
        c.rect(7, 4, 1, 7, rgb(0x5a3a22));
        c.rect(4, 7, 8, 1, rgb(0x5a3a22));
    } else if (kind == 2) {
        c.rect(0, 6, 16, 3, rgb(0x6a4222));
    } else if (kind == 3) {
        c.rect(2, 4, 12, 7, rgb(0x6a4222));
        c.rect(4, 6, 3, 3, rgb(0xc0c8d0)); // a hammer sign
        c.rect(7, 7, 5, 1, rgb(0xc0c8d0));
    }
}

constexpr Color shrineStone = rgb(zone::shrineStone);
constexpr Color shrineGlow = rgb(0x7ef0f0);

void shrineWallTile(Canvas& c, bool rune) {
    // Shrine stone in two courses: horizontal joints on rows 7 and 15, one vertical joint in the
    // upper course and two in the lower, offset like brickwork.
    c.rect(0, 0, 16, 16, shrineStone);
    c.rect(0, 7, 16, 1, darken(shrineStone, 0.25f));
    c.rect(0, 15, 16, 1, darken(shrineStone, 0.25f));
    c.rect(7, 0, 1, 7, darken(shrineStone, 0.25f));
    c.rect(3, 8, 1, 7, darken(shrineStone, 0.25f));
    c.rect(11, 8, 1, 7, darken(shrineStone, 0.25f));
    if (rune) {
        // The lens's eye carved in the stone, lit from within.
        c.ring(8.0f, 8.0f, 4.5f, 1.0f, shrineGlow);
        c.disc(8.0f, 8.0f, 1.5f, shrineGlow);
        // Short glowing strokes above and below the ring on column 8.
        c.line(8, 1, 8, 3, shrineGlow);
        c.line(8, 13, 8, 15, shrineGlow);
    }
}

void shrinePillarTile(Canvas& c) {
    // Pale stone over columns 3 to 12 with three darker flutes, capped at top and bottom by
    // two-row blocks one pixel wider on each side.
    const Color pale = lighten(shrineStone, 0.25f);
    c.rect(3, 0, 10, 16, pale);
    c.rect(5, 0, 1, 16, darken(pale, 0.15f));
    c.rect(8, 0, 1, 16, darken(pale, 0.15f));
    c.rect(11, 0, 1, 16, darken(pale, 0.2f));
    c.rect(2, 0, 12, 2, darken(shrineStone, 0.1f));
    c.rect(2, 14, 12, 2, darken(shrineStone, 0.1f));
}

constexpr Color ruinBrick = rgb(zone::ruinBrick);

void ruinWallTile(Canvas& c, bool top, uint32_t seed) {
    // Old brick gone dark, with mortar lines and holes where bricks fell out.
    const Color mortar = darken(ruinBrick, 0.45f);
    c.rect(0, 0, 16, 16, ruinBrick);
    // Four courses of four rows: row y + 3 of each is mortar, and vertical joints start at 0 in
    // even courses and 4 in odd ones, stepping by 8, so joints alternate.
    for (int y = 0; y < 16; y += 4) {
        c.rect(0, y + 3, 16, 1, mortar);
        const int offset = (y / 4) % 2 == 0 ? 0 : 4;
        for (int x = offset; x < 16; x += 8) {
            c.rect(x, y, 1, 3, mortar);
        }
    }
    // One dark hole 4 by 3 on rows 8 to 10, its x from 0 to 11 by hashNoise, so it never crosses
    // the right edge.
    c.rect(static_cast<int>(hashNoise(1, 2, seed) % 12u), 8, 4, 3, darken(ruinBrick, 0.6f));
    if (top) {
        // A broken top edge: columns of brick knocked down to uneven heights.
        for (int x = 0; x < 16; ++x) {
            // Heights are chosen per group of three columns because x / 3 feeds the hash: columns
            // 0-2 share one height, 3-5 the next, and column 15 stands alone; each height clears 0
            // to 6 rows from the top to transparent.
            const int gone = static_cast<int>(hashNoise(x / 3, 0, seed) % 7u);
            for (int y = 0; y < gone; ++y) {
                c.put(x, y, transparent);
            }
        }
    }
}

constexpr Color pineGreen = rgb(zone::pineGreen);

void pineTile(Canvas& c, bool top) {
    if (top) {
        // Apex at (8, 0) with a base from -2 to 18, wider than the tile, so the tip piece's lower
        // edge meets the full-width body below.
        c.triangle(8.0f, 0.0f, -2.0f, 16.0f, 18.0f, 16.0f, pineGreen);
    } else {
        c.rect(0, 0, 16, 16, pineGreen);
    }
    // Rows of needles, a shade lighter.
    for (int k = 0; k < 7; ++k) {
        // Fixed seed 23 with a row tag that differs between the two pieces; x is 1 to 14 and y 3
        // to 14.
        const int x = static_cast<int>(hashNoise(k, top ? 1 : 2, 23u) % 14u) + 1;
        const int y = static_cast<int>(hashNoise(k, top ? 3 : 4, 23u) % 12u) + 3;
        // Each needle is a small chevron drawn only where its centre pixel is already covered, so
        // on the tip piece it stays inside the triangle.
        if (c.at(x, y).a > 0) {
            c.line(x - 2, y + 1, x, y, lighten(pineGreen, 0.2f));
            c.line(x, y, x + 2, y + 1, lighten(pineGreen, 0.2f));
        }
    }
}

void darkTrunkTile(Canvas& c) {
    // The gloom colour fills behind the trunk, so the tile matches the gloom tile beside it.
    c.rect(0, 0, 16, 16, rgb(zone::woodsGloom));
    const Color bark = rgb(0x3e2c22);
    c.rect(4, 0, 8, 16, bark);
    c.rect(5, 0, 1, 16, lighten(bark, 0.2f));
    c.rect(9, 5, 1, 7, darken(bark, 0.35f));
}

void gloomTile(Canvas& c) {
    // The dusk under the pines, with a firefly now and then.
    c.rect(0, 0, 16, 16, rgb(zone::woodsGloom));
    // Fixed pixels rather than noise: two dark flecks and one bright firefly dot.
    c.pixel(4, 5, rgb(0x1c3a32));
    c.pixel(11, 12, rgb(0x1c3a32));
    c.pixel(12, 3, rgb(0xe8f070));
}

void doorTile(Canvas& c, bool top) {
    // The door is painted over a plain board wall, so the boards around it match wallPlank.
    wallTile(c, 0);
    const Color door = rgb(0x7a4a26);
    if (top) {
        // The top piece is an arch: an ellipse for the rounded head plus a rect filling from row 8
        // down, meeting the lower piece's full-height door at the tile boundary.
        c.ellipse(8.0f, 8.0f, 6.0f, 7.0f, door);
        c.rect(2, 8, 12, 8, door);
    } else {
        c.rect(2, 0, 12, 16, door);
        c.disc(11.0f, 6.0f, 1.0f, rgb(0xecbc3c));
    }
    // A dark split runs down column 7, starting under the arch in the top piece.
    c.rect(7, top ? 2 : 0, 1, top ? 14 : 16, darken(door, 0.3f));
}

constexpr Color roofTile = rgb(0xb8483a);

void roofSlope(Canvas& c, int kind) {
    // kind 0 rising to the right, 1 filled, 2 falling to the right
    if (kind == 0) {
        c.triangle(0.0f, 16.0f, 16.0f, 16.0f, 16.0f, 0.0f, roofTile);
    } else if (kind == 2) {
        c.triangle(0.0f, 16.0f, 16.0f, 16.0f, 0.0f, 0.0f, roofTile);
    } else {
        c.rect(0, 0, 16, 16, roofTile);
    }
    // Dark ridge rows every fourth row from row 3, applied only to pixels the roof already covers,
    // so the clear half of a sloped tile stays clear.
    for (int y = 3; y < 16; y += 4) {
        for (int x = 0; x < 16; ++x) {
            if (c.at(x, y).a > 0) {
                c.pixel(x, y, darken(roofTile, 0.3f));
            }
        }
    }
}

void chimneyTile(Canvas& c) {
    // Stack on columns 4 to 11 under a wider, darker cap on rows 0 to 2, with one joint on row 8.
    c.rect(4, 2, 8, 14, brickRed);
    c.rect(3, 0, 10, 3, darken(brickRed, 0.2f));
    c.rect(4, 8, 8, 1, darken(brickRed, 0.35f));
}

void fenceTile(Canvas& c) {
    // Two posts at columns 2 and 12, each three wide with a pointed tip rising to row 2, joined by
    // rails on rows 7-8 and 12-13.
    for (const int x : {2, 12}) {
        c.rect(x, 4, 3, 12, wood);
        c.triangle(fl(x), 4.0f, fl(x) + 3.0f, 4.0f, fl(x) + 1.5f, 2.0f, wood);
    }
    c.rect(0, 7, 16, 2, lighten(wood, 0.1f));
    c.rect(0, 12, 16, 2, lighten(wood, 0.1f));
}

void lampTile(Canvas& c, bool top) {
    const Color post = rgb(0x3a3a46);
    // The post runs the full height on the lower piece and only the lower half on the top piece,
    // under the lamp.
    c.rect(7, top ? 8 : 0, 2, top ? 8 : 16, post);
    if (top) {
        // The wide faint glow is drawn before the lamp body, so the body and its frame cover its
        // centre.
        c.disc(8.0f, 6.0f, 6.0f, withAlpha(rgb(0xffe080), 0.25f));
        c.rect(5, 2, 6, 6, rgb(0xffe080));
        c.rect(4, 1, 8, 1, post);
        c.rect(4, 8, 8, 1, post);
    } else {
        c.rect(5, 14, 6, 2, post);
    }
}

void barrelTile(Canvas& c) {
    // Barrel body is an ellipse centred low, with two hoops across it on rows 7 and 12.
    c.ellipse(8.0f, 10.0f, 6.0f, 6.0f, wood);
    c.rect(2, 7, 12, 1, rgb(0x4a4e5a));
    c.rect(2, 12, 12, 1, rgb(0x4a4e5a));
}

// A signpost whose board ends in a point on the side the road leads to.
void signTile(Canvas& c, bool pointsWest) {
    // Post below and board above with a darker slot across it; a triangle on one side then turns
    // that end of the board into a point.
    c.rect(7, 8, 2, 8, woodDark);
    c.rect(2, 3, 12, 6, wood);
    c.rect(4, 5, 8, 1, woodDark);
    if (pointsWest) {
        c.triangle(2.0f, 3.0f, 0.0f, 6.0f, 2.0f, 9.0f, wood);
    } else {
        c.triangle(14.0f, 3.0f, 14.0f, 9.0f, 16.0f, 6.0f, wood);
    }
}

void groundDecor(Canvas& c, int kind) {
    // kind 0 tuft, 1 flowers, 2 shrub, 3 pebbles, 4 mushrooms
    switch (kind) {
    case 0:
        for (int k = 0; k < 5; ++k) {
            // Five blades rising from the bottom row, alternating the two greens, with tips
            // leaning and heights varied by k.
            c.line(3 + k * 2, 15, 2 + k * 2 + (k % 2) * 2, 9 + (k % 3), k % 2 == 0 ? grassGreen : grassLight);
        }
        break;
    case 1:
        for (int k = 0; k < 3; ++k) {
            // Three stems at x 3, 8 and 13; the middle flower takes a second colour, and odd k
            // sits one row lower.
            const int x = 3 + k * 5;
            c.line(x, 15, x, 10 + k % 2, grassGreen);
            c.disc(fl(x) + 0.5f, 9.5f + fl(k % 2), 1.6f, k == 1 ? rgb(0xf0e050) : rgb(0xf06a9a));
        }
        break;
    case 2:
        c.ellipse(8.0f, 12.0f, 7.0f, 4.5f, rgb(0x3f8a3a));
        c.disc(5.0f, 10.0f, 3.0f, rgb(0x4f9a44));
        break;
    case 3:
        c.ellipse(5.0f, 14.5f, 2.5f, 1.5f, stone);
        c.ellipse(11.0f, 15.0f, 2.0f, 1.0f, stoneDark);
        break;
    // Handles kind 4 and also any value outside 0 to 3.
    default:
        for (const int x : {5, 10}) {
            c.rect(x, 12, 1, 4, rgb(0xf0e4c8));
            c.ellipse(fl(x) + 0.5f, 11.5f, 2.5f, 1.5f, rgb(0xc8503a));
        }
        break;
    }
}

void vineTile(Canvas& c) {
    // Two slightly slanted stems with leaf discs every four rows, the right stem's leaves two rows
    // lower than the left's.
    c.line(5, 0, 6, 15, rgb(0x3f8a3a));
    c.line(11, 0, 10, 11, rgb(0x3f8a3a));
    for (int y = 2; y < 15; y += 4) {
        c.disc(6.0f, fl(y), 1.3f, rgb(0x5aa84a));
        c.disc(10.5f, fl(y) + 2.0f, 1.3f, rgb(0x5aa84a));
    }
}

// --- interface --------------------------------------------------------------------

// Panel frame pieces: a 3-pixel gold border on the tile's outer sides only,
// the rest transparent (the panel's inside is drawn by the game).
void framePiece(Canvas& c, bool top, bool bottom, bool left, bool right) {
    // Draws one side of the frame: a dark band with a single gold line one pixel in along its long
    // axis; for a band three thick that is its middle row or column.
    const auto band = [&](int x, int y, int w, int h) {
        c.rect(x, y, w, h, frameDark);
        c.rect(x + (w > h ? 0 : 1), y + (w > h ? 1 : 0), w > h ? w : 1, w > h ? 1 : h, frameGold);
    };
    if (top) {
        // The top band covers rows 0 to 2 with gold on row 1; the bottom covers 13 to 15 with gold
        // on row 14; left and right do the same on columns.
        band(0, 0, 16, 3);
    }
    if (bottom) {
        band(0, 13, 16, 3);
    }
    if (left) {
        band(0, 0, 3, 16);
    }
    if (right) {
        band(13, 0, 3, 16);
    }
    // Only a piece with both a horizontal and a vertical side is a corner; its stud is centred at
    // 1.5 or 14.5 on each axis, over the gold lines, and its outermost pixel is cleared. Top and
    // right gives a centre of (14.5, 1.5) and clears (15, 0).
    if ((top || bottom) && (left || right)) {
        // A gem stud on every corner.
        const float x = left ? 1.5f : 14.5f;
        const float y = top ? 1.5f : 14.5f;
        c.disc(x, y, 2.2f, frameGold);
        c.disc(x, y, 1.0f, rgb(0x5ac8f0));
        c.put(left ? 0 : 15, top ? 0 : 15, transparent);
    }
}

void pointerTile(Canvas& c) {
    // A gold arrowhead inside a larger dark one, leaving a dark rim.
    c.triangle(4.0f, 3.0f, 4.0f, 13.0f, 13.0f, 8.0f, frameDark);
    c.triangle(5.0f, 5.0f, 5.0f, 11.0f, 11.0f, 8.0f, frameGold);
}

void pageMarkerTile(Canvas& c, bool last) {
    // The last-page marker is a square and returns early; every other page gets a downward
    // triangle, gold over dark.
    if (last) {
        c.rect(4, 4, 8, 8, frameDark);
        c.rect(5, 5, 6, 6, frameGold);
        return;
    }
    c.triangle(3.0f, 5.0f, 13.0f, 5.0f, 8.0f, 12.0f, frameDark);
    c.triangle(5.0f, 6.0f, 11.0f, 6.0f, 8.0f, 10.0f, frameGold);
}

// Which layer a tile may occupy; checkPlacement compares it with the solidity and ladder flags of
// the tile's position.
enum class TileKind { solid, ladder, decoration, interface };

// One painted tile: where it goes on the sheet, the kind its position must have, and a callback
// that paints into a fresh 16 by 16 canvas.
struct TileArt {
    TilePosition position;
    TileKind kind;
    std::function<void(Canvas&)> draw;
};

// Lists every fixed tile and then the generated cave and dungeon ranges; each entry passes its
// painter a constant seed, and entries use different seeds so neighbouring variants differ.
// writeTileset later rejects repeated positions and mismatched kinds.
std::vector<TileArt> tileArt() {
    using namespace tiles;
    std::vector<TileArt> art = {
        {grassLeft, TileKind::solid, [](Canvas& c) { grassTop(c, 1u, true, false); }},
        {grass, TileKind::solid, [](Canvas& c) { grassTop(c, 2u, false, false); }},
        {grassTufts, TileKind::solid,
         [](Canvas& c) {
             grassTop(c, 3u, false, false);
             c.line(4, 0, 3, 0, grassLight);
         }},
        {grassFlowers, TileKind::solid,
         [](Canvas& c) {
             grassTop(c, 4u, false, false);
             c.pixel(4, 1, rgb(0xf06a9a));
             c.pixel(11, 2, rgb(0xf0e050));
         }},
        {grassRight, TileKind::solid, [](Canvas& c) { grassTop(c, 5u, false, true); }},
        {grassSingle, TileKind::solid, [](Canvas& c) { grassTop(c, 6u, true, true); }},
        {grassPebbles, TileKind::solid,
         [](Canvas& c) {
             grassTop(c, 7u, false, false);
             c.rect(6, 10, 3, 2, stone);
         }},
        {dirt, TileKind::solid, [](Canvas& c) { soilBody(c, 8u); }},
        {dirtSpeckled, TileKind::solid, [](Canvas& c) { speckle(c, soil, lighten(soil, 0.2f), 0.15f, 9u); }},
        {dirtStones, TileKind::solid,
         [](Canvas& c) {
             soilBody(c, 10u);
             c.ellipse(5.0f, 6.0f, 3.0f, 2.0f, stone);
             c.ellipse(11.0f, 12.0f, 2.5f, 2.0f, stoneDark);
         }},
        {dirtRoots, TileKind::solid,
         [](Canvas& c) {
             soilBody(c, 11u);
             c.line(0, 4, 7, 9, rgb(0xc8a070));
             c.line(7, 9, 15, 7, rgb(0xc8a070));
         }},
        {dirtDeep, TileKind::solid, [](Canvas& c) { speckle(c, darken(soil, 0.12f), soilDark, 0.2f, 12u); }},
        {stoneTop, TileKind::solid,
         [](Canvas& c) {
             stoneBricks(c, stone, stoneDark, 13u, false);
             c.rect(0, 0, 16, 2, rgb(0x6a9a4a));
         }},
        {stoneBrick, TileKind::solid, [](Canvas& c) { stoneBricks(c, stone, stoneDark, 14u, false); }},
        {stoneBrickCracked, TileKind::solid, [](Canvas& c) { stoneBricks(c, stone, stoneDark, 15u, true); }},
        {stoneMossy, TileKind::solid,
         [](Canvas& c) {
             stoneBricks(c, stone, stoneDark, 16u, false);
             c.disc(4.0f, 3.0f, 3.0f, rgb(0x6a9a4a));
             c.disc(12.0f, 12.0f, 2.0f, rgb(0x6a9a4a));
         }},
        {cobbleLeft, TileKind::solid, [](Canvas& c) { rock(c, stone, stoneDark, 17u, true); }},
        {cobble, TileKind::solid, [](Canvas& c) { rock(c, stone, stoneDark, 18u, false); }},
        {cobbleRight, TileKind::solid, [](Canvas& c) { rock(c, stone, stoneDark, 19u, true); }},
        {stoneBlock, TileKind::solid,
         [](Canvas& c) {
             c.rect(0, 0, 16, 16, stone);
             c.rect(1, 1, 14, 14, lighten(stone, 0.1f));
             c.shade(0.2f);
         }},
        {stoneBlockDark, TileKind::solid,
         [](Canvas& c) {
             c.rect(0, 0, 16, 16, stoneDark);
             c.rect(1, 1, 14, 14, stone);
         }},
        {stoneSlab, TileKind::solid,
         [](Canvas& c) {
             c.rect(0, 0, 16, 16, stoneDark);
             c.rect(0, 0, 16, 3, stone);
         }},
        {plankLeft, TileKind::solid,
         [](Canvas& c) {
             planks(c, wood, 20u);
             c.rect(0, 0, 2, 16, woodDark);
         }},
        {plank, TileKind::solid, [](Canvas& c) { planks(c, wood, 21u); }},
        {plankKnot, TileKind::solid,
         [](Canvas& c) {
             planks(c, wood, 22u);
             c.disc(9.0f, 10.0f, 1.5f, woodDark);
         }},
        {plankRight, TileKind::solid,
         [](Canvas& c) {
             planks(c, wood, 23u);
             c.rect(14, 0, 2, 16, woodDark);
         }},
        {plankSingle, TileKind::solid,
         [](Canvas& c) {
             planks(c, wood, 24u);
             c.rect(0, 0, 2, 16, woodDark);
             c.rect(14, 0, 2, 16, woodDark);
         }},
        {roofLeft, TileKind::solid,
         [](Canvas& c) {
             roofSlope(c, 1);
             c.rect(0, 0, 2, 16, darken(roofTile, 0.3f));
         }},
        {roof, TileKind::solid, [](Canvas& c) { roofSlope(c, 1); }},
        {roofRight, TileKind::solid,
         [](Canvas& c) {
             roofSlope(c, 1);
             c.rect(14, 0, 2, 16, darken(roofTile, 0.3f));
         }},
        {logBeam, TileKind::solid,
         [](Canvas& c) {
             c.rect(0, 0, 16, 16, woodDark);
             c.rect(0, 2, 16, 12, wood);
             c.ring(8.0f, 8.0f, 4.0f, 1.0f, woodDark);
         }},
        {crate, TileKind::solid,
         [](Canvas& c) {
             c.rect(0, 0, 16, 16, wood);
             c.rect(1, 1, 14, 14, lighten(wood, 0.1f));
             c.line(1, 1, 14, 14, woodDark);
             c.line(14, 1, 1, 14, woodDark);
         }},
        {woodBlock, TileKind::solid, [](Canvas& c) { planks(c, lighten(wood, 0.1f), 25u); }},
        {woodBlockDark, TileKind::solid, [](Canvas& c) { planks(c, woodDark, 26u); }},
        {brickTop, TileKind::solid,
         [](Canvas& c) {
             stoneBricks(c, brickRed, darken(brickRed, 0.45f), 27u, false);
             c.rect(0, 0, 16, 2, stone);
         }},
        {brick, TileKind::solid,
         [](Canvas& c) { stoneBricks(c, brickRed, darken(brickRed, 0.45f), 28u, false); }},
        {brickCracked, TileKind::solid,
         [](Canvas& c) { stoneBricks(c, brickRed, darken(brickRed, 0.45f), 29u, true); }},
        {brickDark, TileKind::solid,
         [](Canvas& c) { stoneBricks(c, darken(brickRed, 0.3f), darken(brickRed, 0.6f), 30u, false); }},
        {ladderTop, TileKind::ladder, [](Canvas& c) { ladderTile(c, true, false, false); }},
        {ladder, TileKind::ladder, [](Canvas& c) { ladderTile(c, false, false, false); }},
        {ladderWorn, TileKind::ladder, [](Canvas& c) { ladderTile(c, false, false, true); }},
        {ladderBottom, TileKind::ladder, [](Canvas& c) { ladderTile(c, false, true, false); }},
        {skyHigh, TileKind::decoration, [](Canvas& c) { skyTile(c, skyDeep, skyBlue); }},
        {sky, TileKind::decoration, [](Canvas& c) { skyTile(c, skyBlue, skyBlue); }},
        {skyLow, TileKind::decoration, [](Canvas& c) { skyTile(c, skyBlue, skyPale); }},
        {cloudLeft, TileKind::decoration, [](Canvas& c) { cloudTile(c, true, false); }},
        {cloud, TileKind::decoration, [](Canvas& c) { cloudTile(c, false, false); }},
        {cloudRight, TileKind::decoration, [](Canvas& c) { cloudTile(c, false, true); }},
        {hillTop, TileKind::decoration, [](Canvas& c) { hillTile(c, true); }},
        {hill, TileKind::decoration, [](Canvas& c) { hillTile(c, false); }},
        {canopyTop, TileKind::decoration, [](Canvas& c) { canopyTile(c, 0); }},
        {canopy, TileKind::decoration, [](Canvas& c) { canopyTile(c, 1); }},
        {canopyBottom, TileKind::decoration, [](Canvas& c) { canopyTile(c, 2); }},
        {trunk, TileKind::decoration, [](Canvas& c) { trunkTile(c, false); }},
        {trunkBase, TileKind::decoration, [](Canvas& c) { trunkTile(c, true); }},
        {fence, TileKind::decoration, fenceTile},
        {lampTop, TileKind::decoration, [](Canvas& c) { lampTile(c, true); }},
        {lampPost, TileKind::decoration, [](Canvas& c) { lampTile(c, false); }},
        {barrel, TileKind::decoration, barrelTile},
        {sign, TileKind::decoration, [](Canvas& c) { signTile(c, false); }},
        {signWest, TileKind::decoration, [](Canvas& c) { signTile(c, true); }},
        {wallPlank, TileKind::decoration, [](Canvas& c) { wallTile(c, 0); }},
        {wallWindow, TileKind::decoration, [](Canvas& c) { wallTile(c, 1); }},
        {doorTop, TileKind::decoration, [](Canvas& c) { doorTile(c, true); }},
        {doorBottom, TileKind::decoration, [](Canvas& c) { doorTile(c, false); }},
        {roofSlopeLeft, TileKind::decoration, [](Canvas& c) { roofSlope(c, 0); }},
        {roofFill, TileKind::decoration, [](Canvas& c) { roofSlope(c, 1); }},
        {roofSlopeRight, TileKind::decoration, [](Canvas& c) { roofSlope(c, 2); }},
        {chimney, TileKind::decoration, chimneyTile},
        {wallBeam, TileKind::decoration, [](Canvas& c) { wallTile(c, 2); }},
        {wallShop, TileKind::decoration, [](Canvas& c) { wallTile(c, 3); }},
        {tuft, TileKind::decoration, [](Canvas& c) { groundDecor(c, 0); }},
        {flowers, TileKind::decoration, [](Canvas& c) { groundDecor(c, 1); }},
        {shrub, TileKind::decoration, [](Canvas& c) { groundDecor(c, 2); }},
        {pebbles, TileKind::decoration, [](Canvas& c) { groundDecor(c, 3); }},
        {mushrooms, TileKind::decoration, [](Canvas& c) { groundDecor(c, 4); }},
        {caveBack, TileKind::decoration,
         [](Canvas& c) { speckle(c, caveDark, darken(caveDark, 0.3f), 0.2f, 31u); }},
        {vines, TileKind::decoration, vineTile},
        {shrineWall, TileKind::decoration, [](Canvas& c) { shrineWallTile(c, false); }},
        {shrineRune, TileKind::decoration, [](Canvas& c) { shrineWallTile(c, true); }},
        {shrinePillar, TileKind::decoration, shrinePillarTile},
        {ruinWall, TileKind::decoration, [](Canvas& c) { ruinWallTile(c, false, 32u); }},
        {ruinWallTop, TileKind::decoration, [](Canvas& c) { ruinWallTile(c, true, 33u); }},
        {pineTop, TileKind::decoration, [](Canvas& c) { pineTile(c, true); }},
        {pine, TileKind::decoration, [](Canvas& c) { pineTile(c, false); }},
        {darkTrunk, TileKind::decoration, darkTrunkTile},
        {gloom, TileKind::decoration, gloomTile},
        {panelTopLeft, TileKind::interface, [](Canvas& c) { framePiece(c, true, false, true, false); }},
        {panelTop, TileKind::interface, [](Canvas& c) { framePiece(c, true, false, false, false); }},
        {panelTopRight, TileKind::interface, [](Canvas& c) { framePiece(c, true, false, false, true); }},
        {panelLeft, TileKind::interface, [](Canvas& c) { framePiece(c, false, false, true, false); }},
        {panelRight, TileKind::interface, [](Canvas& c) { framePiece(c, false, false, false, true); }},
        {panelBottomLeft, TileKind::interface, [](Canvas& c) { framePiece(c, false, true, true, false); }},
        {panelBottom, TileKind::interface, [](Canvas& c) { framePiece(c, false, true, false, false); }},
        {panelBottomRight, TileKind::interface, [](Canvas& c) { framePiece(c, false, true, false, true); }},
        {listPointer, TileKind::interface, pointerTile},
        {pageMarker, TileKind::interface, [](Canvas& c) { pageMarkerTile(c, false); }},
        {lastPageMarker, TileKind::interface, [](Canvas& c) { pageMarkerTile(c, true); }},
    };
    // Cave rock and dark stone fill their whole solid ranges with variations.
    for (int column = 0; column < 12; ++column) {
        // The seed is captured by value, so each callback keeps its own column's seed after the
        // loop moves on.
        const auto seed = static_cast<uint32_t>(40 + column);
        art.push_back(
            {{column, 16}, TileKind::solid, [seed](Canvas& c) { rock(c, cave, caveDark, seed, true); }});
        art.push_back({{column, 17}, TileKind::solid, [seed](Canvas& c) {
                           rock(c, cave, caveDark, seed + 20u, false);
                       }});
    }
    // Dungeon rows 20 and 21 over six columns: brick seeds 70 to 75 crack on even seeds, that is
    // columns 0, 2 and 4, and the rock below uses seeds 80 to 85.
    for (int column = 0; column < 6; ++column) {
        const auto seed = static_cast<uint32_t>(70 + column);
        art.push_back({{column, 20}, TileKind::solid, [seed](Canvas& c) {
                           stoneBricks(c, dungeon, darken(dungeon, 0.4f), seed, seed % 2u == 0u);
                       }});
        art.push_back({{column, 21}, TileKind::solid, [seed](Canvas& c) {
                           rock(c, dungeon, darken(dungeon, 0.35f), seed + 10u, false);
                       }});
    }
    return art;
}

void checkPlacement(const TileArt& tile) {
    // The expected layer comes from the position alone through the tileset's solid and ladder
    // lookups, and must agree with the kind listed for the tile.
    const bool solid = isSolidTile(tile.position);
    const bool ladder = isLadderTile(tile.position);
    // solid needs a position that is solid and not a ladder, ladder one that is a ladder and not
    // solid, and decoration or interface one that is neither.
    const bool right = tile.kind == TileKind::solid    ? solid && !ladder
                       : tile.kind == TileKind::ladder ? ladder && !solid
                                                       : !solid && !ladder;
    if (!right) {
        fail("tile ({}, {}) is drawn in a position of the wrong kind", tile.position.column,
             tile.position.row);
    }
}

// `back` over `sky` as the game shows the two layers: the bake copies an
// opaque or clear pixel as it is and gives a partly clear one one more step
// of alpha; the graphics device then blends that over the sky.
Canvas overSky(const Canvas& sky, const Canvas& back) {
    // The result has the sky's size, and back is read at the same coordinates.
    Canvas composed(sky.width(), sky.height());
    for (int y = 0; y < sky.height(); ++y) {
        for (int x = 0; x < sky.width(); ++x) {
            const Color below = sky.at(x, y);
            // Blending onto a fully clear colour with a white tint gives the baked pixel; its
            // alpha then weighs the mix below.
            const Color baked = ColorAlphaBlend(Color{0, 0, 0, 0}, back.at(x, y), WHITE);
            const float alpha = static_cast<float>(baked.a) / 255.0f;
            // A linear blend rounded to nearest: with a baked alpha of 64, alpha is about 0.251,
            // so a front channel of 200 over 100 gives 200 × 0.251 + 100 × 0.749 ≈ 125.1, stored
            // as 125.
            const auto blend = [&](unsigned char front, unsigned char behind) {
                return static_cast<unsigned char>(std::lround(static_cast<float>(front) * alpha +
                                                              static_cast<float>(behind) * (1.0f - alpha)));
            };
            // A fully clear baked pixel leaves the sky pixel unchanged; otherwise the result keeps
            // the sky's alpha, so over a sky tile the composed tile is as opaque as the sky.
            composed.put(x, y,
                         baked.a == 0 ? below
                                      : Color{blend(baked.r, below.r), blend(baked.g, below.g),
                                              blend(baked.b, below.b), below.a});
        }
    }
    return composed;
}

// Each backdrop laid over each sky tile it may stand before.
std::vector<TileArt> backdropsOverSky(const std::vector<TileArt>& art) {
    // Paints a listed tile by finding its entry in art by position and running its draw on a new
    // 16 by 16 canvas; the sky and every backdrop must therefore be listed in art.
    const auto drawn = [&](TilePosition position) {
        const auto found = std::ranges::find(art, position, &TileArt::position);
        Canvas cell(16, 16);
        found->draw(cell);
        return cell;
    };
    // Every listed backdrop over both sky and skyHigh, each placed at the position backdropOverSky
    // gives that pair.
    std::vector<TileArt> composed;
    for (const TilePosition sky : {tiles::sky, tiles::skyHigh}) {
        for (const TilePosition backdrop : tiles::backdrops) {
            composed.push_back({backdropOverSky(backdrop, sky), TileKind::decoration,
                                [=](Canvas& c) { c = overSky(drawn(sky), drawn(backdrop)); }});
        }
    }
    return composed;
}

void writeTileset(ProjectOutput& output) {
    // Each tile gets a 20-pixel cell with the 16-pixel tile placed 2 pixels in, leaving a 2-pixel
    // gutter all round; tile (3, 16) lands at x 62, y 322.
    Canvas sheet(tilesetColumns * 20, tilesetRows * 20);
    std::vector<TilePosition> drawn;
    std::vector<TileArt> art = tileArt();
    // The composites are appended after tileArt's own entries, so they go through the same kind
    // and duplicate checks.
    std::ranges::move(backdropsOverSky(art), std::back_inserter(art));
    for (const auto& tile : art) {
        checkPlacement(tile);
        // Repeated positions are found by a linear search over those already drawn and reported
        // through fail, rather than letting a later tile paint over an earlier one.
        if (std::ranges::find(drawn, tile.position) != drawn.end()) {
            fail("tile ({}, {}) is drawn twice", tile.position.column, tile.position.row);
        }
        drawn.push_back(tile.position);
        Canvas cell(16, 16);
        tile.draw(cell);
        sheet.blit(cell, tile.position.column * 20 + 2, tile.position.row * 20 + 2);
    }
    // The sheet is written and then described under the same texture path.
    output.writePng("textures/tileset-initial.png", sheet.image());
    output.describe("texture", "textureFilePath", "textures/tileset-initial.png");
}

// --- hearts and the gem icon ----------------------------------------------------

void heart(Canvas& c, int x, bool full) {
    // Each heart is an 8 by 8 block at column offset x on rows 0 to 7.
    const Color red = rgb(0xe0303a);
    const Color outline = rgb(0x3a0a14);
    // Two masks of eight rows of eight characters, where '#' marks a pixel: shape gives the
    // outline and inside the fill.
    static constexpr const char* shape[] = {
        ".##.##..", "#..#..#.", "#.....#.", "#.....#.", ".#...#..", "..#.#...", "...#....", "........",
    };
    static constexpr const char* inside[] = {
        "........", ".##.##..", ".#####..", ".#####..", "..###...", "...#....", "........", "........",
    };
    for (int y = 0; y < 8; ++y) {
        for (int i = 0; i < 8; ++i) {
            // The outline wins where both masks mark a pixel; the fill is red for a full heart and
            // a dim colour for an empty one.
            if (shape[y][i] == '#') {
                c.pixel(x + i, y, outline);
            } else if (inside[y][i] == '#') {
                c.pixel(x + i, y, full ? red : rgb(0x4a3a44));
            }
        }
    }
    // Only full hearts get the pale highlight pixel at cell column 1, row 1.
    if (full) {
        c.pixel(x + 1, 1, rgb(0xffb0b8));
    }
}

void writeHealth(ProjectOutput& output) {
    // A strip of three 8-wide cells: full at x 0, the half heart at 8 and empty at 16.
    Canvas sheet(24, 8);
    heart(sheet, 0, true);
    heart(sheet, 16, false);
    // (8, 0) is free; a half heart keeps the strip complete.
    heart(sheet, 8, false);
    // The half heart starts empty, then columns 9 and 10 (cell columns 1 and 2) on rows 1 to 4 and
    // the pixel at (10, 5) are repainted in the full heart's red.
    sheet.rect(9, 1, 2, 4, rgb(0xe0303a));
    sheet.rect(10, 5, 1, 1, rgb(0xe0303a));
    output.writePng("textures/health.png", sheet.image());
    output.describe("texture", "textureFilePath", "textures/health.png");
}

void writeItems(ProjectOutput& output) {
    // The heads-up display reads the gem icon from (8, 40, 16, 16).
    Canvas sheet(32, 64);
    // The gem is built on its own 16 by 16 canvas and blitted at (8, 40), so it fills exactly the
    // region the display reads; the rest of the sheet stays empty.
    Canvas gem(16, 16);
    const Color blue = rgb(0x3ad8e8);
    // Lower body first, then two lighter facets forming the crown, then darker edges, a brighter
    // girdle row and one white glint; outline is called last so it sees the finished shape.
    gem.triangle(2.5f, 6.0f, 13.5f, 6.0f, 8.0f, 14.5f, blue);
    gem.triangle(2.5f, 6.0f, 5.0f, 2.0f, 11.0f, 2.0f, lighten(blue, 0.35f));
    gem.triangle(2.5f, 6.0f, 11.0f, 2.0f, 13.5f, 6.0f, lighten(blue, 0.35f));
    gem.line(5, 6, 8, 13, darken(blue, 0.3f));
    gem.line(11, 6, 8, 13, darken(blue, 0.3f));
    gem.rect(3, 6, 10, 1, lighten(blue, 0.15f));
    gem.pixel(6, 4, white);
    gem.outline();
    sheet.blit(gem, 8, 40);
    output.writePng("textures/items.png", sheet.image());
    output.describe("texture", "textureFilePath", "textures/items.png");
}

} // namespace

void writeInterfaceTextures(ProjectOutput& output) {
    // Writes the three textures in turn; each writer writes its PNG and then describes it as a
    // texture.
    writeTileset(output);
    writeHealth(output);
    writeItems(output);
}

} // namespace zvz::demo
