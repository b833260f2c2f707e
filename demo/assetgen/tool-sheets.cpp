// Sheets the game loads but never plays: a jointed wooden mannequin walking
// ("animation-poses"), gamepad stick directions ("button-icons") and the
// marks an animation editor shows on a frame ("frame-origin"). They are
// drawn all the same, so every set of the game has a real picture.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <cmath>
#include <string>

namespace zvz::demo {
namespace {

constexpr Color white = rgb(0xffffff);
constexpr Color mannequin = rgb(0xd8b078);
constexpr Color joint = rgb(0x9a7040);
constexpr Color guide = rgb(0x58d0ff);
constexpr Color mark = rgb(0xff5a8a);

// Shortens the int-to-float casts used for per-frame offsets.
float fl(int value) {
    return static_cast<float>(value);
}

// A six-frame walk centred on x = 16, where stride sets how far feet and hands swing. Each limb is
// drawn side -1 first and darker, so side +1 overlaps it. The torso covers the legs, the arms
// cover the torso, and the head and hip joint are drawn last.
void drawMannequin(Canvas& c, int frame, float stride) {
    const float phase = cycle(frame, 6);
    // Frames 1 and 4 move the hip, torso, arms and head by one pixel.
    const float bob = frame % 3 == 1 ? 1.0f : 0.0f;
    const float hipY = 19.0f + bob;
    for (const float side : {-1.0f, 1.0f}) {
        // The two feet sit mirrored about x = 16, at plus or minus sin(phase) times stride.
        const float footX = 16.0f + side * std::sin(phase) * stride;
        // Only the side whose cosine term is positive lifts, by up to 1.5 pixels; the knee rises
        // half as much.
        const float lift = std::max(0.0f, side * std::cos(phase)) * 1.5f;
        // The knee sits midway between hip and foot, nudged one pixel right.
        const float kneeX = (16.0f + footX) / 2.0f + 1.0f;
        c.thickLine(16.0f, hipY, kneeX, 24.0f - lift * 0.5f, 2.2f,
                    side < 0 ? darken(mannequin, 0.2f) : mannequin);
        c.thickLine(kneeX, 24.0f - lift * 0.5f, footX, 29.0f - lift, 2.2f,
                    side < 0 ? darken(mannequin, 0.2f) : mannequin);
        c.disc(kneeX, 24.0f - lift * 0.5f, 1.2f, joint);
    }
    c.thickLine(16.0f, hipY, 16.5f, 11.0f + bob, 3.0f, mannequin);
    for (const float side : {-1.0f, 1.0f}) {
        // The minus sign swings each hand against the foot on its own side, at 0.8 of the stride.
        const float handX = 16.5f - side * std::sin(phase) * stride * 0.8f;
        c.thickLine(16.5f, 12.0f + bob, handX, 19.0f + bob, 2.0f,
                    side < 0 ? darken(mannequin, 0.2f) : mannequin);
    }
    c.disc(17.0f, 7.0f + bob, 3.5f, mannequin);
    c.disc(16.0f, hipY, 1.4f, joint);
    // Shading runs after every part is drawn, so it covers the whole figure.
    c.shade(0.15f);
}

// A 16-pixel stick icon centred on (8, 8). The knob is pushed 2 pixels along the angle on frame 0
// and 3 pixels on frame 1, and its colour tells the right stick from the left.
void drawStick(Canvas& c, bool right, float degrees, int frame) {
    c.ring(8.0f, 8.0f, 7.0f, 1.5f, rgb(0x50505c));
    c.disc(8.0f, 8.0f, 5.5f, rgb(0x2c2c36));
    const float a = degrees * 3.14159265f / 180.0f;
    const float push = 2.0f + fl(frame);
    c.disc(8.0f + std::cos(a) * push, 8.0f + std::sin(a) * push, 3.0f, right ? rgb(0x5aa0ff) : rgb(0xffa05a));
    // A highlight one pixel up and left of the knob's centre, truncated to whole pixels.
    c.pixel(static_cast<int>(7.0f + std::cos(a) * push), static_cast<int>(7.0f + std::sin(a) * push), white);
}

void drawFrameMark(Canvas& c, int kind, int frame) {
    // Frame 0 uses the guide colour and frame 1 a lighter one, so every two-frame mark pulses.
    const Color pulse = frame == 0 ? guide : lighten(guide, 0.4f);
    switch (kind) {
    case 0: // Border
        c.ring(16.0f, 16.0f, 15.5f, 1.0f, withAlpha(pulse, 0.3f));
        c.rect(1, 1, 30, 1, pulse);
        c.rect(1, 30, 30, 1, pulse);
        c.rect(1, 1, 1, 30, pulse);
        c.rect(30, 1, 1, 30, pulse);
        break;
    case 1: // Labels
        for (int row = 0; row < 3; ++row) {
            // The bars are 14, 17 and 20 pixels wide on frame 0 and 2 pixels shorter on frame 1.
            c.rect(4, 6 + row * 8, 14 + row * 3 - frame * 2, 3, pulse);
        }
        break;
    case 2: // Origin
        c.rect(15, 4, 2, 24, pulse);
        c.rect(4, 15, 24, 2, pulse);
        c.ring(16.0f, 16.0f, 4.0f + fl(frame), 1.0f, mark);
        break;
    case 3: // Widen
        c.rect(12, 8, 8, 16, withAlpha(pulse, 0.5f));
        // The arrowheads move one pixel outward on frame 1.
        c.triangle(10.0f - fl(frame), 16.0f, 6.0f - fl(frame), 12.0f, 6.0f - fl(frame), 20.0f, mark);
        c.triangle(22.0f + fl(frame), 16.0f, 26.0f + fl(frame), 12.0f, 26.0f + fl(frame), 20.0f, mark);
        break;
    case 4: // Move Origin
        c.rect(15, 10, 2, 12, pulse);
        c.rect(10, 15, 12, 2, pulse);
        // The dot steps 3 pixels along each axis on frame 1.
        c.disc(16.0f + fl(frame) * 3.0f, 16.0f - fl(frame) * 3.0f, 2.0f, mark);
        break;
    default: // Wide Frame
        // The outline grows by a row at the top and bottom: frame 0 spans rows 8 to 23, frame 1
        // rows 7 to 24.
        c.rect(0, 8 - frame, 32, 1, pulse);
        c.rect(0, 23 + frame, 32, 1, pulse);
        c.rect(0, 8 - frame, 1, 16 + 2 * frame, pulse);
        c.rect(31, 8 - frame, 1, 16 + 2 * frame, pulse);
        break;
    }
}

} // namespace

std::vector<SheetSpec> toolSheets() {
    std::vector<SheetSpec> sheets;

    SheetSpec poses{"animation-poses", 32, 32, {}};
    poses.add("Walk", 6, 0.1f, [](Canvas& c, int f) { drawMannequin(c, f, 3.0f); });
    // A longer stride with slower frames, from the same drawing.
    poses.add("Walk 2", 6, 0.12f, [](Canvas& c, int f) { drawMannequin(c, f, 4.5f); });
    sheets.push_back(std::move(poses));

    SheetSpec icons{"button-icons", 16, 16, {}};
    static constexpr const char* directions[] = {"Right", "Up", "Left", "Down"};
    // Paired by index with directions, so "Up" draws at -90 degrees.
    static constexpr float angles[] = {0.0f, -90.0f, 180.0f, 90.0f};
    for (const bool right : {false, true}) {
        for (int k = 0; k < 4; ++k) {
            // Names join stick and direction, as in "LeftRight" or "RightDown": the left stick
            // first, eight two-frame animations in all.
            icons.add(std::string(right ? "Right" : "Left") + directions[k], 2, 0.3f,
                      [right, k](Canvas& c, int f) { drawStick(c, right, angles[k], f); });
        }
    }
    sheets.push_back(std::move(icons));

    SheetSpec marks{"frame-origin", 32, 32, {}};
    static constexpr const char* names[] = {"Border", "Labels",      "Origin",
                                            "Widen",  "Move Origin", "Wide Frame"};
    for (int k = 0; k < 6; ++k) {
        // add returns the new animation, so noOutline applies to that mark alone.
        marks.add(names[k], 2, 0.3f, [k](Canvas& c, int f) { drawFrameMark(c, k, f); }).noOutline();
    }
    sheets.push_back(std::move(marks));
    return sheets;
}

} // namespace zvz::demo
