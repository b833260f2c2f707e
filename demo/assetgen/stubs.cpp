#include "assetgen/assetgen.hpp"
#include "assetgen/animation-set-table.hpp"
#include "assetgen/scenes.hpp"
#include "assetgen/asset-id.hpp"
namespace zvz::demo {
static SheetSpec placeholder(std::string_view name) {
    SheetSpec s{std::string(name), 16, 16, {}};
    for (auto n : fixedAnimationSet(name).animationNames) {
        s.add(std::string(n), 2, 0.2f, [](Canvas& c, int f) { c.rect(2 + f, 2, 10, 10, rgb(0xff00ff)); });
    }
    return s;
}
static std::vector<SheetSpec> group(std::initializer_list<std::string_view> names) {
    std::vector<SheetSpec> out;
    for (auto n : names) out.push_back(placeholder(n));
    return out;
}

std::vector<SheetSpec> deviceSheets() { return group({"signal","toggle","timedToggle","delayDevice","button","chest","door-horizontal","door-vertical","deviceExplosiveWall","destructibleTile","extendingBlockZ","mover","steeringWheel","fog-of-war"}); }
std::vector<SheetSpec> itemSheets() { return group({"smallGem","gem","blueberry","raspberry","healthPotion","wizardKey","upgrade-lens","upgradeDoubleJump","fire","bush"}); }
std::vector<SheetSpec> toolSheets() { return group({"animation-poses","button-icons","frame-origin"}); }
void writeInterfaceTextures(ProjectOutput&) {}
void writeSounds(ProjectOutput&) {}
CharacterTypes writeCharacterTypes(ProjectOutput&) { return {}; }
Uuid writeScenes(ProjectOutput&, const std::filesystem::path&, const CharacterTypes&) { return nameId("x"); }
}
