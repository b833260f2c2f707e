// The player's sheet: a small hero in a red cap and green tunic with a round
// blue shield and a sword. The game draws the body, the sword arm, the shield
// and the sword as four entities at one position; every layered pose is
// therefore one list of skeleton poses from which all four layers are drawn,
// with the same frame count and timing, so the parts meet frame by frame.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace zvz::demo {
namespace {

// The palette every part below draws with; the darker back leg and cap brim come from these
// through darken rather than from entries of their own.
constexpr Color capRed = rgb(0xd0403c);
constexpr Color skin = rgb(0xf4c49a);
constexpr Color hair = rgb(0xf0d070);
constexpr Color tunic = rgb(0x3f9e50);
constexpr Color sleeve = rgb(0x33844a);
constexpr Color belt = rgb(0x6a4426);
constexpr Color buckle = rgb(0xf4cc50);
constexpr Color trousers = rgb(0x574476);
constexpr Color boots = rgb(0x70401f);
constexpr Color ink = rgb(0x1c1830);
constexpr Color steel = rgb(0xe2eaf2);
constexpr Color steelEdge = rgb(0x8a9cb0);
constexpr Color gold = rgb(0xecbc3c);
constexpr Color grip = rgb(0x5a3418);
constexpr Color shieldFace = rgb(0x3a64c4);
constexpr Color shieldRim = rgb(0xbcc4cc);
constexpr Color white = rgb(0xffffff);
constexpr Color lensGlow = rgb(0xfff2a8);

// One skeleton pose in a 32 x 32 cell, facing right. The player's 8 x 28 body
// is centred in the cell, so the feet stand on row 29.
struct Pose {
    // Offsets are in pixels with y growing downward, so bob and crouch push parts lower on the
    // cell and lean pushes them toward the side the figure faces.
    float bob = 0;    // upper body lowered by this much
    float lean = 0;   // upper body moved forward
    float crouch = 0; // hips lowered (ducking)
    // Foot X is the ankle's column; a lift raises the ankle (row 27) and the 2-pixel boot (rows 28
    // and 29) by that many pixels.
    float backFootX = 13.5f;
    float backLift = 0;
    float frontFootX = 18.5f;
    float frontLift = 0;
    float handX = 14.0f; // the sword hand
    float handY = 22.0f;
    float swordAngle = 110; // degrees; 0 forward, 90 down
    float shieldX = 20.5f;
    float shieldY = 19.0f;
    float capSway = 0;
    bool blink = false;
    int glint = -1; // a travelling highlight on the still idle parts
};

// The skeleton's anchors. Crouch lowers hips, shoulders and head alike, while bob lowers only
// shoulders and head, so a bob squashes the upper body onto hips that stay at row 22 (row 28 with
// the duck's crouch of 6).
float hipY(const Pose& p) {
    return 22.0f + p.crouch;
}
// Lean moves the shoulder by 0.6 of itself, the torso by 0.5 (in drawBody) and the head by all of
// it, so a lean tilts the upper body instead of sliding it.
float shoulderX(const Pose& p) {
    return 15.5f + p.lean * 0.6f;
}
float shoulderY(const Pose& p) {
    return 15.5f + p.bob + p.crouch;
}
float headX(const Pose& p) {
    return 16.5f + p.lean;
}
float headY(const Pose& p) {
    return 10.0f + p.bob + p.crouch;
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// Draws a two-segment leg of total length 7.2 from hip to ankle, with the knee bent toward +x, the
// way the figure faces, and then a boot under the ankle.
void drawLeg(Canvas& c, float hipX, float hip, float footX, float lift, Color cloth, Color boot) {
    const float ankleY = 27.0f - lift;
    const float dx = footX - hipX;
    const float dy = ankleY - hip;
    const float reach = std::hypot(dx, dy);
    // A leg shorter than its reach bends its knee forward.
    const float bend = std::sqrt(std::max(0.0f, 7.2f * 7.2f - reach * reach)) / 2.0f;
    // The knee is the midpoint pushed forward by half the slack. Default front leg: hip (17, 22),
    // ankle (18.5, 27), reach about 5.22, slack sqrt(51.84 - 27.25) about 4.96, so the knee lands
    // near (20.2, 24.5); a reach of 7.2 or more leaves the leg straight.
    const float kneeX = (hipX + footX) / 2.0f + bend;
    const float kneeY = (hip + ankleY) / 2.0f;
    c.thickLine(hipX, hip, kneeX, kneeY, 3.0f, cloth);
    c.thickLine(kneeX, kneeY, footX, ankleY, 3.0f, cloth);
    // The 4 x 2 boot starts at row 28 minus the lift, so a grounded foot fills rows 28 and 29,
    // where the cell's feet stand.
    c.rect(static_cast<int>(std::floor(footX - 1.5f)), static_cast<int>(28.0f - lift), 4, 2, boot);
}

void drawBody(Canvas& c, const Pose& p) {
    const float hip = hipY(p);
    // The back leg goes first and darker so the front leg overlaps it, and both go before the
    // torso, whose hem covers the hips.
    drawLeg(c, 14.5f, hip, p.backFootX, p.backLift, darken(trousers, 0.25f), darken(boots, 0.25f));
    drawLeg(c, 17.0f, hip, p.frontFootX, p.frontLift, trousers, boots);

    const float torsoX = 16.0f + p.lean * 0.5f;
    const float top = shoulderY(p) - 1.5f;
    c.ellipse(torsoX, (top + hip) / 2.0f + 0.5f, 3.9f, (hip - top) / 2.0f + 1.2f, tunic);
    // The tunic is an ellipse from the shoulders to the hips plus a triangle whose base lies 1.8
    // below the hips, flaring the hem over the tops of the legs.
    c.triangle(torsoX - 4.2f, hip + 1.8f, torsoX + 4.2f, hip + 1.8f, torsoX, hip - 4.0f, tunic);
    c.rect(static_cast<int>(torsoX - 3.5f), static_cast<int>(hip) - 2, 8, 1, belt);

    const float hx = headX(p);
    const float hy = headY(p);
    // Hair goes behind and below the head before the skin disc covers its front, and the cap
    // ellipse then sits over the top of the head.
    c.ellipse(hx - 3.2f, hy + 1.0f, 2.0f, 2.8f, hair);
    c.disc(hx, hy, 4.3f, skin);
    c.ellipse(hx - 0.4f, hy - 2.4f, 4.9f, 3.2f, capRed);
    // The cap's tail points back and up; capSway shifts its tip by the sway in x and by 0.3 of it
    // upward, and the white ball drawn below follows the same offsets.
    c.triangle(hx - 4.2f, hy - 3.0f, hx + 1.5f, hy - 5.0f, hx - 7.5f + p.capSway,
               hy - 8.5f - p.capSway * 0.3f, capRed);
    c.shade();
    c.rect(static_cast<int>(hx - 4.5f), static_cast<int>(hy - 1.0f), 9, 1, darken(capRed, 0.25f));
    c.disc(hx - 7.3f + p.capSway, hy - 8.3f - p.capSway * 0.3f, 1.2f, white);
    c.pixel(static_cast<int>(torsoX + 2.0f), static_cast<int>(hip) - 2, buckle);
    const int eyeX = static_cast<int>(hx + 1.6f);
    const int eyeY = static_cast<int>(hy);
    // A blink replaces the 1 x 2 open eye with two pixels side by side one row lower.
    if (p.blink) {
        c.pixel(eyeX, eyeY + 1, ink);
        c.pixel(eyeX + 1, eyeY + 1, ink);
    } else {
        c.rect(eyeX, eyeY, 1, 2, ink);
    }
    // One darker skin pixel sits at the front edge of the head (radius 4.3) and a pink one below
    // and behind the eye.
    c.pixel(static_cast<int>(hx + 4.2f), eyeY + 1, darken(skin, 0.2f));
    c.pixel(eyeX - 1, eyeY + 2, rgb(0xf09090));
}

void drawArm(Canvas& c, const Pose& p) {
    // The arm is a straight sleeve from the shoulder anchor to the hand, so the hand position
    // alone sets its angle; the sword is placed from the same hand point.
    c.thickLine(shoulderX(p), shoulderY(p), p.handX, p.handY, 2.8f, sleeve);
    c.disc(p.handX, p.handY, 1.7f, skin);
    c.shade(0.15f);
    // The idle glint alternates between the pixel up and left of the hand on even frames and the
    // one beside it on odd frames.
    if (p.glint >= 0) {
        c.pixel(static_cast<int>(p.handX) - 1 + p.glint % 2, static_cast<int>(p.handY) - 1,
                lighten(skin, 0.5f));
    }
}

void drawShield(Canvas& c, const Pose& p) {
    // Rim then face as concentric ellipses leave a ring about 1.1 pixels wide, with a gold cross
    // of a 2 x 1 and a 1 x 3 bar at the centre.
    c.ellipse(p.shieldX, p.shieldY, 3.7f, 4.7f, shieldRim);
    c.ellipse(p.shieldX, p.shieldY, 2.6f, 3.6f, shieldFace);
    c.shade(0.2f);
    c.rect(static_cast<int>(p.shieldX) - 1, static_cast<int>(p.shieldY), 2, 1, gold);
    c.rect(static_cast<int>(p.shieldX), static_cast<int>(p.shieldY) - 1, 1, 3, gold);
    // The glint steps 40 degrees around an ellipse between face and rim; glints 0 to 3 give 200,
    // 240, 280 and 320 degrees, all on the upper half since y grows downward, e.g. glint 2 lands
    // about (0.6, -4.1) from the centre.
    if (p.glint >= 0) {
        const float a = radians(200.0f + 40.0f * static_cast<float>(p.glint));
        c.pixel(static_cast<int>(p.shieldX + std::cos(a) * 3.2f),
                static_cast<int>(p.shieldY + std::sin(a) * 4.2f), white);
    }
}

void drawSword(Canvas& c, const Pose& p, float length = 10.0f, Color blade = steel) {
    // Every piece is placed along the blade direction (dx, dy) from the hand and across it with
    // (dy, -dx), which for angle 0 points up.
    const float a = radians(p.swordAngle);
    const float dx = std::cos(a);
    const float dy = std::sin(a);
    const float hx = p.handX;
    const float hy = p.handY;
    // The grip runs from 1.8 behind the hand to 0.6 ahead, and the guard crosses the blade 1.4
    // ahead, reaching 2.2 to each side.
    c.thickLine(hx - dx * 1.8f, hy - dy * 1.8f, hx + dx * 0.6f, hy + dy * 0.6f, 1.6f, grip);
    c.thickLine(hx + dx * 1.4f - dy * 2.2f, hy + dy * 1.4f + dx * 2.2f, hx + dx * 1.4f + dy * 2.2f,
                hy + dy * 1.4f - dx * 2.2f, 1.4f, gold);
    // The blade starts 2.4 out and runs length pixels further, so the default 10 ends 12.4 from
    // the hand; the edge line, 0.6 to one side, starts at 3.0 and stops 0.8 short of the tip.
    c.thickLine(hx + dx * 2.4f, hy + dy * 2.4f, hx + dx * (2.4f + length), hy + dy * (2.4f + length), 2.0f,
                blade);
    c.line(static_cast<int>(hx + dx * 3.0f + dy * 0.6f), static_cast<int>(hy + dy * 3.0f - dx * 0.6f),
           static_cast<int>(hx + dx * (1.6f + length) + dy * 0.6f),
           static_cast<int>(hy + dy * (1.6f + length) - dx * 0.6f), steelEdge);
    // The sparkle moves 2 pixels along the blade per glint step: glints 0 to 3 place it 3, 5, 7
    // and 9 from the hand, all on the 10-pixel blade.
    if (p.glint >= 0) {
        const float t = 3.0f + static_cast<float>(p.glint) * 2.0f;
        sparkle(c, hx + dx * t, hy + dy * t, 1.0f, white);
    }
}

// The whole figure, each part outlined on its own as the game's layers are.
void drawFigure(Canvas& c, const Pose& p, bool shield = true, bool sword = true) {
    // Body, arm, shield and sword go on in that order, so a later part covers an earlier one where
    // they overlap. Each drawer that outlines its own canvases, as this one does, is added to the
    // sheet with noOutline.
    Canvas body(32, 32);
    drawBody(body, p);
    body.outline();
    c.blit(body, 0, 0);
    Canvas arm(32, 32);
    drawArm(arm, p);
    arm.outline();
    c.blit(arm, 0, 0);
    if (shield) {
        Canvas part(32, 32);
        drawShield(part, p);
        part.outline();
        c.blit(part, 0, 0);
    }
    if (sword) {
        Canvas part(32, 32);
        drawSword(part, p);
        part.outline();
        c.blit(part, 0, 0);
    }
}

// Walking: a six-frame stride with the body lowest as the feet pass.
Pose walkPose(int frame) {
    // The feet mirror each other about column 16 with a 3.2-pixel swing, and only the foot whose
    // cosine is positive lifts, by up to 1.6, while the other stays down.
    const float phase = cycle(frame, 6);
    Pose p;
    // Frames 1 and 4 lower the upper body by one pixel, twice per stride.
    p.bob = (frame % 3 == 1) ? 1.0f : 0.0f;
    p.frontFootX = 16.0f + 3.2f * std::sin(phase);
    p.backFootX = 16.0f - 3.2f * std::sin(phase);
    p.frontLift = std::max(0.0f, 1.6f * std::cos(phase));
    p.backLift = std::max(0.0f, -1.6f * std::cos(phase));
    // The sword hand swings opposite the front foot, and the sword tilts with it between 103 and
    // 127 degrees.
    p.handX = 14.0f - 2.0f * std::sin(phase);
    p.handY = 21.5f + p.bob;
    p.swordAngle = 115.0f + 12.0f * std::sin(phase);
    // Rounding keeps the shield at 19.5, 20.5 or 21.5, so it moves by whole pixels.
    p.shieldX = 20.5f + std::round(std::sin(phase));
    p.shieldY = 19.0f + p.bob;
    p.capSway = std::sin(phase) * 1.2f;
    return p;
}

// Idling: the parts the layers draw stay put, so the body may hold its last
// frame while the arm, shield and sword go on looping; only the face, the cap
// and small glints move.
Pose idlePose(int frame) {
    // Over the four frames the cap sways to 0, -1, +1 and 0, the eye closes only on frame 2, and
    // glint takes the frame number 0 to 3.
    Pose p;
    p.capSway = (frame == 1) ? -1.0f : (frame == 2 ? 1.0f : 0.0f);
    p.blink = frame == 2;
    p.glint = frame;
    return p;
}

Pose duckPose(int frame) {
    Pose p;
    // Crouch 6 puts the hips at row 28, the shoulders at 21.5 and the head at 16; bob alternates 0
    // and 1 and carries hand, shield and cap along. Angle 8 holds the sword nearly level, forward.
    p.crouch = 6.0f;
    p.bob = static_cast<float>(frame % 2);
    p.backFootX = 12.5f;
    p.frontFootX = 19.0f;
    p.handX = 17.0f;
    p.handY = 25.0f + p.bob;
    p.swordAngle = 8.0f;
    p.shieldX = 20.5f;
    p.shieldY = 23.5f + p.bob;
    p.capSway = p.bob;
    return p;
}

// One swing: the hand goes from behind the head over the top to forward.
// Both swings and the charged one share the arm and shield of these poses.
Pose attackPose(int frame, bool lunge) {
    // The tables are indexed by frame, so frame must be 0 to 4, the attackFrames count. The hand
    // starts behind the head at (12.5, 11), tops out at frame 1 and ends forward at (19, 18.5),
    // while the body leans back then forward.
    static constexpr float handX[] = {12.5f, 14.5f, 18.5f, 19.5f, 19.0f};
    static constexpr float handY[] = {11.0f, 8.5f, 12.0f, 16.0f, 18.5f};
    static constexpr float lean[] = {-1.0f, 0.0f, 1.0f, 1.5f, 1.0f};
    Pose p;
    p.lean = lean[frame];
    p.handX = handX[frame];
    p.handY = handY[frame];
    static constexpr float shieldX[] = {17.5f, 18.5f, 19.5f, 20.5f, 19.5f};
    static constexpr float shieldY[] = {21.5f, 21.5f, 22.5f, 22.5f, 21.5f};
    p.shieldX = shieldX[frame];
    p.shieldY = shieldY[frame];
    // The cap's tail trails against the lean.
    p.capSway = -p.lean;
    // The lunge changes only the feet: the front foot steps 20, 21, 22, 23, 23 and the back foot
    // plants at 12. All that the arm, shield and sword read is the same either way.
    if (lunge) {
        p.frontFootX = 20.0f + static_cast<float>(std::min(frame, 3));
        p.backFootX = 12.0f;
    } else {
        p.frontFootX = 18.5f + static_cast<float>(frame >= 2);
    }
    return p;
}

// Sword angles per frame. The first swing starts up and behind at 225 and passes 0 between frames
// 2 and 3 (318 to 8); the second starts lower behind at 150 and wraps between frames 3 and 4 (350
// to 18).
constexpr float firstSwing[] = {225.0f, 265.0f, 318.0f, 8.0f, 38.0f};
constexpr float secondSwing[] = {150.0f, 200.0f, 282.0f, 350.0f, 18.0f};
constexpr int attackFrames = 5;
constexpr float attackFrameDuration = 0.06f;
// One value per attack frame, given to each sheet of attackFrames frames, so every layer of a
// swing gets the same list.
const std::vector<float> attackScales = {1.2f, 1.0f, 0.8f, 1.0f, 1.6f};

// Draws only the sword of a swing frame and outlines it before the trail, so the trail arc has no
// outline. A blade longer than 10 gets a pale gold instead of steel.
void drawSwing(Canvas& c, int frame, const float* angles, Color trail, float length, float trailRadius) {
    Pose p = attackPose(frame, false);
    p.swordAngle = angles[frame];
    drawSword(c, p, length, length > 10.0f ? lighten(gold, 0.6f) : steel);
    c.outline();
    // Only frames 2 and 3 get a trail, from 10 degrees past the previous angle to the current one;
    // on a wrap the end gains 360 so the arc runs forward. First swing: frame 2 gives 275 to 318,
    // frame 3 gives 328 to 368.
    if (frame >= 2 && frame <= 3) {
        const float from = angles[frame - 1] + 10.0f;
        const float to = angles[frame] < from ? angles[frame] + 360.0f : angles[frame];
        arc(c, p.handX, p.handY, trailRadius, from, to, 3.0f, trail);
    }
}

// A whole figure in one swing, for the sheets that draw no layers.
FrameDrawer swingFigure(bool lunge, const float* angles) {
    // The table pointer is captured by value; the tables passed in are the file-level constant
    // arrays, which outlive the drawer.
    return [=](Canvas& c, int f) {
        Pose p = attackPose(f, lunge);
        p.swordAngle = angles[f];
        drawFigure(c, p);
    };
}

Pose jumpPose(int frame) {
    // Starting from the idle pose keeps the upper-body anchors of the idle layers, with the glint
    // turned off; the feet lift most on frame 1 (4 and 5 pixels) and the cap sways -1, 0, +1.
    Pose p = idlePose(0);
    p.glint = -1;
    static constexpr float backX[] = {13.0f, 14.0f, 13.5f};
    static constexpr float backLift[] = {1.0f, 4.0f, 0.0f};
    static constexpr float frontX[] = {18.5f, 19.5f, 18.0f};
    static constexpr float frontLift[] = {2.0f, 5.0f, 1.0f};
    p.backFootX = backX[frame];
    p.backLift = backLift[frame];
    p.frontFootX = frontX[frame];
    p.frontLift = frontLift[frame];
    p.capSway = static_cast<float>(frame) - 1.0f;
    return p;
}

// A ball of hero for the somersault of the double jump.
void drawTuck(Canvas& c, int frame) {
    // Crouched by 5 with both feet lifted, the hand forward and the shield behind; the sword is
    // left out.
    Pose p;
    p.crouch = 5.0f;
    p.lean = 1.0f;
    p.backFootX = 15.0f;
    p.backLift = 4.0f;
    p.frontFootX = 19.0f;
    p.frontLift = 5.0f;
    p.handX = 19.5f;
    p.handY = 21.0f;
    p.swordAngle = 200.0f;
    p.shieldX = 14.0f;
    p.shieldY = 20.0f;
    // Drawn centred on the cell so that it turns on the spot, sword sheathed.
    Canvas tucked(32, 32);
    drawFigure(tucked, p, true, false);
    Canvas figure(32, 32);
    figure.blit(tucked, 0, -4);
    // The four frames turn the tucked figure by 0, 90, 180 and 270 degrees, one full turn per
    // cycle.
    figure.rotate(90.0f * static_cast<float>(frame));
    c.blit(figure, 0, 0);
}

void drawClimb(Canvas& c, int frame) {
    // Seen from behind: cap, back, the shield slung over it, arms reaching up in turn.
    const bool left = frame % 2 == 0;
    const float lift = (frame == 1 || frame == 3) ? 1.0f : 0.0f;
    c.thickLine(14.0f, 22.0f, 14.0f, left ? 26.0f : 27.5f, 3.0f, trousers);
    c.thickLine(18.0f, 22.0f, 18.0f, left ? 27.5f : 26.0f, 3.0f, trousers);
    c.rect(12, left ? 26 : 28, 4, 2, boots);
    c.rect(16, left ? 28 : 26, 4, 2, boots);
    c.ellipse(16.0f, 18.0f - lift, 4.2f, 5.5f, tunic);
    c.thickLine(13.0f, 15.0f - lift, 11.5f, left ? 8.0f : 13.0f, 2.6f, sleeve);
    c.thickLine(19.0f, 15.0f - lift, 20.5f, left ? 13.0f : 8.0f, 2.6f, sleeve);
    c.disc(11.5f, left ? 8.0f : 13.0f, 1.6f, skin);
    c.disc(20.5f, left ? 13.0f : 8.0f, 1.6f, skin);
    c.ellipse(16.0f, 19.0f - lift, 3.0f, 3.8f, shieldRim);
    c.ellipse(16.0f, 19.0f - lift, 2.0f, 2.8f, shieldFace);
    // From behind there is no face: hair covers the head and the cap goes over it, its tip leaning
    // to column 15 on even frames and 17 on odd ones.
    c.disc(16.0f, 10.0f - lift, 4.2f, hair);
    c.ellipse(16.0f, 8.0f - lift, 4.6f, 3.4f, capRed);
    c.triangle(13.0f, 7.0f - lift, 19.0f, 7.0f - lift, 16.0f + static_cast<float>(frame % 2) * 2.0f - 1.0f,
               2.0f - lift, capRed);
    c.shade();
}

void drawLens(Canvas& c, float cx, float cy, float glow) {
    // With any glow, two translucent halos go straight onto c and grow with it; the lens itself is
    // drawn on its own canvas so only the lens gets the outline.
    if (glow > 0) {
        c.disc(cx, cy, 3.0f + 4.0f * glow, withAlpha(lensGlow, 0.25f + 0.3f * glow));
        c.disc(cx, cy, 2.5f + 2.0f * glow, withAlpha(lensGlow, 0.35f + 0.4f * glow));
    }
    Canvas lens(32, 32);
    lens.thickLine(cx - 1.0f, cy + 2.0f, cx - 3.0f, cy + 5.0f, 1.6f, grip);
    lens.disc(cx, cy, 3.2f, gold);
    // The glass shifts from pale blue at glow 0 to the glow colour at glow 1, with a white
    // highlight pixel up and left of the centre.
    lens.disc(cx, cy, 2.2f, mix(rgb(0x9fd8f0), lensGlow, glow));
    lens.pixel(static_cast<int>(cx) - 1, static_cast<int>(cy) - 1, white);
    lens.outline();
    c.blit(lens, 0, 0);
}

} // namespace

// Each add gives an animation its name, frame count and per-frame duration, and a drawer called
// with the frame index. Each layered set (walk, swings, idle, duck, charging) gives all its parts
// the same count and duration.
SheetSpec playerSheet() {
    SheetSpec s{"pyssling", 32, 32, {}};
    // Turns a pose function into a drawer of the whole figure; the flags leave out the shield or
    // the sword.
    const auto figure = [](auto poseOf, bool shield = true, bool sword = true) {
        return [=](Canvas& c, int f) { drawFigure(c, poseOf(f), shield, sword); };
    };

    s.add("Walk", 6, 0.1f, figure(walkPose)).noOutline();
    s.add("Attack", attackFrames, attackFrameDuration, swingFigure(false, firstSwing))
        .noOutline()
        .scales(attackScales);
    s.add("Idle", 4, 0.25f, figure(idlePose)).noOutline();
    s.add("Hurt", 3, 0.1f, [](Canvas& c, int f) {
        Pose p;
        // The hurt figure recoils back by 2 and straightens half a pixel per frame with eyes shut,
        // tinted red at 0.6 then 0.3 and untinted on the last frame.
        p.lean = -2.0f + static_cast<float>(f) * 0.5f;
        p.bob = f == 1 ? 1.0f : 0.0f;
        p.capSway = 2.0f;
        p.blink = true;
        drawBody(c, p);
        if (f < 2) {
            c.tint(rgb(0xff3030), f == 0 ? 0.6f : 0.3f);
        }
    });
    s.add("Duck", 2, 0.3f, [](Canvas& c, int f) { drawBody(c, duckPose(f)); });
    s.add("WalkNoShield", 6, 0.1f, figure(walkPose, false)).noOutline();
    s.add("IdleNoShield", 4, 0.25f, figure(idlePose, false)).noOutline();
    s.add("AttackLunge", attackFrames, attackFrameDuration, swingFigure(true, secondSwing))
        .noOutline()
        .scales(attackScales);
    s.add("ComboInput", 2, 0.15f, [](Canvas& c, int f) {
         Pose p = attackPose(4, false);
         p.swordAngle = firstSwing[4];
         drawFigure(c, p);
         sparkle(c, 26.0f, 8.0f, f == 0 ? 2.0f : 3.0f, lensGlow);
     }).noOutline();
    // A slower walk, 0.12 per frame, with the whole stride leaning one pixel forward.
    s.add("Walk 2", 6, 0.12f, figure([](int f) {
              Pose p = walkPose(f);
              p.lean = 1.0f;
              return p;
          }))
        .noOutline();
    s.add("Walk 3 Shield Weapon", 6, 0.1f, figure(walkPose)).noOutline();

    // The layered walk.
    s.add("WalkV3", 6, 0.1f, [](Canvas& c, int f) { drawBody(c, walkPose(f)); });
    s.add("WalkV3 Weapon", 6, 0.1f, [](Canvas& c, int f) { drawSword(c, walkPose(f)); });
    s.add("WalkV3 Shield", 6, 0.1f, [](Canvas& c, int f) { drawShield(c, walkPose(f)); });
    s.add("WalkV3 Arm", 6, 0.1f, [](Canvas& c, int f) { drawArm(c, walkPose(f)); });

    // The layered swings.
    s.add("AttackV2_1", attackFrames, attackFrameDuration, [](Canvas& c, int f) {
         drawBody(c, attackPose(f, false));
     }).scales(attackScales);
    s.add("SwordV2_1", attackFrames, attackFrameDuration,
          [](Canvas& c, int f) { drawSwing(c, f, firstSwing, withAlpha(white, 0.8f), 10.0f, 12.0f); })
        .noOutline()
        .scales(attackScales);
    s.add("AttackV2_2", attackFrames, attackFrameDuration, [](Canvas& c, int f) {
         // The lunge body pairs with arm and shield layers drawn from non-lunge poses; they still
         // meet because the lunge moves only the feet.
         drawBody(c, attackPose(f, true));
     }).scales(attackScales);
    s.add("SwordV2_2", attackFrames, attackFrameDuration,
          [](Canvas& c, int f) {
              drawSwing(c, f, secondSwing, withAlpha(rgb(0xa8e0ff), 0.85f), 10.0f, 12.0f);
          })
        .noOutline()
        .scales(attackScales);

    s.add("IdleV2", 4, 0.25f, [](Canvas& c, int f) { drawBody(c, idlePose(f)); });
    s.add("AttackV2 Arm", attackFrames, attackFrameDuration, [](Canvas& c, int f) {
         drawArm(c, attackPose(f, false));
     }).scales(attackScales);
    s.add("AttackV2 Shield", attackFrames, attackFrameDuration, [](Canvas& c, int f) {
         drawShield(c, attackPose(f, false));
     }).scales(attackScales);
    s.add("IdleV2 Arm", 4, 0.25f, [](Canvas& c, int f) { drawArm(c, idlePose(f)); });
    s.add("IdleV2 Shield", 4, 0.25f, [](Canvas& c, int f) { drawShield(c, idlePose(f)); });
    s.add("IdleV2 Weapon", 4, 0.25f, [](Canvas& c, int f) { drawSword(c, idlePose(f)); });

    // In the air the layers stay shown over "Jump", so its upper body keeps
    // the idle anchors and only the legs and cap move.
    s.add("Jump", 3, 0.1f, [](Canvas& c, int f) { drawBody(c, jumpPose(f)); });
    // Start turns the ball through a full turn; End shows it once more unturned, then opens into
    // the jump's frames 1 and 2 with the sword held back and down at 150 degrees and the hand
    // rising one pixel a frame.
    s.add("Double-Jump Start", 4, 0.06f, [](Canvas& c, int f) { drawTuck(c, f); }).noOutline();
    s.add("Double-Jump End", 3, 0.08f, [](Canvas& c, int f) {
         if (f == 0) {
             drawTuck(c, 0);
             return;
         }
         Pose p = jumpPose(f == 1 ? 1 : 2);
         p.handX = 13.0f;
         p.handY = 19.0f - static_cast<float>(f);
         p.swordAngle = 150.0f;
         drawFigure(c, p);
     }).noOutline();
    s.add("Death", 8, 0.1f, [](Canvas& c, int f) {
        Pose p;
        // Frames 0 to 2 sink (crouch 0, 2.5, 5), lean back and draw the back foot in, tinted red
        // at 0.5 then 0.15; the eyes are shut from frame 2 on.
        p.blink = f >= 2;
        if (f < 3) {
            p.crouch = static_cast<float>(f) * 2.5f;
            p.lean = -static_cast<float>(f);
            p.backFootX = 13.0f - static_cast<float>(f);
            drawBody(c, p);
            c.tint(rgb(0xff3030), f == 0 ? 0.5f : 0.15f);
            return;
        }
        // Fallen on its back, then fading away with a rising glimmer.
        Canvas lying(32, 32);
        // From frame 3 the body is drawn upright, uncrouched and unleaning, then laid down by the
        // -90 degree turn and shifted 1 left and 6 down.
        p.crouch = 0.0f;
        drawBody(lying, p);
        lying.rotate(-90.0f);
        c.blit(lying, -1, 6);
        if (f >= 4) {
            // Frames 4 to 7 fade to 0.8, 0.6, 0.4 and 0.2 while the glimmer rises 3 pixels a
            // frame, from row 22 to row 13.
            c.fade(1.0f - 0.2f * static_cast<float>(f - 3));
            sparkle(c, 16.0f, 22.0f - 3.0f * static_cast<float>(f - 4), 2.0f, lensGlow);
        }
    });
    s.add("Duck Arm", 2, 0.3f, [](Canvas& c, int f) { drawArm(c, duckPose(f)); });
    s.add("Duck Shield", 2, 0.3f, [](Canvas& c, int f) { drawShield(c, duckPose(f)); });
    s.add("Duck Weapon", 2, 0.3f, [](Canvas& c, int f) { drawSword(c, duckPose(f)); });
    s.add("Climb", 4, 0.15f, [](Canvas& c, int f) { drawClimb(c, f); });

    // Focusing: the arms hold out the lens, which its own entity draws 4
    // pixels ahead of the player, at about the hands in this pose.
    s.add("Focus", 4, 0.12f, [](Canvas& c, int f) {
         Pose p;
         // The hands reach (20.5, 17), next to the glow disc at (21, 17), whose radius grows from
         // 1 to 2.5 over the four frames; the sword is left out.
         p.handX = 20.5f;
         p.handY = 17.0f;
         p.bob = f == 3 ? 1.0f : 0.0f;
         p.lean = 0.5f;
         p.capSway = static_cast<float>(f % 2);
         drawFigure(c, p, true, false);
         c.disc(21.0f, 17.0f, 1.0f + static_cast<float>(f) * 0.5f, withAlpha(lensGlow, 0.6f));
     }).noOutline();
    s.add("Lens Idle", 2, 0.4f, [](Canvas& c, int f) {
         drawLens(c, 17.0f, 16.0f, 0.0f);
         // drawLens puts its white highlight at (16, 15); frame 1 repaints that pixel in the glow
         // colour.
         if (f == 1) {
             c.pixel(16, 15, lensGlow);
         }
     }).noOutline();
    s.add("Lens Activate", 12, 0.07f, [](Canvas& c, int f) {
         // Glow climbs from 0 on frame 0 to 1 on frame 11. From frame 4 eight spokes appear,
         // longer as glow rises and turned 11 degrees a frame, and frames 10 and 11 add a white
         // flash at 0.7 then 0.35.
         const float glow = static_cast<float>(f) / 11.0f;
         drawLens(c, 17.0f, 16.0f, glow);
         if (f >= 4) {
             c.spokes(17.0f, 16.0f, 8, 4.0f + glow * 2.0f, 6.0f + glow * 7.0f, static_cast<float>(f) * 11.0f,
                      withAlpha(lensGlow, 0.5f + glow * 0.4f));
         }
         if (f >= 10) {
             c.disc(17.0f, 16.0f, 9.0f, withAlpha(white, f == 10 ? 0.7f : 0.35f));
         }
     }).noOutline();
    // The beam's body is the player's size, 19 pixels ahead; the ray runs
    // back to the lens and its tip burns 8 pixels ahead of the beam's centre.
    s.add("Lens Beam", 5, 0.06f, [](Canvas& c, int f) {
         // Core widths over the five frames are 2, 4.5, 3.5, 4.5 and 1.5; the glow line beneath is
         // 2 wider, and the ray runs from the cell's left edge to column 24, 8 past the centre at
         // 16.
         const float width = f == 0 ? 2.0f : (f == 4 ? 1.5f : 3.5f + static_cast<float>(f % 2));
         c.thickLine(0.0f, 16.0f, 24.0f, 16.0f, width + 2.0f, withAlpha(lensGlow, 0.45f));
         c.thickLine(0.0f, 16.0f, 24.0f, 16.0f, width, withAlpha(white, 0.95f));
         c.disc(24.0f, 16.0f, 2.5f + static_cast<float>(f % 3), withAlpha(lensGlow, 0.8f));
         c.spokes(24.0f, 16.0f, 6, 3.0f, 6.0f + static_cast<float>(f % 2) * 2.0f,
                  static_cast<float>(f) * 15.0f, withAlpha(white, 0.8f));
     }).noOutline();

    // The charged swing: the first swing's arm and shield, a long golden blade.
    s.add("Charge Attack", attackFrames, attackFrameDuration,
          [](Canvas& c, int f) {
              // The same swing as SwordV2_1 with a 13-pixel pale gold blade and a 15-pixel trail,
              // plus a diagonal streak on frame 3.
              drawSwing(c, f, firstSwing, withAlpha(gold, 0.9f), 13.0f, 15.0f);
              if (f == 3) {
                  c.thickLine(24.0f, 10.0f, 31.0f, 17.0f, 2.0f, withAlpha(lensGlow, 0.7f));
              }
          })
        .noOutline()
        .scales(attackScales);
    s.add("Charge Attack Char", attackFrames, attackFrameDuration,
          [](Canvas& c, int f) {
              // The outlined body is copied, tinted fully gold and faded from 0.5 down to 0.18
              // over the frames, then blitted one pixel up, down, left and right before the body
              // goes on top, leaving a one-pixel gold halo.
              Canvas body(32, 32);
              drawBody(body, attackPose(f, true));
              body.outline();
              Canvas aura(32, 32);
              aura.blit(body, 0, 0);
              aura.tint(gold, 1.0f);
              aura.fade(0.5f - 0.08f * static_cast<float>(f));
              for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                  c.blit(aura, dx, dy);
              }
              c.blit(body, 0, 0);
          })
        .noOutline()
        .scales(attackScales);
    // The sword is held back at 200 degrees, and the frame drives the glint so arm, shield and
    // blade sparkle in step.
    const auto charging = [](int f) {
        Pose p;
        p.handX = 12.5f;
        p.handY = 20.0f;
        p.swordAngle = 200.0f;
        p.glint = f;
        return p;
    };
    s.add("Charging Weapon", 3, 0.1f, [=](Canvas& c, int f) {
         // The blade shades toward gold by 0, 0.3 and 0.6 over the three frames, and the growing
         // sparkle sits near the backward blade about 8 pixels from the hand.
         drawSword(c, charging(f), 10.0f, mix(steel, gold, 0.3f * static_cast<float>(f)));
         c.outline();
         sparkle(c, 5.0f, 16.0f, 1.0f + static_cast<float>(f), withAlpha(lensGlow, 0.9f));
     }).noOutline();
    s.add("Charging Shield", 3, 0.1f, [=](Canvas& c, int f) { drawShield(c, charging(f)); });
    s.add("Charging Arm", 3, 0.1f, [=](Canvas& c, int f) { drawArm(c, charging(f)); });
    return s;
}

} // namespace zvz::demo
