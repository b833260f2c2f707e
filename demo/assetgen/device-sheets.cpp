// The level devices, drawn at the size of their bodies. Senders share one
// language: a carved stone base with a crystal that is dark when off and
// glows when on; doors are iron gates in stone frames; movers are wooden.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <algorithm>
#include <cmath>

namespace zvz::demo {
namespace {

constexpr Color ink = rgb(0x1c1830);
constexpr Color white = rgb(0xffffff);
constexpr Color stone = rgb(0x8a8c96);
constexpr Color stoneDark = rgb(0x5a5c68);
constexpr Color iron = rgb(0x4a4e5a);
constexpr Color ironLight = rgb(0x7a808e);
constexpr Color wood = rgb(0x8a5a30);
constexpr Color woodDark = rgb(0x5e3a1e);
constexpr Color brass = rgb(0xd0a040);
constexpr Color onGreen = rgb(0x6af070);
constexpr Color offRed = rgb(0xa83a3a);
constexpr Color crystalOff = rgb(0x3a4a7a);
constexpr Color crystalOn = rgb(0x8ef0ff);

// Shorthand for the int-to-float frame arithmetic below.
float fl(int value) {
    return static_cast<float>(value);
}

// A carved stone plinth standing on the cell's bottom row.
void plinth(Canvas& c, float width, float height) {
    // Centres on x = 16 and rests on y = 32, so it fits only the 32-wide cells used here. Width 12
    // and height 12 give a body at x 10–21, rows 20–31, a lighter lip one pixel wider on each side
    // over rows 20–21, and a dark foot over rows 30–31.
    const float x = 16.0f - width / 2.0f;
    const float y = 32.0f - height;
    c.rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height),
           stone);
    c.rect(static_cast<int>(x) - 1, static_cast<int>(y), static_cast<int>(width) + 2, 2,
           lighten(stone, 0.15f));
    c.rect(static_cast<int>(x) - 1, 30, static_cast<int>(width) + 2, 2, stoneDark);
}

// Two translucent discs, 4 and 2 pixels wider than r. With strength 1, the alphas are 38 and 77,
// and where they overlap they blend into a brighter core. Callers draw it on the outer canvas so
// the outline pass of the body never touches it.
void glowDisc(Canvas& c, float x, float y, float r, Color color, float strength) {
    c.disc(x, y, r + 4.0f, withAlpha(color, 0.15f * strength));
    c.disc(x, y, r + 2.0f, withAlpha(color, 0.3f * strength));
}

// --- senders ----------------------------------------------------------------------

void drawSignal(Canvas& c, bool on, int frame) {
    // The device is built on its own canvas, so shade and outline touch only its body. The glow
    // and sparkle go straight onto c.
    Canvas body(32, 32);
    plinth(body, 12.0f, 12.0f);
    body.rect(13, 16, 6, 5, stone);
    body.shade(0.2f);
    body.line(11, 24, 20, 24, stoneDark);
    // 0.5 + 0.5·sin keeps pulse in 0..1 while on, whatever angle cycle() returns.
    const float pulse = on ? 0.5f + 0.5f * std::sin(cycle(frame, 4)) : 0.0f;
    body.disc(16.0f, 12.0f, 4.5f, on ? mix(crystalOn, white, pulse * 0.4f) : crystalOff);
    // Off frames 0 and 1 lighten the crystal highlight by 0.4 and 0.6, a faint flicker.
    body.pixel(14, 10, on ? white : lighten(crystalOff, 0.4f + 0.2f * fl(frame)));
    body.outline();
    if (on) {
        // The glow is drawn before the blit, so the body covers its centre.
        glowDisc(c, 16.0f, 12.0f, 4.5f, crystalOn, 0.6f + 0.4f * pulse);
    }
    c.blit(body, 0, 0);
    if (on && frame % 2 == 1) {
        sparkle(c, 21.0f, 7.0f, 2.0f, white);
    }
}

