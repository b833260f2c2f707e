// An hour of random play on the demo project: 360,000 frames (an hour at the
// game's 100 frames per second; each runs one world step unless the pause
// menu holds the world still), random keys chosen by a fixed seed, through
// every scene of the project's list in turn (a minute each, then the next one
// at its "start"), with whatever exits, deaths, saves and quits the keys
// bring, and a lethal hit half-way through every visit. Not a speed test of
// anything in particular: it reports the steps per second it managed, the
// scene changes, deaths, saves and quits, and the counts that must stay
// flat: live entities, bodies, textures and sounds at each scene entry (at
// most, and for textures and sounds exactly, those of the scene's first
// entry), entities that outlived a change (none), error lines other than a
// fresh game's missing save file (none), and the resident memory after the
// first minute, its highest after that and at the end. Every entry is also
// written, one line each, to "random-play-entries.tsv" in the working
// directory.
//
// "randomPlay/36000" is six minutes of the same, for a quick look. Run it
// under Xvfb with the null audio device, like the tests. Under the
// sanitizers LeakSanitizer checks for leaks once the game has shut down.
#include "platform/heap-thresholds.hpp"
#include "support/random-play.hpp"

#include "support/benchmark-window.hpp"
#include "support/leak-check.hpp"
#include "support/log-tap.hpp"
#include "support/resident-memory.hpp"
#include "support/temporary-directory.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fmt/format.h>
#include <raylib.h>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return zvz::test::leakCheckInWindowOptions;
}
#endif

namespace zvz {
namespace {

constexpr uint64_t seed = 38;
constexpr uint64_t framesPerVisit = 6000; // a minute of game time
// Drawing is most of a frame's time under the software renderer; every
// fourth frame still draws every menu tab and dialogue the keys open.
constexpr uint32_t framesPerDrawing = 4;
constexpr const char* entriesFile = "random-play-entries.tsv";

void randomPlay(benchmark::State& state) {
    const uint64_t frames = static_cast<uint64_t>(state.range(0));
    for (auto _ : state) {
        TemporaryDirectory directory;
        test::LogTap log(directory.path("random-play.log"));
        std::FILE* table = std::fopen(entriesFile, "w");
        fmt::print(table, "step\tscene\tkind\tentities\tbodies\ttextures\tsounds\tsurvivors\tresidentKB\n");

        std::unordered_map<Uuid, test::SceneEntry> firstEntries;
        size_t grown = 0;
        size_t survivors = 0;
        long residentAfterFirstMinute = -1;
        long residentHighest = 0;
        size_t errorLines = 0;
        const auto onEntry = [&](const test::SceneEntry& entry) {
            fmt::print(table, "{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", entry.step, entry.scene.toString(),
                       test::entryKindName(entry.kind), entry.entities, entry.bodies, entry.textures,
                       entry.sounds, entry.survivors, entry.residentKilobytes);
            survivors += entry.survivors;
            const auto [first, isFirst] = firstEntries.try_emplace(entry.scene, entry);
            if (!isFirst &&
                (entry.entities > first->second.entities || entry.bodies > first->second.bodies ||
                 entry.textures != first->second.textures || entry.sounds != first->second.sounds)) {
                ++grown;
            }
            if (entry.step >= framesPerVisit) {
                if (residentAfterFirstMinute < 0) {
                    residentAfterFirstMinute = entry.residentKilobytes;
                }
                residentHighest = std::max(residentHighest, entry.residentKilobytes);
            }
        };

        test::RandomPlay play(ZVZ_DEMO_PROJECT_DIR, directory.path("savefile.save"), seed);
        // The start is the scene's first entry too, made before any callback.
        onEntry(play.entries().front());
        play.onEntry(onEntry);
        play.drawEvery(framesPerDrawing);
        const std::vector<std::string>& scenes = play.scenePaths();
        for (uint64_t visit = 0; play.frames() < frames; ++visit) {
            play.visit(scenes[visit % scenes.size()]);
            const uint64_t left = frames - play.frames();
            play.play(std::min(framesPerVisit / 2, left));
            play.strikeDown();
            play.play(std::min(framesPerVisit / 2, frames - play.frames()));
            for (const std::string& line : log.take()) {
                errorLines += test::unexpectedErrorLine(line) ? 1 : 0;
            }
        }
        std::fclose(table);

        const test::RandomPlayTally& tally = play.tally();
        state.counters["steps"] = static_cast<double>(tally.steps);
        state.counters["stepsPerSecond"] =
            benchmark::Counter(static_cast<double>(tally.steps), benchmark::Counter::kIsRate);
        state.counters["sceneChanges"] = static_cast<double>(tally.sceneChanges);
        state.counters["deaths"] = static_cast<double>(tally.deaths);
        state.counters["saves"] = static_cast<double>(tally.saves);
        state.counters["quits"] = static_cast<double>(tally.quits);
        state.counters["grownEntries"] = static_cast<double>(grown);
        state.counters["survivors"] = static_cast<double>(survivors);
        state.counters["errorLines"] = static_cast<double>(errorLines);
        state.counters["residentKBAfterMinute"] = static_cast<double>(residentAfterFirstMinute);
        state.counters["residentKBHighest"] = static_cast<double>(residentHighest);
        state.counters["residentKBEnd"] = static_cast<double>(test::residentKilobytes());
    }
}

BENCHMARK(randomPlay)->Arg(36000)->Arg(360000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace zvz

int main(int argc, char** argv) {
    zvz::setHeapThresholds(); // as the game's main does first
    return zvz::test::runBenchmarksInWindow(argc, argv, 480, 270, [] {
#if defined(__SANITIZE_ADDRESS__)
        const bool leaked = zvz::test::leaksFound();
        fmt::print("LeakSanitizer: {}\n", leaked ? "leaks, reported above" : "no leaks");
        return leaked ? 1 : 0;
#else
        return 0;
#endif
    });
}
