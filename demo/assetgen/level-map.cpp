// Legend of the maps.
//
// back:   .  nothing            c  cloud              h  distant hill
//         w  house wall         W  wall with window   -  wall with a beam
//         $  wall with a sign   d  door (two tall)    /  \  R  roof slopes and roof
//         k  chimney            T  tree crown         t  tree trunk
//         f  fence              l  lamp (two tall)    o  barrel
//         i  signpost pointing east  <  signpost pointing west
//         n  shrine wall        u  shrine wall rune   P  shrine pillar
//         b  ruined brick wall (broken along its top)
//         N  dark pine crown    j  dark trunk         q  woods' gloom
//         K  cave wall
// ground: .  nothing            #  earth (grass on top)
//         s  stone              =  wooden planks      ^  roof tiles
//         x  crate              B  brick              H  ladder
//         +  a ladder rising through a plank platform
//         and the entity markers of the table
//
// A ladder's climb ends with the feet one tile below the top of its top
// tile, so a ladder that serves a platform rises one tile above it, through
// a '+' in the platform: there the planks are solid ground on "Ground" and
// the ladder runs on behind them on "Ladders". At the top the player stands
// on the planks over the ladder, walks off either way, or climbs down.
// While he climbs the view holds the ladder's middle, 180 px tall, so a
// ladder is at most eight tiles: on a taller one his head leaves the view
// before the climb ends.
// front:  .  nothing            "  grass tuft         *  flowers
//         p  pebbles            m  mushrooms          o  shrub
//         v  hanging vines
#include "assetgen/level-map.hpp"

#include "assetgen/canvas.hpp"
#include "assetgen/project-output.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

