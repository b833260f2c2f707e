// One drawn frame of a world the size of the demo's largest scene (the
// forest, 120 x 28 tiles): three baked layer textures over the whole level,
// and sprites of 32 x 32 frames from one sheet spread over it on the three
// character layers, as many as the scene has (60: monsters, devices,
// pickups, characters, the player and its four layers) and ten and a hundred
// times as many; a tenth of them without a layer, a few tinted bodies, and
// the camera on the player in the middle. Timed: a frame as the game draws
// it while the world is shown, from BeginDrawing to EndDrawing, without the
// heads-up display, at 1920 x 1080 under Xvfb with Mesa's software OpenGL. "cpu" is this thread's time, the
// game's side of the frame (the passes, raylib's batching, the driver's submission); the rasteriser's own
// threads show only in the variants measured as process time. "layeredSort"
// is the layered pass's collecting and sorting alone; "steppedFrame" adds
// the world step before the drawing. "demoScene" is the game itself on the
// generated demo project: a scene entered by the start-up's own steps (its
// baked layers, characters, devices, pickups and the player), one world step
// and the whole frame as the game draws it, heads-up display included; its
// "x10" variant adds nine copies of every sprite the scene made, spread
// over the level, each a still body on its sprite's layer.
#include "app/frame-drawing.hpp"
#include "player/player-component.hpp"
#include "support/benchmark-window.hpp"
#include "support/drawn-world.hpp"
#include "support/physics-bodies.hpp"
#include "support/started-game.hpp"
#include "view/camera.hpp"
#include "view/world-drawing.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <vector>

namespace zvz {
namespace {

constexpr Vector2 levelSize{120 * 16, 28 * 16};
constexpr int layerCount = 3;
constexpr uint32_t charactersLayer = layerCount;

struct ForestSizedWorld {
    Game game;
    Registry& registry = game.registry;
    std::vector<Texture2D> layers;
    Texture2D sheet{};

    explicit ForestSizedWorld(size_t sprites, bool withLayers = true) {
        test::prepareWorldDrawing(game, levelSize);
        for (int k = 0; k < (withLayers ? layerCount : 0); ++k) {
            Image image = GenImageChecked(static_cast<int>(levelSize.x), static_cast<int>(levelSize.y), 16,
                                          16, Color{40, 80, 40, 255}, Color{0, 0, 0, 0});
            layers.push_back(LoadTextureFromImage(image));
            UnloadImage(image);
            test::addSprite(registry, {0, 0}, layers.back(), static_cast<uint32_t>(k));
        }
        Image sheetImage = GenImageChecked(256, 256, 32, 32, ORANGE, DARKBROWN);
        sheet = LoadTextureFromImage(sheetImage);
        UnloadImage(sheetImage);

        std::mt19937 random(17);
        std::uniform_real_distribution<float> x(-levelSize.x / 2, levelSize.x / 2);
        std::uniform_real_distribution<float> y(-levelSize.y / 2, levelSize.y / 2);
        std::uniform_int_distribution<int> cell(0, 7);
        for (size_t k = 0; k < sprites; ++k) {
            const bool layered = k % 10 != 9;
            const Entity entity = test::addStillBody(registry, {x(random), y(random)}, {16, 28});
            const Vector2 min{static_cast<float>(cell(random) * 32), static_cast<float>(cell(random) * 32)};
            registry.add(entity, TextureComponent{.sourceMin = min,
                                                  .sourceMax = {min.x + 32, min.y + 32},
                                                  .sourceTag = 1,
                                                  .hasSource = true,
                                                  .origin = {0, 2},
                                                  .texture = sheet,
                                                  .flipped = k % 2 == 0});
            if (layered) {
                registry.add(entity,
                             DrawLayerComponent{.layer = charactersLayer + static_cast<uint32_t>(k % 3),
                                                .order = nextDrawOrder(registry)});
            }
            if (k % 20 == 0) {
                registry.add(entity, Tint{Color{255, 120, 0, 160}});
            }
        }
        test::registerGroundFlagsHolder(registry);
        game.player = test::addStillBody(registry, {0, 0}, {8, 28});
        registry.add(game.player, test::GroundFlagsHolder{});
        registry.add(game.player, PlayerComponent{});
        Camera::snap(game);
    }

