// A hit taken as the player turns, with real keys: the game's loop on a small
// fixture project in this process, its window on an X server of the
// program's own. The player's sheet draws the body blue with a yellow face on
// its front and the arm, shield and weapon as a green block before the face,
// so the window alone tells which way each faces. A is held and let go, D is
// pressed, and a harmful body is laid on the player for the step in which D
// turns him: over the hurt and the blink that follows, every frame shows the
// body and its layers together or neither, the green on the face's side.
// The same window shows the first frames of a scene: after the start, after
// walking through an exit with D held, and after a respawn, the layers are
// drawn on the body, facing his way, from the first frame on.
#include "actor/contact-effects.hpp"
#include "actor/death.hpp"
#include "assets/animation-sheets.hpp"
#include "entity-world/input-state.hpp"
#include "physics/physics-world.hpp"
#include "player/player-states.hpp"
#include "support/device-scene-json.hpp"
#include "support/lethal-hit.hpp"
#include "support/test-project.hpp"
#include "support/village-loop.hpp"
#include "support/window-picture.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <raylib.h>
#include <string>
#include <vector>

namespace zvz {
namespace {

test::KeyboardWindow* const keyboardWindow = static_cast<test::KeyboardWindow*>(
    testing::AddGlobalTestEnvironment(new test::KeyboardWindow(screenWidth, screenHeight, windowTitle)));

constexpr uint32_t bodyBlue = 0x0000ff;
constexpr uint32_t faceYellow = 0xffff00;
constexpr uint32_t layerGreen = 0x00ff00;

// Sheets face left. The body's cell (0, 0): blue in columns 4 to 11, its face
// yellow in columns 4 and 5. The layers' cell (1, 0): green in columns 0 to 3,
// before the face.
std::string pysslingSheet() {
    Image image = GenImageColor(64, 64, BLANK);
    ImageDrawRectangle(&image, 4, 0, 8, 16, GetColor(bodyBlue << 8 | 0xff));
    ImageDrawRectangle(&image, 4, 2, 2, 4, GetColor(faceYellow << 8 | 0xff));
    ImageDrawRectangle(&image, 16, 4, 4, 8, GetColor(layerGreen << 8 | 0xff));
    return pngOf(image);
}

bool isLayerPiece(std::string_view name) {
    for (const std::string_view piece : {" Arm", " Shield", " Weapon", "SwordV2_", "Charge Attack"}) {
        if (name.find(piece) != std::string_view::npos && name != "Charge Attack Char") {
            return true;
        }
    }
    return false;
}

// Every name of the player's sheet on the body's cell or the layers' cell;
// "Hurt" lasts half a second.
std::string pysslingAnimations() {
    const AnimationSheetInfo& sheet = animationSheet(AnimationSheet::pyssling);
    std::string animations;
    for (const std::string_view name : sheet.names) {
        animations += fmt::format(
            R"({}{{"name": "{}", "frames": [{{"gridPos": [{}, 0], "origin": [8, 8], "durationScale": 1}}], )"
            R"("offset": [0, 0], "spacing": [0, 0], "gridSize": [16, 16], "frameDuration": {}}})",
            animations.empty() ? "" : ",\n", name, isLayerPiece(name) ? 1 : 0, name == "Hurt" ? 0.5 : 0.1);
    }
    return fmt::format(R"({{"id": "{}", "textureId": "{}", "version": 1, "animations": [{}]}})", sheet.id,
                       minimalSheetTextureId, animations);
}

// What one frame of the window shows of the player: the columns of each colour.
struct ShownPlayer {
    std::vector<int> body;
    std::vector<int> face;
    std::vector<int> layers;

    static double middle(const std::vector<int>& columns) {
        double sum = 0;
        for (const int column : columns) {
            sum += column;
        }
        return sum / static_cast<double>(columns.size());
    }
    // The face and the green block lie on the same side of the body's middle.
    bool layersBeforeTheFace() const {
        const double centre = middle(body);
        return (middle(face) < centre) == (middle(layers) < centre);
    }
};

class HurtBlinkKeys : public test::VillageLoop {
  protected:
    void SetUp() override { start(colouredProject()); }
    void TearDown() override { game.deinit(); }