namespace zvz::demo {
namespace {

using Map = std::vector<std::string>;

char at(const Map& map, int column, int row) {
    if (row < 0 || row >= static_cast<int>(map.size()) || column < 0 ||
        column >= static_cast<int>(map[static_cast<size_t>(row)].size())) {
        return '.';
    }
    return map[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// One of `choices`, picked by position so that long runs of one tile vary.
TilePosition vary(std::initializer_list<TilePosition> choices, int column, int row, uint32_t seed) {
    const auto index = hashNoise(column, row, seed) % static_cast<uint32_t>(choices.size());
    return *(choices.begin() + index);
}

bool groundSolid(char c) {
    return c == '#' || c == 's' || c == '=' || c == '^' || c == 'x' || c == 'B';
}

std::optional<TilePosition> backTile(const Map& map, int column, int row) {
    using namespace tiles;
    const char c = at(map, column, row);
    const auto same = [&](int dc, int dr) { return at(map, column + dc, row + dr) == c; };
    switch (c) {
    case '.':
        return std::nullopt;
    case 'c':
        return !same(-1, 0) ? cloudLeft : (!same(1, 0) ? cloudRight : cloud);
    case 'h':
        return same(0, -1) ? hill : hillTop;
    case 'w':
        return wallPlank;
    case 'W':
        return wallWindow;
    case '-':
        return wallBeam;
    case '$':
        return wallShop;
    case 'd':
        return same(0, -1) ? doorBottom : doorTop;
    case '/':
        return roofSlopeLeft;
    case '\\':
        return roofSlopeRight;
    case 'R':
        return roofFill;
    case 'k':
        return chimney;
    case 'T':
        return !same(0, -1) ? canopyTop : (!same(0, 1) ? canopyBottom : canopy);
    case 't':
        return same(0, 1) ? trunk : trunkBase;
    case 'f':
        return fence;
    case 'l':
        return same(0, -1) ? lampPost : lampTop;
    case 'o':
        return barrel;
    case 'i':
        return sign;
    case '<':
        return signWest;
    case 'n':
        return shrineWall;
    case 'u':
        return shrineRune;
    case 'P':
        return shrinePillar;
    case 'b':
        return same(0, -1) ? ruinWall : ruinWallTop;
    case 'N':
        return same(0, -1) ? pine : pineTop;
    case 'j':
        return darkTrunk;
    case 'q':
        return gloom;
    case 'K':
        return caveBack;
    default:
        return std::nullopt;
    }
}

std::optional<TilePosition> groundTile(const Map& map, int column, int row) {
    using namespace tiles;
    const char c = at(map, column, row);
    const bool open = !groundSolid(at(map, column, row - 1));
    const bool left = at(map, column - 1, row) == c;
    const bool right = at(map, column + 1, row) == c;
    switch (c) {
    case '#': {
        if (open) {
            if (!left && !right) {
                return grassSingle;
            }
            if (!left) {
                return grassLeft;
            }
            if (!right) {
                return grassRight;
            }
            return vary({grass, grass, grassTufts, grassFlowers, grassPebbles}, column, row, 101u);
        }
        const bool shallow = groundSolid(at(map, column, row - 1)) && !groundSolid(at(map, column, row - 2));
        return shallow ? vary({dirt, dirtSpeckled}, column, row, 102u)
                       : vary({dirt, dirt, dirtSpeckled, dirtStones, dirtRoots, dirtDeep}, column, row, 103u);
    }
    case 's':
        return open ? stoneTop
                    : vary({stoneBrick, stoneBrick, stoneBrickCracked, stoneMossy}, column, row, 104u);
    case '=':
        return !left && !right
                   ? plankSingle
                   : (!left ? plankLeft
                            : (!right ? plankRight : vary({plank, plankKnot}, column, row, 105u)));
    case '^':
        return !left ? roofLeft : (!right ? roofRight : roof);
    case 'x':
        return crate;
    case 'B':
        return open ? brickTop : vary({brick, brick, brickCracked}, column, row, 106u);
    default:
        return std::nullopt; // empty, a ladder, or an entity marker
    }
}

bool ladderSymbol(char c) {
    return c == 'H' || c == '+';
}

std::optional<TilePosition> ladderTile(const Map& map, int column, int row) {
    using namespace tiles;
    if (!ladderSymbol(at(map, column, row))) {
        return std::nullopt;
    }
    const bool above = ladderSymbol(at(map, column, row - 1));
    const bool below = ladderSymbol(at(map, column, row + 1));
    return !above ? ladderTop : (!below ? ladderBottom : (row % 3 == 0 ? ladderWorn : ladder));
}

// The ground map with each ladder through planks as the planks alone.
Map terrainOf(Map ground) {
    for (std::string& line : ground) {
        std::ranges::replace(line, '+', '=');
    }
    return ground;
}

std::optional<TilePosition> frontTile(const Map& map, int column, int row) {
    using namespace tiles;
    switch (at(map, column, row)) {
    case '"':
        return tuft;
    case '*':
        return flowers;
    case 'p':
        return pebbles;
    case 'm':
        return mushrooms;
    case 'o':
        return shrub;
    case 'v':
        return vines;
    default:
        return std::nullopt;
    }
}

bool knownSymbol(std::string_view legend, char c) {
    return legend.find(c) != std::string_view::npos;
}

constexpr std::string_view backLegend = ".chwW-$d/\\RkTtfloi<nuPbNjqK";
constexpr std::string_view groundLegend = ".#s=^xBH+";
constexpr std::string_view frontLegend = ".\"*pmov";

void checkMap(const SceneMap& scene, const Map& map, std::string_view section, std::string_view legend,
              bool markersAllowed) {
    if (static_cast<int>(map.size()) != scene.rows) {
        fail("{}: [{}] has {} rows, not {}", scene.name, section, map.size(), scene.rows);
    }
    for (size_t row = 0; row < map.size(); ++row) {
        if (static_cast<int>(map[row].size()) != scene.columns) {
            fail("{}: [{}] row {} has {} columns, not {}", scene.name, section, row, map[row].size(),
                 scene.columns);
        }
        for (const char c : map[row]) {
            const bool marker =
                markersAllowed &&
                std::ranges::any_of(scene.markers, [&](const MarkerKind& m) { return m.symbol == c; });
            if (!knownSymbol(legend, c) && !marker) {
                fail("{}: [{}] row {} has the unknown symbol '{}'", scene.name, section, row, c);
            }
        }
    }
}

} // namespace

SceneMap readSceneMap(const std::filesystem::path& file) {
    std::ifstream input(file);
    if (!input) {
        fail("cannot read {}", file.string());
    }
    SceneMap scene;
    scene.name = file.stem().string();
    std::string section;
    std::string line;
    int lineNumber = 0;
    while (std::getline(input, line)) {
        ++lineNumber;
        // Inside a map "#" is earth; elsewhere it starts a comment.
        const bool inMap = section == "back" || section == "ground" || section == "front";
        if (line.empty() || (line[0] == '#' && !inMap)) {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        std::istringstream words(line);
        if (section.empty()) {
            std::string keyword;
            words >> keyword >> scene.columns >> scene.rows;
            if (keyword != "size" || scene.columns <= 0 || scene.rows <= 0) {
                fail("{}:{}: expected \"size <columns> <rows>\"", file.string(), lineNumber);
            }
        } else if (section == "back") {
            scene.back.push_back(line);
        } else if (section == "ground") {
            scene.ground.push_back(line);
        } else if (section == "front") {
            scene.front.push_back(line);
        } else if (section == "entities") {
            MarkerKind marker;
            std::string symbol;
            words >> symbol >> marker.name >> marker.kind;
            std::getline(words >> std::ws, marker.argument);
            if (symbol.size() != 1 || marker.name.empty() || marker.kind.empty()) {
                fail("{}:{}: expected \"<marker> <name> <kind> [argument]\"", file.string(), lineNumber);
            }
            marker.symbol = symbol[0];
            if (knownSymbol(groundLegend, marker.symbol)) {
                fail("{}:{}: the marker '{}' is a ground tile", file.string(), lineNumber, marker.symbol);
            }
            scene.markers.push_back(marker);
        } else {
            fail("{}:{}: unknown section [{}]", file.string(), lineNumber, section);
        }
    }
    checkMap(scene, scene.back, "back", backLegend, false);
    checkMap(scene, scene.ground, "ground", groundLegend, true);
    checkMap(scene, scene.front, "front", frontLegend, false);
    return scene;
}

std::vector<TileLayer> tileLayers(const SceneMap& map) {
    enum Kind { decoration, ladders, terrain };
    std::vector<TileLayer> layers(4);
    const Kind kinds[] = {decoration, ladders, terrain, decoration};
    layers[0].name = "Back";
    layers[1].name = "Ladders";
    layers[2].name = "Ground";
    layers[3].name = "Characters";
    const Map terrainMap = terrainOf(map.ground);
    for (int row = 0; row < map.rows; ++row) {
        for (auto& layer : layers) {
            layer.tiles.emplace_back();
        }
        for (int column = 0; column < map.columns; ++column) {
            const TilePosition sky = row == 0 ? tiles::skyHigh : tiles::sky;
            const std::optional<TilePosition> backdrop = backTile(map.back, column, row);
            const std::optional<TilePosition> placed[] = {
                backdrop ? backdropOverSky(*backdrop, sky) : sky, ladderTile(map.ground, column, row),
                groundTile(terrainMap, column, row), frontTile(map.front, column, row)};
            for (size_t k = 0; k < layers.size(); ++k) {
                const auto& tile = placed[k];
                if (tile && ((kinds[k] == terrain) != isSolidTile(*tile) ||
                             (kinds[k] == ladders) != isLadderTile(*tile))) {
                    fail("{}: the tile at column {}, row {} of layer {} is in the wrong tileset place",
                         map.name, column, row, layers[k].name);
                }
                layers[k].tiles.back().push_back(tile);
            }
        }
    }
    return layers;
}

std::vector<PlacedEntity> placedEntities(const SceneMap& map) {
    std::vector<PlacedEntity> placed;
    for (const auto& marker : map.markers) {
        int uses = 0;
        for (const auto& row : map.ground) {
            uses += static_cast<int>(std::ranges::count(row, marker.symbol));
        }
        if (uses == 0) {
            fail("{}: the marker '{}' ({}) is placed nowhere", map.name, marker.symbol, marker.name);
        }
    }
    std::vector<int> counts(map.markers.size(), 0);
    for (int row = 0; row < map.rows; ++row) {
        for (int column = 0; column < map.columns; ++column) {
            const char c = at(map.ground, column, row);
            const auto found = std::ranges::find(map.markers, c, &MarkerKind::symbol);
            if (found == map.markers.end()) {
                continue;
            }
            const auto index = static_cast<size_t>(found - map.markers.begin());
            int total = 0;
            for (const auto& line : map.ground) {
                total += static_cast<int>(std::ranges::count(line, c));
            }
            const std::string name =
                total == 1 ? found->name : found->name + "-" + std::to_string(++counts[index]);
            placed.push_back({name, found->kind, found->argument, column, row});
        }
    }
    return placed;
}

} // namespace zvz::demo
