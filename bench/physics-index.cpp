// The broad phase and the rectangle query at level scale: a 200 x 100-tile
// level (3200 x 1600 pixels) with a floor and platforms of solid tiles, and
// 100, 1,000 or 3,000 boxes of 16 x 16 pixels spread over it at random
// (seeded), as many on the tree's centre lines as chance puts there.
// "rebuild" times one full quadtree rebuild over every body; "queries" times
// 1,000 rectangle queries of 32 x 32 pixels at random places (bodies and tiles).
// Before the benchmarks the program prints its resident memory after creating
// the world and after adding 3,000 bodies and building the tree over them.
#include "physics/spatial-index.hpp"
#include "support/physics-bodies.hpp"
#include "support/resident-memory.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace zvz {
namespace {

constexpr uint64_t levelColumns = 200;
constexpr uint64_t levelRows = 100;
constexpr Vector2 levelSize{levelColumns * pixelsPerTile, levelRows* pixelsPerTile};
constexpr size_t queriesPerRun = 1000;

using test::residentKilobytes;

// The two bottom rows solid, and a platform of 12 tiles every 8 rows.
void fillLevelGrid(TileGrid& grid) {
    grid.width = levelColumns;
    grid.height = levelRows;
    grid.cells.assign(levelColumns * levelRows, 0);
    grid.tileSize = {pixelsPerTile, pixelsPerTile};
    grid.origin = {-levelSize.x / 2, -levelSize.y / 2};
    for (uint64_t y = 0; y < levelRows; ++y) {
        for (uint64_t x = 0; x < levelColumns; ++x) {
            const bool floor = y >= levelRows - 2;
            const bool platform = y % 8 == 4 && (x + y) % 30 < 12;
            grid.cells[y * levelColumns + x] = floor || platform ? TileGrid::solid : 0;
        }
    }
}

struct Level {
    Registry registry;
    SpatialIndex* index = nullptr;
    Bounds root;
    std::vector<Bounds> queries;

    explicit Level(size_t bodies) {
        PhysicsWorld::create(registry, levelSize);
        index = &registry.context<SpatialIndex>();
        root = registry.context<PhysicsWorld>().levelBounds;
        fillLevelGrid(index->grid);
        std::mt19937 random(static_cast<uint32_t>(bodies));
        std::uniform_real_distribution<float> x(root.min.x + 8, root.max.x - 8);
        std::uniform_real_distribution<float> y(root.min.y + 8, root.max.y - 8);
        for (size_t i = 0; i < bodies; ++i) {
            test::addBox(registry, {x(random), y(random)}, {16, 16});
        }
        for (size_t i = 0; i < queriesPerRun; ++i) {
            const Vector2 at{x(random), y(random)};
            queries.push_back({{at.x - 16, at.y - 16}, {at.x + 16, at.y + 16}});
        }
        index->rebuildTree(root);
    }
};

Level& levelWith(size_t bodies) {
    static std::map<size_t, std::unique_ptr<Level>> levels;
    auto& level = levels[bodies];
    if (!level) {
        level = std::make_unique<Level>(bodies);
    }
    return *level;
}

void rebuild(benchmark::State& state) {
    Level& level = levelWith(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        level.index->rebuildTree(level.root);
        benchmark::DoNotOptimize(level.index->tree.nodes.data());
    }
    state.counters["nodes"] = static_cast<double>(level.index->tree.nodesUsed());
    state.counters["overflow"] = static_cast<double>(level.index->tree.overflow.size());
}

void queries(benchmark::State& state) {
    Level& level = levelWith(static_cast<size_t>(state.range(0)));
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Bounds& rect : level.queries) {
            hits += level.index->query(rect).size();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits_per_query"] = static_cast<double>(hits) / queriesPerRun;
}

BENCHMARK(rebuild)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(queries)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void printResidentMemory() {
    const long atStart = residentKilobytes();
    {
        Registry registry;
        PhysicsWorld::create(registry, levelSize);
        fillLevelGrid(registry.context<SpatialIndex>().grid);
        fmt::print("resident memory: {} kB at start, {} kB after creating the world and its level grid\n",
                   atStart, residentKilobytes());
    }
    levelWith(3000);
    fmt::print("resident memory: {} kB with 3000 bodies and their quadtree\n", residentKilobytes());
}

} // namespace
} // namespace zvz

int main(int argc, char** argv) {
    zvz::printResidentMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
