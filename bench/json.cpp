// Reading speed of the JSON layer: a generated level-shaped file of about
// 20 MB (layers of rows of small tile objects) read by the level reader,
// beside a plain RapidJSON SAX parse of the same file through the same
// 4096-byte buffer that builds nothing. Prints both in MB/s and their ratio.
#include "assets/json-file.hpp"
#include "scene/level-file.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <optional>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace zvz {
namespace {

constexpr int layerCount = 6;
constexpr int columns = 300;
constexpr int rows = 120;

std::string writeLevelFile() {
    const std::string path = (std::filesystem::temp_directory_path() / "zvz-bench-level.json").string();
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

const std::string& levelFile() {
    static const std::string path = writeLevelFile();
    return path;
}

void typedRead(benchmark::State& state) {
    const std::string& path = levelFile();
    size_t tiles = 0;
    for (auto _ : state) {
        const Result<Tilemap> level = readJsonFile(path, readLevelDocument);
        if (!level) {
            state.SkipWithError("the level file did not read");
            return;
        }
        tiles = 0;
        for (const TilemapLayer& layer : level->layers) {
            for (const auto& row : layer.tiles) {
                tiles += row.size();
            }
        }
        benchmark::DoNotOptimize(tiles);
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void rapidJsonSax(benchmark::State& state) {
    const std::string& path = levelFile();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        char buffer[jsonChunkSize];
        rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::Reader reader;
        const bool parsed = !reader.Parse(stream, handler).IsError();
        std::fclose(file);
        if (!parsed) {
            state.SkipWithError("RapidJSON did not parse the level file");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

BENCHMARK(typedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(rapidJsonSax)->Unit(benchmark::kMillisecond);

// The console output, plus each benchmark's rate kept for the ratio.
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
    benchmark::Initialize(&argc, argv);
    zvz::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& rates = reporter.megabytesPerSecond;
    fmt::print("file: {:.1f} MB\n", static_cast<double>(std::filesystem::file_size(zvz::levelFile())) / 1e6);
    for (const auto& [name, rate] : rates) {
        fmt::print("{}: {:.1f} MB/s\n", name, rate);
    }
    if (rates.contains("typedRead") && rates.contains("rapidJsonSax")) {
        fmt::print("typed read / RapidJSON SAX: {:.2f}\n", rates.at("typedRead") / rates.at("rapidJsonSax"));
    }
    std::filesystem::remove(zvz::levelFile());
    benchmark::Shutdown();
    return 0;
}
