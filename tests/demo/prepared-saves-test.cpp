// The prepared save files of the demo read back by the game's own save
// reader: each holds the powers its README line promises and a maximum
// health the reader accepts, and nothing else a fresh game would not have.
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
};

TEST(PreparedSaves, EachReadsBackWithThePowersItPromises) {
    const Prepared prepared[] = {
        {"charge-attack.save", {.hasChargeAttack = true}},
        {"miniboss-arena.save", {.hasFocusLens = true}},
        {"forestboss-arena.save", {.hasFocusLens = true, .hasFireBall = true}},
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
        EXPECT_TRUE(read->doors.empty());
    }
}

} // namespace
} // namespace zvz
