#include "assetgen/sprite-sheet.hpp"

#include "assetgen/animation-set-table.hpp"
#include "assetgen/asset-id.hpp"

#include <algorithm>
#include <numbers>
#include <string>

namespace zvz::demo {
namespace {

// Cells are spaced by 1 pixel on each side in the files, and the first cell
// of a row starts 1 pixel in, so every cell has a clear 1-pixel border.
constexpr int spacing = 1;

void checkNames(const SheetSpec& sheet) {
    const auto& fixed = fixedAnimationSet(sheet.name);
    std::vector<std::string_view> drawn;
    for (const auto& animation : sheet.animations) {
        drawn.emplace_back(animation.name);
        if (animation.frameCount < 1 || !animation.draw) {
            fail("{} \"{}\" has no frames", sheet.name, animation.name);
        }
        if (!animation.durationScales.empty() &&
            animation.durationScales.size() != static_cast<size_t>(animation.frameCount)) {
            fail("{} \"{}\" has {} duration scales for {} frames", sheet.name, animation.name,
                 animation.durationScales.size(), animation.frameCount);
        }
    }
    if (!std::ranges::equal(drawn, fixed.animationNames)) {
        fail("the sheet {} does not draw exactly the animations of its set, in their order", sheet.name);
    }
}

// The float as the shortest decimal that reads back to it: 0.1f is written
// "0.1", not the double nearest to the float.
bool sameColor(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

double shortest(float value) {
    return std::stod(fmt::format("{}", value));
}

} // namespace

AnimationSpec& AnimationSpec::scales(std::vector<float> perFrame) {
    durationScales = std::move(perFrame);
    return *this;
}

AnimationSpec& AnimationSpec::noOutline() {
    outlined = false;
    return *this;
}

float AnimationSpec::lengthSeconds() const {
    float total = 0.0f;
    for (int i = 0; i < frameCount; ++i) {
        total += frameDuration * (durationScales.empty() ? 1.0f : durationScales[static_cast<size_t>(i)]);
    }
    return total;
}

AnimationSpec& SheetSpec::add(std::string animationName, int frames, float frameDuration, FrameDrawer draw) {
    return add(std::move(animationName), frames, frameDuration, cellWidth, cellHeight, std::move(draw));
}

AnimationSpec& SheetSpec::add(std::string animationName, int frames, float frameDuration, int width,
                              int height, FrameDrawer draw) {
    AnimationSpec& animation = animations.emplace_back();
    animation.name = std::move(animationName);
    animation.frameCount = frames;
    animation.frameDuration = frameDuration;
    animation.width = width;
    animation.height = height;
    animation.draw = std::move(draw);
    return animation;
}

float cycle(int frame, int frames) {
    return 2.0f * std::numbers::pi_v<float> * static_cast<float>(frame) / static_cast<float>(frames);
}

void writeAnimationSet(ProjectOutput& output, const SheetSpec& sheet) {
    checkNames(sheet);
    const auto& fixed = fixedAnimationSet(sheet.name);

    int sheetWidth = 1;
    int sheetHeight = 0;
    std::vector<int> rowTops;
    for (const auto& animation : sheet.animations) {
        rowTops.push_back(sheetHeight);
        sheetWidth = std::max(sheetWidth, animation.frameCount * (animation.width + 2 * spacing));
        sheetHeight += animation.height + 2 * spacing;
    }

    Canvas image(sheetWidth, sheetHeight);
    for (size_t row = 0; row < sheet.animations.size(); ++row) {
        const auto& animation = sheet.animations[row];
        std::vector<Color> previous;
        for (int frame = 0; frame < animation.frameCount; ++frame) {
            Canvas cell(animation.width, animation.height);
            animation.draw(cell, frame);
            if (sheet.drawnFacingRight) {
                cell.flipHorizontal();
            }
            if (animation.outlined) {
                cell.outline();
            }
            // An animation must be seen to move: no frame may repeat the one before it.
            const auto* data = static_cast<const Color*>(cell.image().data);
            std::vector<Color> current(data, data + animation.width * animation.height);
            if (frame > 0 && std::ranges::equal(current, previous, sameColor)) {
                fail("{} \"{}\": frame {} is the same picture as frame {}", sheet.name, animation.name, frame,
                     frame - 1);
            }
            previous = std::move(current);
            image.blit(cell, spacing + frame * (animation.width + 2 * spacing), rowTops[row] + spacing);
        }
    }

    const std::string texturePath = "textures/" + sheet.name + ".png";
    output.writePng(texturePath, image.image());
    const Uuid textureId = output.describe("texture", "textureFilePath", texturePath);

    JsonDocument json;
    auto& writer = json.writer;
    writer.StartObject();
    writeKey(writer, "id");
    writeId(writer, fixedId(fixed.id));
    writeKey(writer, "textureId");
    writeId(writer, textureId);
    writeKey(writer, "version");
    writer.Int(1);
    writeKey(writer, "animations");
    writer.StartArray();
    for (size_t row = 0; row < sheet.animations.size(); ++row) {
        const auto& animation = sheet.animations[row];
        writer.StartObject();
        writeKey(writer, "name");
        writeString(writer, animation.name);
        writeKey(writer, "offset");
        writePair(writer, spacing, rowTops[row] + spacing);
        writeKey(writer, "spacing");
        writePair(writer, spacing, spacing);
        writeKey(writer, "gridSize");
        writePair(writer, animation.width, animation.height);
        writeKey(writer, "frameDuration");
        writer.Double(shortest(animation.frameDuration));
        writeKey(writer, "frames");
        writer.StartArray();
        for (int frame = 0; frame < animation.frameCount; ++frame) {
            writer.StartObject();
            writeKey(writer, "gridPos");
            writePair(writer, frame, 0);
            writeKey(writer, "origin");
            writePair(writer, 0, 0);
            writeKey(writer, "durationScale");
            writer.Double(animation.durationScales.empty()
                              ? 1.0
                              : shortest(animation.durationScales[static_cast<size_t>(frame)]));
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();

    const std::string path = "animations/" + sheet.name + ".animations.json";
    output.writeText(path, json.text.GetString());
    output.index(fixedId(fixed.id), path);
}

} // namespace zvz::demo
