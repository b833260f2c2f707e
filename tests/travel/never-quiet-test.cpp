// Which networks a save records running: a button and a delay device
// feeding each other blink for ever, however long they have blinked and
// however many of them there are, while one whose echo lands while the
// button is still down runs quiet.
#include "support/device-graph.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <vector>

namespace zvz {
namespace {

using test::DeviceGraph;
using test::DeviceScene;

struct Pairs {
    const char* name;
    float delay;
    int stepsBeforeSave;
    bool running;
};

TEST(NeverQuiet, ButtonsAndDelayDevicesFeedingEachOtherAreRecordedRunningOnlyWhileTheyBlink) {
    const Pairs table[] = {
        {"blinking, saved at once", 0.6f, 1, true},
        {"blinking, saved after a minute", 0.6f, 6'000, true},
        {"blinking slowly", 2.5f, 300, true},
        {"echoed while the button is still down", 0.35f, 300, false},
        {"echoed at once", 0.0f, 1, false},
    };
    for (const Pairs& row : table) {
        DeviceGraph graph;
        std::vector<Uuid> pairs;
        for (int pair = 0; pair < 40; ++pair) {
            const Uuid button = graph.button();
            const Uuid delay = graph.delay(row.delay);
            graph.wire(button, delay);
            graph.wire(delay, button);
            pairs.insert(pairs.end(), {button, delay});
        }
        DeviceScene scene(graph);
        // Each pair pressed a step after the one before: every phase of a blink.
        for (size_t pair = 0; pair < pairs.size(); pair += 2) {
            scene.press(pairs[pair]);
        }
        scene.steps(row.stepsBeforeSave);
        const SaveData save = scene.save();
        // A device of a running network with nothing on its way has no
        // record of its own; its pair holds one.
        for (size_t pair = 0; pair < pairs.size(); pair += 2) {
            const bool running =
                save.running.find(pairs[pair]) != nullptr || save.running.find(pairs[pair + 1]) != nullptr;
            EXPECT_EQ(running, row.running) << row.name << ": " << fmt::format("{}", pairs[pair]);
        }
    }
}

} // namespace
} // namespace zvz