    // The minimal project with the coloured player sheet, on a floor of 24 x 4 tiles.
    static TestProject colouredProject() {
        TestProject project = minimalProject();
        project.files[std::string(minimalSheetTexture)] = pysslingSheet();
        project.files[minimalAnimationSetFile(animationSheet(AnimationSheet::pyssling).name())] =
            pysslingAnimations();
        project.files["levels/start.level.json"] =
            flooredLevel(project.idOf("textures/tileset-initial.png.texture.json"), 24, 4);
        return project;
    }
    void start(const TestProject& project) {
        project.write(root());
        enterScene(*keyboardWindow, root(), "scenes/start.scene.json");
    }

    std::string root() { return (files.root() / "project").string(); }
    std::string movement() {
        std::string label;
        Player::stateName({&game.registry, game.fixedClock, game.player}, label);
        return label.substr(0, label.find(" - "));
    }
    bool facingRight() { return game.registry.get<HorizontalDirection>(game.player).facingRight; }
    // A frame without time: no step runs, the window's events are read.
    void timelessFrame() {
        game.advanceFrame(frameStart, 0.0f);
        drawFrame(game);
    }
    // A body that hurts on touch, laid over the player.
    Entity harmOnThePlayer() {
        const Entity harm = game.registry.create();
        game.registry.context<PhysicsWorld>().addBody(
            harm, playerCentre(), 1.0f, BodyDef{rectangleShape({8, 28}), 1.0f, 0.0f, true, false});
        game.registry.add(harm, DamageOnTouch{.damage = 1, .active = true});
        return harm;
    }
    // The window's columns of each colour within 40 world pixels of the player.
    ShownPlayer shownPlayer() {
        const Camera2D& camera = game.registry.context<Camera2D>();
        const Vector2 centre = playerCentre();
        const Vector2 min = GetWorldToScreen2D({centre.x - 40, centre.y - 40}, camera);
        const Vector2 max = GetWorldToScreen2D({centre.x + 40, centre.y + 40}, camera);
        const int left = static_cast<int>(min.x);
        const int top = static_cast<int>(min.y);
        const int width = static_cast<int>(max.x) - left;
        const int height = static_cast<int>(max.y) - top;
        const std::vector<uint32_t> read = probe.pixels(left, top, width, height);
        ShownPlayer shown;
        for (size_t i = 0; i < read.size(); ++i) {
            const int column = left + static_cast<int>(i % static_cast<size_t>(width));
            if (read[i] == bodyBlue) {
                shown.body.push_back(column);
            } else if (read[i] == faceYellow) {
                shown.face.push_back(column);
            } else if (read[i] == layerGreen) {
                shown.layers.push_back(column);
            }
        }
        return shown;
    }

    TemporaryDirectory files;
};

TEST_F(HurtBlinkKeys, AHitAsThePlayerTurnsShowsBodyAndLayersTogetherFacingOneWayThroughTheBlink) {
    frames(30);
    holdUntil(KEY_A, GameAction::left);
    frames(30);
    ASSERT_EQ(movement(), "walk");
    ASSERT_FALSE(facingRight());
    {
        const ShownPlayer walking = shownPlayer();
        ASSERT_FALSE(walking.body.empty());
        ASSERT_FALSE(walking.face.empty());
        ASSERT_FALSE(walking.layers.empty());
        ASSERT_TRUE(walking.layersBeforeTheFace());
        ASSERT_LT(ShownPlayer::middle(walking.face), ShownPlayer::middle(walking.body)) << "facing left";
    }

    // A let go, then D latched by frames without time; the step that takes
    // D turns the player and takes the hit.
    letGo(KEY_A, GameAction::left);
    ASSERT_FALSE(facingRight());
    keyboard.press(KEY_D);
    for (int i = 0; i < 200 && !actionDown(GameAction::right); ++i) {
        timelessFrame();
    }
    ASSERT_TRUE(actionDown(GameAction::right));
    const Entity harm = harmOnThePlayer();
    frame();
    ASSERT_EQ(movement(), "hurt");
    ASSERT_TRUE(facingRight());
    destroyEntity(game.registry, harm);
    keyboard.release(KEY_D);

    // The blink lasts the 1.5 seconds of the hit's invincibility.
    int bodyShown = 0;
    int bodyHidden = 0;
    for (int frameNumber = 1; frameNumber <= 150; ++frameNumber) {
        if (frameNumber > 1) {
            frame();
        }
        SCOPED_TRACE(fmt::format("frame {} after the hit ({})", frameNumber, movement()));
        const ShownPlayer shown = shownPlayer();
        if (frameNumber <= 2) {
            test::keepWindowPicture(probe,
                                    fmt::format("{}/hurt-blink-frame-{}.png", ZVZ_PICTURE_DIR, frameNumber));
        }
        if (shown.body.empty()) {
            ++bodyHidden;
            EXPECT_TRUE(shown.layers.empty()) << "the layers hide with the body";
            continue;
        }
        ++bodyShown;
        ASSERT_FALSE(shown.face.empty());
        EXPECT_FALSE(shown.layers.empty()) << "the layers show with the body";
        EXPECT_GT(ShownPlayer::middle(shown.face), ShownPlayer::middle(shown.body)) << "the body faces right";
        if (!shown.layers.empty()) {
            EXPECT_TRUE(shown.layersBeforeTheFace()) << "the layers face the body's way";
            // The hurt places nothing; once it is over they sit against the body.
            if (movement() != "hurt") {
                EXPECT_EQ(std::ranges::min(shown.layers), std::ranges::max(shown.body) + 1);
            }
        }
    }
    EXPECT_GT(bodyShown, 50);
    EXPECT_GT(bodyHidden, 50) << "the body blinks";
}

// The start scene with its entrance "start" well away from the origin, where
// the layers' bodies are made, and an exit a few steps to its right that
// leads back into the same scene at the entrance "west", far to the left.
class FirstFrames : public HurtBlinkKeys {
  protected:
    static constexpr float startX = 120;
    static constexpr float westX = -120;

