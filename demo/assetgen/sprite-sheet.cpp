#include "assetgen/sprite-sheet.hpp"

#include "assetgen/animation-set-table.hpp"
#include "assetgen/asset-id.hpp"

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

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

// Where an animation's frames lie: the top-left of the block they flow in
// and the grid position of each frame within it.
struct AnimationPlace {
    int blockTop = 0;
    std::vector<std::pair<int, int>> gridPositions;
};

struct SheetLayout {
    int width = 1;
    int height = 0;
    std::vector<AnimationPlace> places;
};

// Frames flow left to right and wrap at `width`, in field order; a run of
// animations with one cell size shares a block, so a short animation fills
// the row a long one left open, and a new cell size starts a new block.
SheetLayout flowFrames(const SheetSpec& sheet, int width) {
    SheetLayout layout;
    layout.width = width;
    int columns = 0;
    int cellHeight = 0;
    int cellWidth = 0;
    int laid = 0; // frames laid in the current block
    for (const auto& animation : sheet.animations) {
        const int pitchX = animation.width + 2 * spacing;
        const int pitchY = animation.height + 2 * spacing;
        if (pitchX != cellWidth || pitchY != cellHeight) {
            layout.height += (laid + columns - 1) / std::max(columns, 1) * cellHeight;
            cellWidth = pitchX;
            cellHeight = pitchY;
            columns = width / pitchX;
            laid = 0;
        }
        AnimationPlace& place = layout.places.emplace_back();
        place.blockTop = layout.height;
        for (int frame = 0; frame < animation.frameCount; ++frame, ++laid) {
            place.gridPositions.emplace_back(laid % columns, laid / columns);
        }
    }
    layout.height += (laid + columns - 1) / std::max(columns, 1) * cellHeight;
    return layout;
}

// Small graphics devices refuse textures with a longer side, so no flow
// thinner and taller than this is taken.
constexpr int longestSide = 2048;

// The flow of the fewest pixels as stored, the squarer of equal ones, over
// every width from the widest cell to the longest animation's row that a
// row of cells fills exactly, none taller than `longestSide`. Every texture
// of the project is held by the graphics device from start-up on, so
// padding a sheet with empty cells costs memory for the whole run.
SheetLayout tightestLayout(const SheetSpec& sheet) {
    int narrowest = 1;
    int widest = 1;
    for (const auto& animation : sheet.animations) {
        narrowest = std::max(narrowest, animation.width + 2 * spacing);
        widest = std::max(widest, animation.frameCount * (animation.width + 2 * spacing));
    }
    // A device stores a texture in rows padded to a cache line (16 pixels of
    // RGBA) and in blocks of 4 rows, so a sheet 34 pixels wide holds 48.
    const auto roundUp = [](int value, int step) { return (value + step - 1) / step * step; };
    const auto cost = [&](const SheetLayout& layout) {
        return std::pair{static_cast<int64_t>(roundUp(layout.width, 16)) * roundUp(layout.height, 4),
                         std::max(layout.width, layout.height)};
    };
    SheetLayout best = flowFrames(sheet, widest);
    for (int width = narrowest; width < widest; ++width) {
        const bool fits = std::ranges::any_of(sheet.animations, [&](const AnimationSpec& animation) {
            return width % (animation.width + 2 * spacing) == 0;
        });
        if (!fits) {
            continue;
        }
        SheetLayout candidate = flowFrames(sheet, width);
        if (candidate.height <= longestSide && cost(candidate) < cost(best)) {
            best = std::move(candidate);
        }
    }
    return best;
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

    const SheetLayout layout = tightestLayout(sheet);
    Canvas image(layout.width, layout.height);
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
            const auto [column, line] = layout.places[row].gridPositions[static_cast<size_t>(frame)];
            image.blit(cell, spacing + column * (animation.width + 2 * spacing),
                       layout.places[row].blockTop + spacing + line * (animation.height + 2 * spacing));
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
        writePair(writer, spacing, layout.places[row].blockTop + spacing);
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
            const auto [column, line] = layout.places[row].gridPositions[static_cast<size_t>(frame)];
            writePair(writer, column, line);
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
