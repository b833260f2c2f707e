// Where every tile of "tileset-initial.png" lies. The game decides which
// tiles are solid and which are ladders by their position in the tileset
// alone, and takes its interface panel from fixed positions too, so the
// positions below are not a free choice: terrain stands on the solid
// positions, ladders on the ladder column, decoration everywhere else.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>

namespace zvz::demo {

struct TilePosition {
    int column = 0;
    int row = 0;
    friend bool operator==(const TilePosition&, const TilePosition&) = default;
};

// 16 x 16 tiles on a 20-pixel grid, inset 2 pixels; 22 x 22 of them.
constexpr int tilesetColumns = 22;
constexpr int tilesetRows = 22;

// The game's rules, mirrored here so the generator can check every tile it
// places.
bool isSolidTile(TilePosition tile);
bool isLadderTile(TilePosition tile);

namespace tiles {

// Solid terrain.
constexpr TilePosition grassLeft{0, 0};
constexpr TilePosition grass{1, 0};
constexpr TilePosition grassTufts{2, 0};
constexpr TilePosition grassFlowers{3, 0};
constexpr TilePosition grassRight{4, 0};
constexpr TilePosition grassSingle{5, 0};
constexpr TilePosition grassPebbles{6, 0};
constexpr TilePosition dirt{5, 1};
constexpr TilePosition dirtSpeckled{6, 1};
constexpr TilePosition dirtStones{5, 2};
constexpr TilePosition dirtRoots{6, 2};
constexpr TilePosition dirtDeep{7, 2};
constexpr TilePosition stoneTop{4, 6};
constexpr TilePosition stoneBrick{5, 6};
constexpr TilePosition stoneBrickCracked{6, 6};
constexpr TilePosition stoneMossy{7, 6};
constexpr TilePosition cobbleLeft{2, 7};
constexpr TilePosition cobble{3, 7};
constexpr TilePosition cobbleRight{4, 7};
constexpr TilePosition stoneBlock{5, 7};
constexpr TilePosition stoneBlockDark{6, 7};
constexpr TilePosition stoneSlab{7, 7};
constexpr TilePosition plankLeft{14, 9};
constexpr TilePosition plank{15, 9};
constexpr TilePosition plankKnot{16, 9};
constexpr TilePosition plankRight{17, 9};
constexpr TilePosition plankSingle{18, 9};
constexpr TilePosition roofLeft{19, 9};
constexpr TilePosition roof{20, 9};
constexpr TilePosition roofRight{21, 9};
constexpr TilePosition logBeam{14, 10};
constexpr TilePosition crate{15, 10};
constexpr TilePosition woodBlock{16, 10};
constexpr TilePosition woodBlockDark{17, 10};
constexpr TilePosition brickTop{18, 10};
constexpr TilePosition brick{19, 10};
constexpr TilePosition brickCracked{20, 10};
constexpr TilePosition brickDark{21, 10};
// Rows 16 and 17, columns 0 to 11: cave rock; rows 20 and 21, columns 0 to 5: dark stone.
constexpr TilePosition caveTop{0, 16};
constexpr TilePosition caveRock{0, 17};
constexpr TilePosition darkStone{0, 20};

// Ladders: column 0, rows 4 to 7.
constexpr TilePosition ladderTop{0, 4};
constexpr TilePosition ladder{0, 5};
constexpr TilePosition ladderWorn{0, 6};
constexpr TilePosition ladderBottom{0, 7};

// Decoration (never solid).
constexpr TilePosition skyHigh{1, 3};
constexpr TilePosition sky{2, 3};
constexpr TilePosition skyLow{3, 3};
constexpr TilePosition cloudLeft{4, 3};
constexpr TilePosition cloud{5, 3};
constexpr TilePosition cloudRight{6, 3};
constexpr TilePosition hillTop{7, 3};
constexpr TilePosition hill{8, 3};
constexpr TilePosition canopyTop{9, 3};
constexpr TilePosition canopy{10, 3};
constexpr TilePosition canopyBottom{11, 3};
constexpr TilePosition trunk{12, 3};
constexpr TilePosition trunkBase{13, 3};
constexpr TilePosition fence{14, 3};
constexpr TilePosition lampTop{15, 3};
constexpr TilePosition lampPost{16, 3};
constexpr TilePosition barrel{17, 3};
constexpr TilePosition sign{18, 3};
constexpr TilePosition signWest{19, 3};
constexpr TilePosition wallPlank{1, 4};
constexpr TilePosition wallWindow{2, 4};
constexpr TilePosition doorTop{3, 4};
constexpr TilePosition doorBottom{4, 4};
constexpr TilePosition roofSlopeLeft{5, 4};
constexpr TilePosition roofFill{6, 4};
constexpr TilePosition roofSlopeRight{7, 4};
constexpr TilePosition chimney{8, 4};
constexpr TilePosition wallBeam{9, 4};
constexpr TilePosition wallShop{10, 4};
constexpr TilePosition tuft{1, 5};
constexpr TilePosition flowers{2, 5};
constexpr TilePosition shrub{3, 5};
constexpr TilePosition pebbles{4, 5};
constexpr TilePosition mushrooms{5, 5};
constexpr TilePosition caveBack{6, 5};
constexpr TilePosition vines{7, 5};
// Each later zone of the forest has backdrops of its own, so that a glance
// tells where the player is: the lens shrine's carved pale stone, the ruins'
// crumbling red brick, the deep woods' dark pines and gloom, the arenas' cave.
constexpr TilePosition shrineWall{0, 11};
constexpr TilePosition shrineRune{1, 11};
constexpr TilePosition shrinePillar{2, 11};
constexpr TilePosition ruinWall{3, 11};
constexpr TilePosition ruinWallTop{4, 11};
constexpr TilePosition pineTop{5, 11};
constexpr TilePosition pine{6, 11};
constexpr TilePosition darkTrunk{7, 11};
constexpr TilePosition gloom{8, 11};

// Every backdrop that may stand before the sky, in a fixed order.
inline constexpr TilePosition backdrops[] = {
    cloudLeft,  cloud,     cloudRight, hillTop,       hill,         canopyTop,      canopy,      canopyBottom,
    trunk,      trunkBase, fence,      lampTop,       lampPost,     barrel,         sign,        wallPlank,
    wallWindow, doorTop,   doorBottom, roofSlopeLeft, roofFill,     roofSlopeRight, chimney,     wallBeam,
    wallShop,   caveBack,  shrineWall, shrineRune,    shrinePillar, ruinWall,       ruinWallTop, pineTop,
    pine,       darkTrunk, gloom,      signWest};

// Interface tiles, drawn at four times their size by the game's menus.
constexpr TilePosition panelTopLeft{20, 21};
constexpr TilePosition panelTop{17, 21};
constexpr TilePosition panelTopRight{21, 21};
constexpr TilePosition panelLeft{15, 21};
constexpr TilePosition panelRight{14, 21};
constexpr TilePosition panelBottomLeft{18, 21};
constexpr TilePosition panelBottom{16, 21};
constexpr TilePosition panelBottomRight{19, 21};
constexpr TilePosition listPointer{14, 20};
constexpr TilePosition pageMarker{16, 20};
constexpr TilePosition lastPageMarker{15, 20};

} // namespace tiles

// The tile that shows `backdrop` already laid over `sky` (tiles::sky or
// tiles::skyHigh), in rows 12 to 15. A level's sky and backdrops then bake
// into one layer: every layer is baked at the level's full size and held
// by the graphics device for the whole scene, and the sky layer alone costs
// as much as the others. Stops the generator for any other pair.
TilePosition backdropOverSky(TilePosition backdrop, TilePosition sky);

// Where that tile lies, or nothing for a pair the tileset has no tile for.
constexpr std::optional<TilePosition> backdropOverSkyPlace(TilePosition backdrop, TilePosition sky) {
    constexpr int firstRow = 12;
    const auto found = std::ranges::find(tiles::backdrops, backdrop);
    if (found == std::end(tiles::backdrops) || (sky != tiles::sky && sky != tiles::skyHigh)) {
        return std::nullopt;
    }
    const auto count = static_cast<int>(std::size(tiles::backdrops));
    const int index =
        static_cast<int>(found - std::begin(tiles::backdrops)) + (sky == tiles::skyHigh ? count : 0);
    return TilePosition{index % tilesetColumns, firstRow + index / tilesetColumns};
}

} // namespace zvz::demo