    void SetUp() override {
        TestProject project = colouredProject();
        project.files["scenes/start.scene.json"] = test::sceneFile(
            minimalStartSceneId,
            {test::tilemapEntry("8f3a4b5c-6d7e-4f80-9a1b-2c3d4e5f6a7b", minimalStartLevelId),
             test::entranceEntry("6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6", "start", startX, 0),
             test::entranceEntry("6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d7", "west", westX, 0),
             test::sceneEntry("6d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d8", "exit",
                              fmt::format(R"("sceneId": "{}", "entranceKey": "west", "scale": [1, 2])",
                                          minimalStartSceneId),
                              startX + 30, 0)});
        start(project);
    }

    // The frame shows the body facing right with arm, shield and weapon drawn
    // on it: the green block right against the body, on the face's side.
    void expectLayersOnTheBodyFacingRight(const std::string& picture) {
        test::keepWindowPicture(probe, fmt::format("{}/{}", ZVZ_PICTURE_DIR, picture));
        const ShownPlayer shown = shownPlayer();
        ASSERT_FALSE(shown.body.empty());
        ASSERT_FALSE(shown.face.empty());
        ASSERT_FALSE(shown.layers.empty()) << "the layers are drawn on the body";
        EXPECT_GT(ShownPlayer::middle(shown.face), ShownPlayer::middle(shown.body)) << "the body faces right";
        EXPECT_TRUE(shown.layersBeforeTheFace()) << "the layers face the body's way";
        EXPECT_EQ(std::ranges::min(shown.layers), std::ranges::max(shown.body) + 1)
            << "the layers sit against the body";
    }
};

TEST_F(FirstFrames, TheFirstFrameAfterTheStartShowsTheLayersOnThePlayer) {
    ASSERT_EQ(playerCentre().x, startX);
    // The loop's first frame: no time has passed since the start-up.
    timelessFrame();
    expectLayersOnTheBodyFacingRight("first-frame-after-start.png");
}

TEST_F(FirstFrames, EveryFrameFromTheFirstAfterAnExitShowsTheLayersOnThePlayer) {
    frames(10);
    keyboard.press(KEY_D);
    ASSERT_TRUE(framesUntil([&] { return playerCentre().x < 0; })) << "the exit takes the player west";
    for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
        if (frameNumber > 1) {
            frame();
        }
        SCOPED_TRACE(fmt::format("frame {} after the exit ({})", frameNumber, movement()));
        expectLayersOnTheBodyFacingRight(fmt::format("first-frames-after-exit-{}.png", frameNumber));
    }
    keyboard.release(KEY_D);
}

TEST_F(FirstFrames, TheFirstFrameAfterARespawnShowsTheLayersOnThePlayer) {
    ASSERT_GT(test::framesFromLethalHitToRemoval(
                  game, [&] { frame(); }, [](int) {}),
              0);
    // A frame too short for a step, as a fast display's are: its pre-update
    // respawns and it is drawn at once.
    timelessFrame();
    ASSERT_EQ(playerCentre().x, startX);
    expectLayersOnTheBodyFacingRight("first-frame-after-respawn.png");
}

} // namespace
} // namespace zvz
