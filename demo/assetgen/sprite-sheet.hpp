// A sprite sheet described as a table of animations, each a frame count, a
// cell size, timing and a function that draws frame i into an empty cell.
// The same table lays out the PNG (frames in field order, flowing in rows as
// tight as the cells allow, a 2-pixel gutter between cells) and writes the
// ".animations.json" rows, so the sheet and its description can never
// disagree.
#pragma once

#include "assetgen/canvas.hpp"
#include "assetgen/project-output.hpp"

#include <functional>
#include <string>
#include <vector>

namespace zvz::demo {

using FrameDrawer = std::function<void(Canvas& cell, int frame)>;

struct AnimationSpec {
    std::string name;
    int frameCount = 1;
    int width = 32;
    int height = 32;
    float frameDuration = 0.1f;
    std::vector<float> durationScales; // one per frame; empty means 1 for each
    bool outlined = true;              // glows and particles, and frames outlined part by part, go without
    FrameDrawer draw;

    AnimationSpec& scales(std::vector<float> perFrame);
    AnimationSpec& noOutline();
    float lengthSeconds() const;
};

struct SheetSpec {
    std::string name; // the animation set's name; the texture is "<name>.png"
    int cellWidth = 32;
    int cellHeight = 32;
    std::vector<AnimationSpec> animations;
    // A figure with a direction is drawn facing right, as its poses are
    // worked out, and every cell is written mirrored: the game mirrors the
    // sprite of an entity that faces right, so the file shows it facing left.
    bool drawnFacingRight = false;

    AnimationSpec& add(std::string animationName, int frames, float frameDuration, FrameDrawer draw);
    AnimationSpec& add(std::string animationName, int frames, float frameDuration, int width, int height,
                       FrameDrawer draw);
};

// Draws the sheet, writes "textures/<name>.png" with its description and
// "animations/<name>.animations.json" under the set's fixed id. Stops the
// generator when the sheet's animation names are not exactly the set's.
void writeAnimationSet(ProjectOutput& output, const SheetSpec& sheet);

// Frame i of n as a fraction of a full turn, for cyclic motion.
float cycle(int frame, int frames);

} // namespace zvz::demo
