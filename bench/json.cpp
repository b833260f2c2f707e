// Reading speed of the JSON layer on the two kinds of file a user writes in
// bulk, each generated at the size of a large hand-made place: a scene of
// 400 entities (the 46 kinds of the every-kind fixture over and over, with
// their payloads and property records) read by the scene reader, and a level
// of four layers of 200 x 60 tiles read by the level reader. Beside each, a
// plain RapidJSON SAX parse of the same file through the same 4096-byte
// buffer that builds nothing. Prints the rates in MB/s and their ratios.
// Where simdjson is installed, the scene file is also read by its on-demand
// API into the same records (scene-simdjson.hpp).
#include "assets/json-file.hpp"
#include "platform/heap-thresholds.hpp"
#include "scene/level-file.hpp"
#include "scene/scene-file.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <rapidjson/document.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/istreamwrapper.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <string>
#include <unistd.h>
#include <vector>
#ifdef ZVZ_HAVE_SIMDJSON
#include "scene-simdjson.hpp"
#endif

namespace zvz {
namespace {

constexpr int sceneEntities = 400;
constexpr int layerCount = 4;
constexpr int columns = 200;
constexpr int rows = 60;

std::string benchFilePath(std::string_view name) {
    return (std::filesystem::temp_directory_path() / fmt::format("zvz-bench-{}-{}.json", name, getpid()))
        .string();
}

// The fixture's entities again and again, each with an id and a place of
// its own, pretty-printed as an editor writes them.
std::string writeSceneFile() {
    std::ifstream in(ZVZ_FIXTURES_DIR "/scene-files/every-kind.scene.json");
    rapidjson::IStreamWrapper stream(in);
    rapidjson::Document fixture;
    fixture.ParseStream(stream);
    if (fixture.HasParseError() || !fixture.HasMember("entities")) {
        return {};
    }
    const auto& kinds = fixture["entities"].GetArray();
    rapidjson::Document scene;
    scene.CopyFrom(fixture, scene.GetAllocator());
    auto& allocator = scene.GetAllocator();
    rapidjson::Value entities(rapidjson::kArrayType);
    for (int i = 0; i < sceneEntities; ++i) {
        rapidjson::Value entity(kinds[static_cast<rapidjson::SizeType>(i) % kinds.Size()], allocator);
        const std::string id = fmt::format("20000000-0000-4000-8000-{:012}", i);
        entity["id"].SetString(id.c_str(), static_cast<rapidjson::SizeType>(id.size()), allocator);
        entity["position"][0].SetDouble((i % 80) * 24.0);
        entity["position"][1].SetDouble((i / 80) * -48.0);
        entities.PushBack(entity, allocator);
    }
    scene["entities"] = entities;
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    scene.Accept(writer);
    const std::string path = benchFilePath("scene");
    std::ofstream(path, std::ios::binary) << text.GetString() << '\n';
    return path;
}

std::string writeLevelFile() {
    const std::string path = benchFilePath("level");
    std::ofstream out(path, std::ios::binary);
    const std::string tileset = "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b";
    out << fmt::format(R"({{"tilemap": {{"grid": {{"size": [{}, {}]}}, "tileSize": [16, 16], "layers": [)",
                       columns, rows);
    for (int layer = 0; layer < layerCount; ++layer) {
        out << (layer == 0 ? "" : ",")
            << fmt::format(
                   R"({{"id": "00000000-0000-4000-8000-{:012}", "name": "Layer {}", "grid": {{"size": [{}, {}]}}, "tiles": [)",
                   layer, layer, columns, rows);
        for (int row = 0; row < rows; ++row) {
            out << (row == 0 ? "[" : ",\n[");
            for (int column = 0; column < columns; ++column) {
                out << (column == 0 ? "" : ",");
                if ((row * 7 + column * 3 + layer) % 5 == 0) {
                    out << R"({"source": null, "isSolid": false})";
                } else {
                    out << fmt::format(
                        R"({{"source": {{"tileset": "{}", "gridPosition": [{}, {}]}}, "isSolid": {}}})",
                        tileset, column % 32, row % 24, (row + column) % 3 == 0 ? "true" : "false");
                }
            }
            out << "]";
        }
        out << "]}";
    }
    out << "]}}\n";
    return path;
}

struct Shape {
    std::string_view name;
    std::string (*write)();
    // Reads the file as the game does; false when it did not read.
    bool (*read)(const std::string& path, size_t& items);
};

const Shape sceneShape{"scene", writeSceneFile, [](const std::string& path, size_t& items) {
                           const Result<Scene> scene = readSceneFile(path);
                           items = scene ? scene->entities.size() : 0;
                           return scene.has_value();
                       }};

const Shape levelShape{"level", writeLevelFile, [](const std::string& path, size_t& items) {
                           const Result<Tilemap> level = readJsonFile(path, readLevelDocument);
                           items = 0;
                           if (level) {
                               for (const TilemapLayer& layer : level->layers) {
                                   for (const auto& row : layer.tiles) {
                                       items += row.size();
                                   }
                               }
                           }
                           return level.has_value();
                       }};

// Each shape's file, written once on first use.
const std::string& fileOf(const Shape& shape) {
    static std::map<std::string_view, std::string> paths;
    auto [at, made] = paths.try_emplace(shape.name);
    if (made) {
        at->second = shape.write();
    }
    return at->second;
}

void typedRead(benchmark::State& state, const Shape* shape) {
    const std::string& path = fileOf(*shape);
    size_t items = 0;
    for (auto _ : state) {
        if (!shape->read(path, items)) {
            state.SkipWithError("the file did not read");
            return;
        }
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void rapidJsonSax(benchmark::State& state, const Shape* shape) {
    const std::string& path = fileOf(*shape);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        char buffer[jsonChunkSize];
        rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::Reader reader;
        const bool parsed = !reader.Parse(stream, handler).IsError();
        std::fclose(file);
        if (!parsed) {
            state.SkipWithError("RapidJSON did not parse the file");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

#ifdef ZVZ_HAVE_SIMDJSON
const Shape sceneSimdjsonShape{"scene", writeSceneFile, [](const std::string& path, size_t& items) {
                                   const Result<Scene> scene = readSceneWithSimdjson(path);
                                   items = scene ? scene->entities.size() : 0;
                                   return scene.has_value();
                               }};

void simdjsonOnDemand(benchmark::State& state, const Shape* shape) {
    const Result<Scene> game = readSceneFile(fileOf(*shape));
    const Result<Scene> simdjson = readSceneWithSimdjson(fileOf(*shape));
    if (!game || !simdjson || !sameScene(*game, *simdjson)) {
        state.SkipWithError("simdjson's records differ from the game's");
        return;
    }
    typedRead(state, shape);
}
#endif

BENCHMARK_CAPTURE(typedRead, scene, &sceneShape)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rapidJsonSax, scene, &sceneShape)->Unit(benchmark::kMicrosecond);
#ifdef ZVZ_HAVE_SIMDJSON
BENCHMARK_CAPTURE(simdjsonOnDemand, scene, &sceneSimdjsonShape)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK_CAPTURE(typedRead, level, &levelShape)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rapidJsonSax, level, &levelShape)->Unit(benchmark::kMicrosecond);

// The console output, plus each benchmark's rate kept for the ratios.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    RateReporter() : ConsoleReporter(isatty(STDOUT_FILENO) == 1 ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (const auto rate = run.counters.find("bytes_per_second"); rate != run.counters.end()) {
                megabytesPerSecond[run.benchmark_name()] = rate->second.value / 1e6;
            }
        }
    }
    std::map<std::string, double> megabytesPerSecond;
};

} // namespace
} // namespace zvz

