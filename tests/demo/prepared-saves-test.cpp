// The prepared save files of the demo read back by the game's own save
// reader: each holds the powers its README line promises and a maximum
// health the reader accepts, and nothing else a fresh game would not have
// beyond the cave passed on the way to the forest boss.
#include "entity-world/uuid.hpp"
#include "save/save-data.hpp"
#include "save/save-file-reader.hpp"

#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

namespace zvz {
namespace {

struct Prepared {
    const char* file;
    Upgrades upgrades;
    bool throughTheCave;
};

const Uuid caveGateToggle = *Uuid::parse("5fe8e091-1122-41a7-b707-6cbac61f6c08");
const Uuid caveGate = *Uuid::parse("b8e32a5d-7ddb-47df-89b7-3c9403c8745d");
const Uuid cavePassageFog = *Uuid::parse("ca703bb9-dd09-4c22-8890-b353eab1d3c0");

TEST(PreparedSaves, EachReadsBackWithThePowersItPromises) {
    const Prepared prepared[] = {
        {"charge-attack.save", {.hasChargeAttack = true}, false},
        {"miniboss-arena.save", {.hasFocusLens = true}, false},
        {"forestboss-arena.save", {.hasFocusLens = true, .hasFireBall = true}, true},
    };
    for (const Prepared& save : prepared) {
        SCOPED_TRACE(save.file);
        const std::string path = (std::filesystem::path(ZVZ_DEMO_SAVES_DIR) / save.file).string();
        const auto read = readSaveFile(path);
        ASSERT_TRUE(read.has_value()) << fmt::format("{}", read.error());
        EXPECT_EQ(read->upgrades, save.upgrades);
        EXPECT_GT(read->maxHealth, 0u);
        EXPECT_FALSE(read->progression.defeatedForestBoss);
        EXPECT_TRUE(read->quests.empty());
        OrderedMap<Uuid, DoorState> doors;
        OrderedMap<Uuid, ToggleState> toggles;
        OrderedMap<Uuid, FogOfWarState> fogs;
        if (save.throughTheCave) {
            doors.put(caveGate, DoorState::open);
            toggles.put(caveGateToggle, ToggleState::on);
            fogs.put(cavePassageFog, FogOfWarState::destroyed);
        }
        EXPECT_TRUE(read->doors == doors);
        EXPECT_TRUE(read->toggles == toggles);
        EXPECT_TRUE(read->fogsOfWar == fogs);
    }
}

} // namespace
} // namespace zvz
