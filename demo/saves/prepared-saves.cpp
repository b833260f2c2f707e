// demo-saves --output <dir>
//
// Writes the prepared save files of the demo: progress that play cannot give
// (the charge attack, which nothing in the demo's data hands over) and the
// powers a player has on reaching each boss arena, so that either fight can
// be started at once. Each file is written by the game's own save encoder;
// the README names the command that starts from each.
#include "entity-world/uuid.hpp"
#include "save/save-data.hpp"
#include "save/save-file-writer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct PreparedSave {
    std::string_view file;
    zvz::Upgrades upgrades;
    uint16_t gems;
    bool throughTheCave;
};

// The mini boss is met after the lens shrine; the forest boss after the
// fire stone, which the mini boss guards.
constexpr PreparedSave preparedSaves[] = {
    {"charge-attack.save", {.hasChargeAttack = true}, 0, false},
    {"miniboss-arena.save", {.hasFocusLens = true}, 20, false},
    {"forestboss-arena.save", {.hasFocusLens = true, .hasFireBall = true}, 30, true},
};

// What the fire stone leaves in the cave behind a player who has reached
// the clearing: the gate's toggle on, the gate open and the passage's fog
// gone, each with its entry as the game's own save writes it. Without them
// the way back from the clearing would end in a dark passage behind a shut
// gate. The ids are the cave's scene file's.
constexpr std::string_view caveGateToggleId = "5fe8e091-1122-41a7-b707-6cbac61f6c08";
constexpr std::string_view caveGateId = "b8e32a5d-7ddb-47df-89b7-3c9403c8745d";
constexpr std::string_view cavePassageFogId = "ca703bb9-dd09-4c22-8890-b353eab1d3c0";

void leaveTheCavePassed(zvz::SaveData& save) {
    save.doors.put(*zvz::Uuid::parse(caveGateId), zvz::DoorState::open);
    save.toggles.put(*zvz::Uuid::parse(caveGateToggleId), zvz::ToggleState::on);
    save.fogsOfWar.put(*zvz::Uuid::parse(cavePassageFogId), zvz::FogOfWarState::destroyed);
}

// The player's health at the start of a game.
constexpr uint32_t startHealth = 3;

bool write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream output(file, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    output.close();
    return !output.fail();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "--output") {
        std::fprintf(stderr, "usage: demo-saves --output <dir>\n");
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "demo-saves: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const PreparedSave& prepared : preparedSaves) {
        zvz::SaveData save;
        // A few devices' entries written by hand, with no scene named as
        // collected: the reading of the version before, which works out
        // the rest from them, brings these scenes back as intended.
        save.version = zvz::quietVersion;
        save.maxHealth = startHealth;
        save.upgrades = prepared.upgrades;
        save.inventory.resources[0].amount = prepared.gems;
        if (prepared.throughTheCave) {
            leaveTheCavePassed(save);
        }
        const std::filesystem::path file = folder / prepared.file;
        if (!write(file, zvz::encodeSaveData(save))) {
            std::fprintf(stderr, "demo-saves: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