void drawLever(Canvas& c, float degrees, Color lamp, bool lit) {
    Canvas body(32, 32);
    plinth(body, 16.0f, 9.0f);
    const float a = degrees * 3.14159265f / 180.0f;
    // Angles count from straight up, with positive values tilting right. At 35°, the tip lands
    // near (21.7, 14.8); the Off pose uses negative angles and leans left.
    body.thickLine(16.0f, 23.0f, 16.0f + std::sin(a) * 10.0f, 23.0f - std::cos(a) * 10.0f, 2.0f, iron);
    body.disc(16.0f + std::sin(a) * 10.0f, 23.0f - std::cos(a) * 10.0f, 2.2f, offRed);
    body.ellipse(16.0f, 23.5f, 4.0f, 2.0f, ironLight);
    body.shade(0.2f);
    body.disc(11.0f, 27.0f, 1.6f, lamp);
    // The left lamp always shows `lamp`. The right one matches it only when lit.
    body.disc(21.0f, 27.0f, 1.6f, lit ? lamp : stoneDark);
    body.outline();
    c.blit(body, 0, 0);
}

// Drawn directly on c at x = 25, beside the lever, so it gets no shade or outline. sand 1 means a
// full top bulb and 0 a full bottom.
void drawHourglass(Canvas& c, float sand, int frame, bool running) {
    const float cx = 25.0f;
    c.rect(21, 6, 9, 2, woodDark);
    c.rect(21, 22, 9, 2, woodDark);
    c.triangle(cx - 3.5f, 8.0f, cx + 3.5f, 8.0f, cx, 15.0f, withAlpha(rgb(0xd8f0ff), 0.8f));
    c.triangle(cx - 3.5f, 22.0f, cx + 3.5f, 22.0f, cx, 15.0f, withAlpha(rgb(0xd8f0ff), 0.8f));
    // The top surface sinks from y = 8 to 14 as sand drains. At sand 0.5 it sits at y = 11 with
    // half-width 1.5, and the bottom pile is also 1.5 wide, with its peak at 19.
    const float top = 8.0f + (1.0f - sand) * 6.0f;
    // Below 0.05, the top pile is dropped instead of being drawn as a sliver.
    if (sand > 0.05f) {
        c.triangle(cx - 3.0f * sand, top, cx + 3.0f * sand, top, cx, 14.5f, brass);
    }
    c.triangle(cx - 3.0f * (1.0f - sand), 21.5f, cx + 3.0f * (1.0f - sand), 21.5f, cx,
               21.5f - 5.0f * (1.0f - sand), brass);
    if (running) {
        // The falling stream ends at y 16, 18 or 20, cycling every three frames.
        c.line(static_cast<int>(cx), 15, static_cast<int>(cx), 16 + frame % 3 * 2, brass);
    }
}

void drawClockwork(Canvas& c, float turn, bool lit) {
    Canvas body(32, 32);
    plinth(body, 20.0f, 8.0f);
    body.rect(8, 8, 16, 16, brass);
    body.rect(9, 9, 14, 14, darken(brass, 0.3f));
    body.shade(0.2f);
    body.disc(16.0f, 16.0f, 4.5f, ironLight);
    // Six spokes repeat every 60°, so the on animation's turns of 0–45° in 15° steps read as
    // continuous rotation.
    body.spokes(16.0f, 16.0f, 6, 3.0f, 6.0f, turn, ironLight);
    body.disc(16.0f, 16.0f, 1.5f, iron);
    body.outline();
    c.blit(body, 0, 0);
    c.disc(16.0f, 5.0f, 2.0f, lit ? rgb(0xffe060) : stoneDark);
    if (lit) {
        // The glow is drawn after the lamp, so it lies over the lamp as well as around it.
        glowDisc(c, 16.0f, 5.0f, 2.0f, rgb(0xffe060), 1.0f);
    }
}