int main(int argc, char** argv) {
    // The heap as the game's own main sets it up, so that a read allocates
    // as it does in the game.
    zvz::setHeapThresholds();
    benchmark::Initialize(&argc, argv);
    zvz::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& rates = reporter.megabytesPerSecond;
    for (const zvz::Shape* shape : {&zvz::sceneShape, &zvz::levelShape}) {
        const std::string& path = zvz::fileOf(*shape);
        const std::string typed = fmt::format("typedRead/{}", shape->name);
        const std::string baseline = fmt::format("rapidJsonSax/{}", shape->name);
        fmt::print("{} file: {:.2f} MB\n", shape->name,
                   static_cast<double>(std::filesystem::file_size(path)) / 1e6);
        if (rates.contains(typed) && rates.contains(baseline)) {
            fmt::print("{}: typed read {:.1f} MB/s, RapidJSON SAX {:.1f} MB/s, ratio {:.2f}\n", shape->name,
                       rates.at(typed), rates.at(baseline), rates.at(typed) / rates.at(baseline));
        }
        if (const std::string simdjson = fmt::format("simdjsonOnDemand/{}", shape->name);
            rates.contains(typed) && rates.contains(simdjson)) {
            fmt::print("{}: typed read {:.1f} MB/s, simdjson on-demand {:.1f} MB/s, ratio {:.2f} ({:.1f}x "
                       "its time)\n",
                       shape->name, rates.at(typed), rates.at(simdjson), rates.at(typed) / rates.at(simdjson),
                       rates.at(simdjson) / rates.at(typed));
        }
        std::filesystem::remove(path);
    }
    benchmark::Shutdown();
    return 0;
}
