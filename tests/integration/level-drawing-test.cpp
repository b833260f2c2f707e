// A level drawn as the game draws it: a fixture project's start scene
// entered by the start-up's own steps, so the level build bakes the level's
// layers from their tileset, and one world pass read back from a picture of
// the window's size. The baked tiles stand where the camera puts their
// level cells, and the player's sprite is drawn over them.
#include "physics/physics-world.hpp"
#include "support/offscreen-frame.hpp"
#include "support/started-game.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"
#include "view/world-drawing.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

[[maybe_unused]] testing::Environment* const window =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(1920, 1080, "level drawing"));

constexpr Color tileBlue{0, 0, 160, 255};
constexpr Color tileGreen{0, 200, 0, 255};
// Every sheet of the minimal project is this one colour.
constexpr Color sheetOrange{200, 120, 40, 255};
// Where nothing is drawn: the picture is cleared to black.
constexpr Color cleared{0, 0, 0, 255};

constexpr int columns = 8;
constexpr int rows = 4;
// The one green tile of the back layer; every other one is blue.
constexpr int greenColumn = 5;
constexpr int greenRow = 1;

// A tileset of two tiles in cells of 20 pixels, each tile inset by 2: blue
// at grid position (0, 0), green at (1, 0).
std::string tilesetImage() {
    Image image = GenImageColor(40, 20, BLANK);
    ImageDrawRectangle(&image, 2, 2, 16, 16, tileBlue);
    ImageDrawRectangle(&image, 22, 2, 16, 16, tileGreen);
    return pngOf(image);
}

// The start level: a back layer of blue tiles with one green one, and an
// empty "Characters" layer above it.
std::string levelFile(std::string_view tileset) {
    std::vector<std::string> backRows;
    std::vector<std::string> emptyRows;
    for (int row = 0; row < rows; ++row) {
        std::vector<std::string> back;
        std::vector<std::string> empty;
        for (int column = 0; column < columns; ++column) {
            const int position = column == greenColumn && row == greenRow ? 1 : 0;
            back.push_back(
                fmt::format(R"({{"source": {{"tileset": "{}", "gridPosition": [{}, 0]}}, "isSolid": false}})",
                            tileset, position));
            empty.emplace_back(R"({"source": null, "isSolid": false})");
        }
        backRows.push_back(fmt::format("[{}]", fmt::join(back, ", ")));
        emptyRows.push_back(fmt::format("[{}]", fmt::join(empty, ", ")));
    }
    const std::string grid = fmt::format(R"({{"size": [{}, {}]}})", columns, rows);
    return fmt::format(
        R"({{"version": 2, "tilemap": {{"grid": {0}, "tileSize": [16, 16], "layers": [)"
        R"({{"id": "7e2f3a4b-5c6d-4e7f-8a9b-0c1d2e3f4a51", "name": "Back", "grid": {0}, "tiles": [{1}]}}, )"
        R"({{"id": "7e2f3a4b-5c6d-4e7f-8a9b-0c1d2e3f4a52", "name": "Characters", "grid": {0}, "tiles": [{2}]}}]}}}})",
        grid, fmt::join(backRows, ", "), fmt::join(emptyRows, ", "));
}

// The centre of a level cell in world coordinates: the level is centred on
// the world's origin.
Vector2 cellCentre(int column, int row) {
    return {(static_cast<float>(column) - columns / 2.0f) * 16.0f + 8.0f,
            (static_cast<float>(row) - rows / 2.0f) * 16.0f + 8.0f};
}

TEST(LevelDrawing, BakedTilesStandWhereTheCameraPutsTheirCellsUnderThePlayersSprite) {
    TemporaryDirectory directory;
    const std::string root = (directory.root() / "project").string();
    TestProject project = minimalProject();
    const std::string tilesetTexture = "textures/tileset-initial.png";
    project.files[tilesetTexture] = tilesetImage();
    project.files["levels/start.level.json"] = levelFile(project.idOf(tilesetTexture + ".texture.json"));
    project.write(root);

    Game game;
    test::startGame(game, root, "scenes/start.scene.json", directory.path("savefile.save"));
    test::OffscreenFrame frame;
    const test::Picture picture = frame.draw([&] { drawWorld(game); });
    const Camera2D& camera = game.registry.context<Camera2D>();
    const auto shown = [&](Vector2 world) {
        const Vector2 screen = GetWorldToScreen2D(world, camera);
        return picture.at(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };

    EXPECT_EQ(shown(cellCentre(greenColumn, greenRow)), tileGreen);
    // Its neighbours, and the level's corners.
    EXPECT_EQ(shown(cellCentre(greenColumn + 1, greenRow)), tileBlue);
    EXPECT_EQ(shown(cellCentre(greenColumn, greenRow - 1)), tileBlue);
    EXPECT_EQ(shown(cellCentre(greenColumn, greenRow + 1)), tileBlue);
    EXPECT_EQ(shown(cellCentre(0, 0)), tileBlue);
    EXPECT_EQ(shown(cellCentre(columns - 1, rows - 1)), tileBlue);
    // Half a pixel inside and outside the green tile's and the level's edges.
    const Vector2 green = cellCentre(greenColumn, greenRow);
    EXPECT_EQ(shown({green.x + 7.5f, green.y + 7.5f}), tileGreen);
    EXPECT_EQ(shown({green.x + 8.5f, green.y}), tileBlue);
    EXPECT_EQ(shown({green.x, green.y - 8.5f}), tileBlue);
    EXPECT_EQ(shown({-63.5f, -31.5f}), tileBlue);
    EXPECT_EQ(shown({-64.5f, 0.0f}), cleared);
    EXPECT_EQ(shown({0.0f, 32.5f}), cleared);

    // The player stands at the start entrance, the origin; the minimal
    // sheets' frames hang their 16-pixel square up and right of it, over the
    // blue tile left of the green one: the sprite is drawn over the layer.
    const RigidBody& body = game.registry.get<RigidBody>(game.player);
    ASSERT_EQ(*body.positionX, 0.0f);
    ASSERT_EQ(*body.positionY, 0.0f);
    EXPECT_EQ(shown(cellCentre(greenColumn - 1, greenRow)), sheetOrange);
    EXPECT_EQ(shown({0.5f, -0.5f}), sheetOrange);
    EXPECT_EQ(shown({-0.5f, -0.5f}), tileBlue);
    game.deinit();
}

} // namespace
} // namespace zvz