void drawButton(Canvas& c, float press, bool lit, int frame) {
    Canvas body(32, 32);
    plinth(body, 14.0f, 12.0f);
    // press moves the cap top from 14 to 18. The iron collar at rows 19–20 is drawn after it, so
    // the collar always covers the cap's lower part.
    const float top = 14.0f + press * 4.0f;
    body.rect(12, static_cast<int>(top), 8, 6, lit ? rgb(0x50c060) : offRed);
    body.rect(11, 19, 10, 2, iron);
    body.shade(0.25f);
    body.outline();
    c.blit(body, 0, 0);
    if (lit) {
        glowDisc(c, 16.0f, top + 2.0f, 3.0f, onGreen, 0.5f + 0.3f * fl(frame % 2));
    } else if (frame % 2 == 1) {
        // On unlit odd frames, a one-pixel glint sits on the cap instead of a glow.
        c.pixel(13, static_cast<int>(top) + 1, white);
    }
}

// --- chest ------------------------------------------------------------------------

void drawChest(Canvas& c, float lid, int glint) {
    Canvas body(32, 32);
    body.rect(6, 18, 20, 13, wood);
    body.rect(6, 18, 20, 2, woodDark);
    body.rect(6, 24, 20, 1, woodDark);
    body.rect(9, 18, 2, 13, iron);
    body.rect(21, 18, 2, 13, iron);
    // The lid hinges at the back and swings up.
    const float height = 6.0f * (1.0f - lid);
    if (lid < 0.95f) {
        body.rect(6, static_cast<int>(18.0f - height), 20, static_cast<int>(std::max(1.0f, height)), wood);
        body.rect(9, static_cast<int>(18.0f - height), 2, static_cast<int>(std::max(1.0f, height)), iron);
        body.rect(21, static_cast<int>(18.0f - height), 2, static_cast<int>(std::max(1.0f, height)), iron);
    }
    // Past 0.2, the raised back of the lid appears. At lid 0.5, it starts at y = 14 and is 3 rows
    // tall.
    if (lid > 0.2f) {
        body.rect(7, static_cast<int>(18.0f - 8.0f * lid), 18, static_cast<int>(4.0f * lid) + 1, woodDark);
    }
    body.shade(0.2f);
    body.rect(15, 19, 2, 3, brass);
    body.outline();
    c.blit(body, 0, 0);
    if (lid > 0.5f) {
        c.disc(16.0f, 16.0f, 5.0f * lid, withAlpha(rgb(0xfff0a0), 0.4f));
        sparkle(c, 12.0f + fl(glint % 3) * 4.0f, 10.0f - lid * 2.0f, 2.0f, white);
    } else if (glint >= 0) {
        c.pixel(8 + glint * 4, 19, white);
    }
}

// --- doors ------------------------------------------------------------------------

// An iron grate in a stone frame; `open` 0 shut, 1 fully drawn back.
void drawVerticalDoor(Canvas& c, float open) {
    Canvas body(32, 64);
    body.rect(0, 0, 5, 64, stone);
    body.rect(27, 0, 5, 64, stone);
    body.rect(0, 0, 32, 5, stoneDark);
    // The grate's lower edge rises from 64 to 8 as open goes from 0 to 1. Bars stand at x 7, 11 …
    // 23, each with a spike at its tip.
    const float bottom = 64.0f - open * 56.0f;
    for (int k = 0; k < 5; ++k) {
        const int x = 7 + k * 4;
        body.rect(x, 5, 2, static_cast<int>(bottom) - 5, iron);
        body.triangle(fl(x) - 0.5f, bottom - 1.0f, fl(x) + 2.5f, bottom - 1.0f, fl(x) + 1.0f, bottom + 2.0f,
                      ironLight);
    }
    // Cross bars sit every 12 rows, but only while more than two rows remain above the edge. At
    // open 1, the edge is at 8, so none are drawn.
    for (int y = 12; y < static_cast<int>(bottom) - 2; y += 12) {
        body.rect(5, y, 22, 2, iron);
    }
    body.shade(0.2f);
    body.outline();
    c.blit(body, 0, 0);
}

