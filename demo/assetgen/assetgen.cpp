#include "assetgen/assetgen.hpp"

#include "assetgen/animation-set-table.hpp"
#include "assetgen/asset-id.hpp"
#include "assetgen/scenes.hpp"

#include <algorithm>

namespace zvz::demo {

void writeAnimationSets(ProjectOutput& output) {
    std::vector<SheetSpec> sheets;
    sheets.push_back(playerSheet());
    sheets.push_back(barlingSheet());
    sheets.push_back(forestBossSheet());
    // Everything that faces a way: the player and its layers, every monster
    // and boss with their projectiles, and the characters.
    for (auto group : {groundMonsterSheets(), floatingMonsterSheets(), characterSheets()}) {
        std::ranges::move(group, std::back_inserter(sheets));
    }
    for (SheetSpec& sheet : sheets) {
        sheet.drawnFacingRight = true;
    }
    for (auto group : {deviceSheets(), itemSheets(), toolSheets()}) {
        std::ranges::move(group, std::back_inserter(sheets));
    }
    // In the game's table order, so the asset index reads like that table.
    for (const auto& fixed : fixedAnimationSets()) {
        const auto sheet = std::ranges::find(sheets, fixed.name, &SheetSpec::name);
        if (sheet == sheets.end()) {
            fail("no sheet is drawn for the animation set {}", fixed.name);
        }
        writeAnimationSet(output, *sheet);
    }
    if (sheets.size() != fixedAnimationSets().size()) {
        fail("{} sheets are drawn for {} animation sets", sheets.size(), fixedAnimationSets().size());
    }
}

void writeInterfaceFont(ProjectOutput& output, const std::filesystem::path& font) {
    // The game looks the font up by the name "Fatality.ttf"; the description
    // may name any TrueType file.
    const std::string fontPath = "fonts/ui-font.ttf";
    output.copyFile(font, fontPath);
    JsonDocument json;
    const Uuid id = nameId("fonts/Fatality.ttf.font.json");
    json.writer.StartObject();
    writeKey(json.writer, "id");
    writeId(json.writer, id);
    writeKey(json.writer, "fontFilePath");
    writeString(json.writer, fontPath);
    json.writer.EndObject();
    output.writeText("fonts/Fatality.ttf.font.json", json.text.GetString());
    output.index(id, "fonts/Fatality.ttf.font.json");
}

void generateDemoProject(const GeneratorOptions& options) {
    ProjectOutput output(options.output);
    writeInterfaceTextures(output);
    writeAnimationSets(output);
    writeSounds(output);
    writeInterfaceFont(output, options.font);
    const auto types = writeEntityTypes(output);
    const Uuid entryScene = writeScenes(output, options.scenes, types);
    output.finish(entryScene);
}

} // namespace zvz::demo