    ~ForestSizedWorld() {
        for (const Texture2D& texture : layers) {
            UnloadTexture(texture);
        }
        UnloadTexture(sheet);
    }
};

void drawWorldFrame(Game& game) {
    BeginDrawing();
    ClearBackground(BLACK);
    drawWorld(game);
    DrawFPS(5, 1040);
    EndDrawing();
}

void drawnFrame(benchmark::State& state) {
    ForestSizedWorld world(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        drawWorldFrame(world.game);
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

// The layered pass's own work without drawing: collecting and sorting.
void layeredSort(benchmark::State& state) {
    ForestSizedWorld world(static_cast<size_t>(state.range(0)));
    DrawList& drawList = world.registry.context<DrawList>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sortedLayeredSprites(drawList, world.registry).size());
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

// The frame's fixed cost: an empty world, only the clearing, the counter and
// the buffer swap.
void emptyFrame(benchmark::State& state) {
    ForestSizedWorld world(0, false);
    for (auto _ : state) {
        drawWorldFrame(world.game);
    }
}

// A whole frame of the game's loop: one world step (physics over the still
// bodies, the state machines, animations, the camera), then the drawing.
void steppedFrame(benchmark::State& state) {
    ForestSizedWorld world(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        world.game.fixedClock += fixedStepLength;
        world.game.update(static_cast<float>(fixedStepLength));
        drawWorldFrame(world.game);
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

constexpr const char* demoScenes[] = {"village", "wizard-house", "forest"};

// The demo project loaded and a scene entered, as `make run` does with the
// scene chosen by QM_OVERRIDE_SCENE; no save file is read.
struct DemoWorld {
    Game game;
    Registry& registry = game.registry;

    explicit DemoWorld(std::string_view scene) {
        const std::string noSave =
            (std::filesystem::temp_directory_path() / "zvz-bench-no-save.save").string();
        test::startGame(game, ZVZ_DEMO_PROJECT_DIR, fmt::format("scenes/{}.scene.json", scene), noSave);
    }

    ~DemoWorld() { game.deinit(); }

    // `copies` more of every sprite, each on a still body of its own
    // somewhere in the level, on its original's layer; returns the sprites
    // there are then, the baked layers left out.
    size_t multiplySprites(int copies) {
        std::vector<std::pair<TextureComponent, std::optional<uint32_t>>> originals;
        const std::vector<Entity> textured(registry.storageFor<TextureComponent>().set().dense().begin(),
                                           registry.storageFor<TextureComponent>().set().dense().end());
        for (const Entity entity : textured) {
            const TextureComponent& texture = registry.get<TextureComponent>(entity);
            // A baked layer shows its whole level-sized texture: more of them
            // would be more layers, not more sprites.
            if (!texture.hasSource && texture.texture.width >= 256) {
                continue;
            }
            const DrawLayerComponent* layer = registry.has<DrawLayerComponent>(entity)
                                                  ? &registry.get<DrawLayerComponent>(entity)
                                                  : nullptr;
            originals.emplace_back(texture, layer ? std::optional(layer->layer) : std::nullopt);
        }
        const Bounds level = registry.context<PhysicsWorld>().levelBounds;
        std::mt19937 random(17);
        std::uniform_real_distribution<float> x(level.min.x, level.max.x);
        std::uniform_real_distribution<float> y(level.min.y, level.max.y);
        for (int copy = 0; copy < copies; ++copy) {
            for (const auto& [texture, layer] : originals) {
                const Entity entity = test::addStillBody(registry, {x(random), y(random)}, {16, 16});
                registry.add(entity, texture);
                if (layer) {
                    registry.add(entity,
                                 DrawLayerComponent{.layer = *layer, .order = nextDrawOrder(registry)});
                }
            }
        }
        return originals.size() * static_cast<size_t>(copies + 1);
    }
};

void demoScene(benchmark::State& state) {
    DemoWorld world(demoScenes[state.range(0)]);
    const size_t sprites = world.multiplySprites(static_cast<int>(state.range(1)) - 1);
    for (auto _ : state) {
        world.game.advanceFrame(world.game.frameStartTime + fixedStepLength,
                                static_cast<float>(fixedStepLength));
        drawFrame(world.game);
    }
    state.SetLabel(fmt::format("{} x{}", demoScenes[state.range(0)], state.range(1)));
    state.counters["sprites"] = static_cast<double>(sprites);
}

// A frame of the game with the pause menu open on each of its six tabs, on
// the demo's village: the pre-update runs the menu, the frame draws the tab
// alone and no world step runs.
void demoMenu(benchmark::State& state) {
    DemoWorld world(demoScenes[0]);
    PlayerComponent& player = world.registry.get<PlayerComponent>(world.game.player);
    player.menuOpen = true;
    player.menuTab = static_cast<uint8_t>(state.range(0));
    world.game.paused = true;
    for (auto _ : state) {
        world.game.advanceFrame(world.game.frameStartTime + fixedStepLength,
                                static_cast<float>(fixedStepLength));
        drawFrame(world.game);
    }
}

BENCHMARK(demoMenu)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(demoScene)
    ->ArgsProduct({{0, 1, 2}, {1, 10}})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(demoScene)
    ->Name("demoScene/thread")
    ->ArgsProduct({{0, 1, 2}, {1, 10}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(steppedFrame)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(emptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(layeredSort)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawnFrame)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(drawnFrame)
    ->Name("drawnFrame/process")
    ->Arg(60)
    ->Arg(600)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
} // namespace zvz

int main(int argc, char** argv) {
    return zvz::test::runBenchmarksInWindow(argc, argv, 1920, 1080);
}