void drawHorizontalDoor(Canvas& c, float open) {
    Canvas body(64, 32);
    body.rect(0, 0, 64, 5, stone);
    body.rect(0, 27, 64, 5, stone);
    // Two halves of a grated hatch sliding apart into the walls.
    const float gap = open * 30.0f;
    for (const float side : {-1.0f, 1.0f}) {
        const float inner = 32.0f + side * gap;
        const float outer = side < 0 ? 0.0f : 64.0f;
        const float x0 = std::min(inner, outer);
        const float w = std::abs(outer - inner);
        if (w < 1.0f) {
            continue;
        }
        body.rect(static_cast<int>(x0), 7, static_cast<int>(w), 18, iron);
        for (int y = 10; y < 24; y += 5) {
            body.rect(static_cast<int>(x0), y, static_cast<int>(w), 1, ironLight);
        }
        // The 2-pixel highlight sits on the inner edge of each half, just inside its extent.
        body.rect(static_cast<int>(side < 0 ? inner - 2.0f : inner), 7, 2, 18, ironLight);
    }
    body.shade(0.2f);
    body.outline();
    c.blit(body, 0, 0);
}

void addDoorAnimations(SheetSpec& s, void (*draw)(Canvas&, float)) {
    s.add("idle-closed", 1, 1.0f, [draw](Canvas& c, int) { draw(c, 0.0f); });
    s.add("idle-open", 1, 1.0f, [draw](Canvas& c, int) { draw(c, 1.0f); });
    // Open runs 0.2 … 1.0 and close runs 0.8 … 0.0, so each ends on the matching idle pose without
    // repeating its starting pose.
    s.add("open", 5, 0.06f, [draw](Canvas& c, int f) { draw(c, fl(f + 1) / 5.0f); });
    s.add("close", 5, 0.06f, [draw](Canvas& c, int f) { draw(c, fl(4 - f) / 5.0f); });
}

// --- walls, tiles and blocks ---------------------------------------------------

void drawCrackedWall(Canvas& c, float heat, int shake) {
    Canvas body(16, 32);
    for (int row = 0; row < 4; ++row) {
        const int offset = row % 2 == 0 ? 0 : 4;
        // Odd rows start at -4, so bricks are staggered by half a brick and the first one is
        // clipped. Seed-13 noise shifts each brick up to halfway towards a sandier colour.
        for (int x = -offset; x < 16; x += 8) {
            body.rect(x + 1, row * 8 + 1, 7, 7, mix(stone, rgb(0xa09070), noiseUnit(x, row, 13u) * 0.5f));
        }
    }
    body.shade(0.2f);
    // A painted warning sign and cracks that glow when it is about to blow.
    body.triangle(8.0f, 10.0f, 3.5f, 18.0f, 12.5f, 18.0f, rgb(0xe8c030));
    body.rect(7, 12, 2, 3, ink);
    body.pixel(7, 16, ink);
    // heat 0 leaves the cracks stone-dark and 1 makes them fully orange. The outer glow starts
    // only above 0.3.
    const Color crack = mix(stoneDark, rgb(0xff8020), heat);
    body.line(2, 2, 6, 8, crack);
    body.line(6, 8, 4, 12, crack);
    body.line(13, 22, 9, 27, crack);
    body.line(9, 27, 11, 31, crack);
    body.outline();
    // shake offsets the whole body horizontally. Any column pushed past the cell edge is clipped.
    c.blit(body, shake, 0);
    if (heat > 0.3f) {
        c.disc(8.0f, 16.0f, 3.0f + heat * 5.0f, withAlpha(rgb(0xff9030), 0.25f * heat));
    }
}

void drawExplosion(Canvas& c, int frame) {
    const float t = fl(frame) / 5.0f;
    // Frames 0–2 are a growing flash with rotating spokes. From frame 3 on, puff takes over with a
    // shrinking core: radius 1.2 at frame 3, and 0 at frame 5, which ellipse skips.
    if (frame < 3) {
        c.disc(8.0f, 8.0f, 3.0f + fl(frame) * 2.0f, rgb(0xff8a20));
        c.disc(8.0f, 8.0f, 2.0f + fl(frame) * 1.5f, rgb(0xffd850));
        c.disc(8.0f, 8.0f, 1.0f + fl(frame), white);
        c.spokes(8.0f, 8.0f, 8, 4.0f + fl(frame) * 1.5f, 6.0f + fl(frame) * 2.0f, fl(frame) * 20.0f,
                 rgb(0xffd850));
        return;
    }
    puff(c, 8.0f, 8.0f, frame - 2, 4, rgb(0x807060), 97u);
    c.disc(8.0f, 9.0f, 3.0f * (1.0f - t), withAlpha(rgb(0xff8a20), 0.8f));
}

void drawBrickTile(Canvas& c, bool mirrored, int frame) {
    const Color brick = rgb(0x9a5a34);
    c.rect(0, 0, 16, 16, brick);
    c.rect(0, 7, 16, 1, darken(brick, 0.4f));
    c.rect(7, 0, 1, 7, darken(brick, 0.4f));
    c.rect(3, 8, 1, 8, darken(brick, 0.4f));
    c.rect(11, 8, 1, 8, darken(brick, 0.4f));
    c.shade(0.2f);
    // Cracks that show it can be broken.
    c.line(9, 1, 12, 5, rgb(0x3a2014));
    c.line(12, 5, 10, 9, rgb(0x3a2014));
    c.line(10, 9, 13, 14, rgb(0x3a2014));
    if (frame == 1) {
        c.pixel(2, 2, lighten(brick, 0.5f));
    }
    if (mirrored) {
        c.flipHorizontal();
    }
}

void drawBlock(Canvas& c, float extent) {
    // extent 0: a dark socket in the wall; 1: a carved block standing out.
    c.rect(0, 0, 16, 16, withAlpha(rgb(0x20202a), 0.6f));
    c.ring(8.0f, 8.0f, 7.5f, 1.0f, withAlpha(rgb(0x6ad0ff), 0.5f));
    if (extent <= 0.0f) {
        return;
    }
    // extent 1 fills the tile, with size 16 at 0. Extent 0.25 gives size 8.5 at offset 3.75, which
    // truncates to an 8×8 square at (3,3). The same offset is used for x and y, which keeps the
    // block centred.
    const float size = 6.0f + 10.0f * extent;
    const float x = 8.0f - size / 2.0f;
    c.rect(static_cast<int>(x), static_cast<int>(x), static_cast<int>(size), static_cast<int>(size),
           mix(stoneDark, stone, extent));
    c.shade(0.25f);
    // A glowing slit across rows 7–8 whose alpha follows extent.
    c.rect(static_cast<int>(x) + 2, 7, static_cast<int>(size) - 4, 2, withAlpha(rgb(0x6ad0ff), extent));
}

// --- mover, wheel and fog ----------------------------------------------------------

void drawMover(Canvas& c, int frame) {
    Canvas body(64, 32);
    // Side walls 4 pixels wide at the edges; a plank deck between them.
    body.rect(0, 0, 4, 32, woodDark);
    body.rect(60, 0, 4, 32, woodDark);
    body.rect(4, 24, 56, 8, wood);
    // Plank seams every 8 pixels across the deck.
    for (int x = 4; x < 60; x += 8) {
        body.rect(x, 24, 1, 8, woodDark);
    }
    body.rect(4, 6, 56, 2, woodDark); // a rail across the top
    body.shade(0.2f);
    body.outline();
    c.blit(body, 0, 0);
    // A pennant on the right wall flutters.
    const float wave = fl(frame % 4);
    // Drawn on c after the blit, so the pennant is neither shaded nor outlined. Its tip moves left
    // by 0–3 pixels in a four-frame loop.
    c.triangle(62.0f, 0.0f, 62.0f, 5.0f, 54.0f - wave, 2.0f + wave * 0.5f, rgb(0xd84040));
    c.disc(2.0f, 2.0f, 1.0f, brass);
}

void drawWheel(Canvas& c, float degrees) {
    // Drawn straight onto c and then shaded whole. As with the clockwork, six spokes repeat every
    // 60°.
    c.ring(8.0f, 8.0f, 6.0f, 2.0f, wood);
    c.spokes(8.0f, 8.0f, 6, 1.0f, 7.5f, degrees, woodDark);
    c.disc(8.0f, 8.0f, 1.6f, brass);
    c.shade(0.2f);
}

} // namespace

std::vector<SheetSpec> deviceSheets() {
    // Each spec is moved into the result only after all its animations are added. The local is
    // moved-from after that and is not touched again.
    std::vector<SheetSpec> sheets;

    SheetSpec signal{"signal", 32, 32, {}};
    signal.add("Off", 2, 0.5f, [](Canvas& c, int f) { drawSignal(c, false, f); }).noOutline();
    signal.add("On", 4, 0.12f, [](Canvas& c, int f) { drawSignal(c, true, f); }).noOutline();
    sheets.push_back(std::move(signal));

    SheetSpec toggle{"toggle", 32, 32, {}};
    toggle.add("Off", 2, 0.5f, [](Canvas& c, int f) { drawLever(c, -35.0f - fl(f) * 2.0f, offRed, false); })
        .noOutline();
    toggle.add("On", 2, 0.5f, [](Canvas& c, int f) { drawLever(c, 35.0f + fl(f) * 2.0f, onGreen, true); })
        .noOutline();
    sheets.push_back(std::move(toggle));

    SheetSpec timed{"timedToggle", 32, 32, {}};
    timed
        .add("off", 2, 0.5f,
             [](Canvas& c, int f) {
                 drawLever(c, -35.0f, offRed, false);
                 // The off hourglass stays almost full, drifting by only 0.02 between its two
                 // frames.
                 drawHourglass(c, 1.0f - fl(f) * 0.02f, 0, false);
             })
        .noOutline();
    timed
        .add("on", 6, 0.1f,
             [](Canvas& c, int f) {
                 drawLever(c, 35.0f, onGreen, true);
                 // Sand drains from 1 to 1/6 over six frames, never quite emptying.
                 drawHourglass(c, 1.0f - fl(f) / 6.0f, f, true);
             })
        .noOutline();
    sheets.push_back(std::move(timed));

    SheetSpec delay{"delayDevice", 32, 32, {}};
    delay.add("off", 2, 0.5f, [](Canvas& c, int f) { drawClockwork(c, fl(f) * 4.0f, false); }).noOutline();
    delay.add("on", 4, 0.08f, [](Canvas& c, int f) { drawClockwork(c, fl(f) * 15.0f, f % 2 == 0); })
        .noOutline();
    sheets.push_back(std::move(delay));

    SheetSpec button{"button", 32, 32, {}};
    button.add("on", 2, 0.2f, [](Canvas& c, int f) { drawButton(c, 1.0f, true, f); }).noOutline();
    button.add("off", 2, 0.5f, [](Canvas& c, int f) { drawButton(c, 0.0f, false, f); }).noOutline();
    // Press depths are 1/3, 2/3 and 1. Only the final frame is lit.
    button.add("press", 3, 0.06f, [](Canvas& c, int f) { drawButton(c, fl(f + 1) / 3.0f, f == 2, 0); })
        .noOutline();
    sheets.push_back(std::move(button));

    SheetSpec chest{"chest", 32, 32, {}};
    // Frame 1 of the closed chest glints at index 2; frame 0 passes -1 and has no glint.
    chest.add("closed", 2, 0.6f, [](Canvas& c, int f) { drawChest(c, 0.0f, f == 1 ? 2 : -1); }).noOutline();
    chest.add("open", 4, 0.08f, [](Canvas& c, int f) { drawChest(c, fl(f + 1) / 4.0f, f); }).noOutline();
    sheets.push_back(std::move(chest));

    SheetSpec horizontal{"door-horizontal", 64, 32, {}};
    addDoorAnimations(horizontal, drawHorizontalDoor);
    // addDoorAnimations returns nothing to chain, so noOutline is applied afterwards to every
    // animation it added.
    for (auto& animation : horizontal.animations) {
        animation.noOutline();
    }
    sheets.push_back(std::move(horizontal));

    SheetSpec vertical{"door-vertical", 32, 64, {}};
    addDoorAnimations(vertical, drawVerticalDoor);
    for (auto& animation : vertical.animations) {
        animation.noOutline();
    }
    sheets.push_back(std::move(vertical));

    SheetSpec wall{"deviceExplosiveWall", 16, 32, {}};
    wall.add("idle", 2, 0.5f, [](Canvas& c, int f) { drawCrackedWall(c, fl(f) * 0.15f, 0); }).noOutline();
    wall.add("activate", 6, 0.1f,
             [](Canvas& c, int f) {
                 // heat climbs 0 … 1 over six frames. The shake runs 0, 1, 0, -1, 0, 1 for frames
                 // 0–5.
                 drawCrackedWall(c, fl(f) / 5.0f, f % 2 == 0 ? 0 : (f % 4 == 1 ? 1 : -1));
                 if (f == 5) {
                     c.disc(8.0f, 16.0f, 7.0f, withAlpha(white, 0.7f));
                 }
             })
        .noOutline();
    // drawExplosion centres on (8,8), matching the 16 by 16 size passed here.
    wall.add("explosion", 6, 0.07f, 16, 16, [](Canvas& c, int f) { drawExplosion(c, f); }).noOutline();
    sheets.push_back(std::move(wall));

    SheetSpec tile{"destructibleTile", 16, 16, {}};
    tile.add("idle brown right", 2, 0.8f, [](Canvas& c, int f) { drawBrickTile(c, false, f); });
    tile.add("idle brown left", 2, 0.8f, [](Canvas& c, int f) { drawBrickTile(c, true, f); });
    sheets.push_back(std::move(tile));

    SheetSpec block{"extendingBlockZ", 16, 16, {}};
    block.add("extended", 1, 1.0f, [](Canvas& c, int) { drawBlock(c, 1.0f); }).noOutline();
    block.add("retracted", 1, 1.0f, [](Canvas& c, int) { drawBlock(c, 0.0f); }).noOutline();
    block.add("extending", 4, 0.07f, [](Canvas& c, int f) { drawBlock(c, fl(f + 1) / 4.0f); }).noOutline();
    // Extending passes 0.25 … 1 and retracting passes 0.75 … 0, so the last retracting frame is
    // the bare socket.
    block.add("retracting", 4, 0.07f, [](Canvas& c, int f) { drawBlock(c, fl(3 - f) / 4.0f); }).noOutline();
    sheets.push_back(std::move(block));

    SheetSpec mover{"mover", 64, 32, {}};
    mover.add("idle", 4, 0.15f, [](Canvas& c, int f) { drawMover(c, f); }).noOutline();
    sheets.push_back(std::move(mover));

    SheetSpec wheel{"steeringWheel", 16, 16, {}};
    wheel.add("idle", 2, 0.6f, [](Canvas& c, int f) { drawWheel(c, fl(f) * 6.0f); });
    wheel.add("active", 4, 0.08f, [](Canvas& c, int f) { drawWheel(c, fl(f) * 15.0f); });
    sheets.push_back(std::move(wheel));

    // The fog's sprite is never shown (the game draws it as a black box), so
    // it only needs to be a sensible picture.
    SheetSpec fog{"fog-of-war", 16, 16, {}};
    fog.add("idle", 1, 1.0f,
            [](Canvas& c, int) {
                c.rect(0, 0, 16, 16, withAlpha(rgb(0x0a0a12), 0.9f));
                // A dark translucent fill with a seed-101 puff drawn over it.
                puff(c, 8.0f, 9.0f, 1, 3, rgb(0x2a2a3a), 101u);
            })
        .noOutline();
    sheets.push_back(std::move(fog));
    return sheets;
}

} // namespace zvz::demo
