// Pickups and icons, 16 x 16 each: gems, berries, the health potion, the
// wizard's key, the lens and double-jump upgrades, the fire (burning, and the
// fire stone) and the bush. The first animation of every icon set is "Idle":
// the heads-up display takes its icons from the first frame of the first
// animation.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <cmath>
#include <utility>

namespace zvz::demo {
namespace {

// Shared palette for every sheet below; white also serves as the glint, sparkle and highlight
// colour.
constexpr Color white = rgb(0xffffff);
constexpr Color ink = rgb(0x1c1830);
constexpr Color leaf = rgb(0x4c9a3c);
constexpr Color gold = rgb(0xecbc3c);

// Int-to-float shorthand, used wherever frame numbers or pixel indices feed float geometry.
float fl(int value) {
    return static_cast<float>(value);
}

// A pickup appearing: it grows out of a flash.
void appear(Canvas& c, int frame, int frames, void (*draw)(Canvas&, int)) {
    // The pickup is drawn once, full size, into a scratch canvas; each frame then samples it. The
    // 0 passed to draw means the berry and potion drawers show their frame-0 pose.
    Canvas item(16, 16);
    draw(item, 0);
    Canvas scaled(16, 16);
    // Scale factor runs from 1/frames up to exactly 1 on the last frame. With 4 frames, t is 0.25,
    // 0.5, 0.75, 1.
    const float t = fl(frame + 1) / fl(frames);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Dividing the offset from the centre by t makes the pickup look t times its size.
            // With t = 0.25, x = 9 samples 8 + 1.5 / 0.25 = 14. Smaller t reaches samples far
            // outside 0..15, so edge pixels depend on what at returns there.
            const float sx = 8.0f + (fl(x) + 0.5f - 8.0f) / t;
            const float sy = 8.0f + (fl(y) + 0.5f - 8.0f) / t;
            scaled.pixel(x, y, item.at(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy))));
        }
    }
    c.blit(scaled, 0, 0);
    // On the last frame the copy is 1:1 and no flash is drawn. The flash shrinks as t grows:
    // radius 5.5 at frame 0, 2.5 at frame 2.
    if (frame < frames - 1) {
        sparkle(c, 8.0f, 8.0f, 6.0f * (1.0f - t) + 1.0f, withAlpha(white, 0.9f));
    }
}

// A pickup collected: a ring of sparkles flying apart.
void collect(Canvas& c, int frame, Color color) {
    // Ring radius grows by 2.2 px per frame: 2, 4.2, 6.4, 8.6 for frames 0 to 3.
    const float r = 2.0f + fl(frame) * 2.2f;
    for (int k = 0; k < 6; ++k) {
        // 1.047 is roughly a sixth of a turn, so six sparkles go evenly around the ring, and the
        // ring turns 0.2 rad per frame. Even k use the pickup colour, odd k white, while size and
        // alpha fall by 0.2 per frame (1.5 and 1.0 at frame 0, 0.9 and 0.4 at frame 3). Past frame
        // 7 the size would go negative, so the Death animations keep to 4 frames.
        const float a = fl(k) * 1.047f + fl(frame) * 0.2f;
        sparkle(c, 8.0f + std::cos(a) * r, 8.0f + std::sin(a) * r, 1.5f - fl(frame) * 0.2f,
                withAlpha(k % 2 == 0 ? color : white, 1.0f - fl(frame) * 0.2f));
    }
}

// --- gems --------------------------------------------------------------------------

void drawSmallGem(Canvas& c, int glint) {
    // The gem's body is 4 x 10: a tall diamond.
    const Color gem = rgb(0x3ad8e8);
    c.triangle(5.5f, 6.0f, 10.5f, 6.0f, 8.0f, 2.5f, lighten(gem, 0.35f));
    c.triangle(5.5f, 6.0f, 10.5f, 6.0f, 8.0f, 13.5f, gem);
    c.line(8, 6, 8, 12, darken(gem, 0.3f));
    c.pixel(7, 5, white);
    // A negative glint (used by the Spawn icon) skips the sparkle. For Idle frames 0..5 it zigzags
    // across and moves down; frame 5 puts it at (10, 10.5).
    if (glint >= 0) {
        sparkle(c, 6.0f + fl(glint % 3) * 2.0f, 3.0f + fl(glint) * 1.5f, 1.0f + fl(glint % 2), white);
    }
}

// Unlike the small gem there is no negative-glint check, so this always draws a sparkle; glint
// 0..3 moves it from x = 5 to x = 11.
void drawBigGem(Canvas& c, int glint) {
    const Color gem = rgb(0x4ae07a);
    c.triangle(2.5f, 6.0f, 13.5f, 6.0f, 8.0f, 14.0f, gem);
    c.rect(4, 3, 8, 3, lighten(gem, 0.3f));
    c.triangle(2.5f, 6.0f, 4.0f, 3.0f, 4.0f, 6.0f, lighten(gem, 0.3f));
    c.triangle(13.5f, 6.0f, 12.0f, 3.0f, 12.0f, 6.0f, lighten(gem, 0.3f));
    c.line(5, 6, 8, 13, darken(gem, 0.25f));
    c.line(11, 6, 8, 13, darken(gem, 0.25f));
    sparkle(c, 5.0f + fl(glint) * 2.0f, 4.0f, 1.0f + fl(glint % 2), white);
}

// --- berries -----------------------------------------------------------------------

void drawBlueberry(Canvas& c, int frame) {
    // Frames 1 and 2 drop the whole berry by one pixel, so the 4-frame Idle loop bobs down and
    // back up.
    const float bob = frame == 1 || frame == 2 ? 1.0f : 0.0f;
    const Color berry = rgb(0x3a56c8);
    c.disc(5.5f, 9.5f + bob, 3.2f, berry);
    c.disc(10.5f, 9.5f + bob, 3.2f, darken(berry, 0.1f));
    c.disc(8.0f, 5.5f + bob, 3.2f, lighten(berry, 0.1f));
    // Shading is called after the body and before the leaf and highlight pixels are drawn.
    c.shade(0.25f);
    c.triangle(7.0f, 2.0f + bob, 12.0f, 0.5f + bob, 9.0f, 3.5f + bob, leaf);
    c.pixel(7, static_cast<int>(5.0f + bob), white);
    // Extra glints blink on the left berry in frame 2 and the right berry in frame 3.
    if (frame >= 2) {
        c.pixel(frame == 2 ? 4 : 10, static_cast<int>(9.0f + bob), white);
    }
}

void drawRaspberry(Canvas& c, int frame) {
    const float bob = frame == 1 || frame == 2 ? 1.0f : 0.0f;
    const Color berry = rgb(0xd8305a);
    c.ellipse(8.0f, 8.5f + bob, 4.8f, 5.2f, berry);
    c.shade(0.2f);
    // Nine seed dots from modular steps: x = 5 + 3k mod 7 stays within 5..11, y offset = 2k mod 6
    // is 0, 2 or 4. For k = 3 that is (7, 6) before the bob.
    for (int k = 0; k < 9; ++k) {
        c.pixel(5 + (k * 3) % 7, static_cast<int>(6.0f + bob) + (k * 2) % 6, lighten(berry, 0.35f));
    }
    c.triangle(4.5f, 4.0f + bob, 11.5f, 4.0f + bob, 8.0f, 1.0f + bob, leaf);
    if (frame >= 2) {
        c.pixel(frame == 2 ? 6 : 9, static_cast<int>(7.0f + bob), white);
    }
}

// --- potion, key, upgrades ---------------------------------------------------------

void drawPotion(Canvas& c, int frame) {
    const Color glass = rgb(0xd8eef8);
    const Color brew = rgb(0xe03040);
    c.rect(6, 1, 4, 2, rgb(0x9a6a3a)); // cork
    c.rect(6, 3, 4, 3, glass);
    c.disc(8.0f, 10.0f, 5.0f, glass);
    c.disc(8.0f, 10.5f, 4.0f, brew);
    c.shade(0.2f);
    c.pixel(6, 8, white);
    // Precedence gives (frame * 2) % 5, so frames 0 to 3 put the bubble at (5,12), (7,11), (9,10),
    // (6,9).
    c.pixel(5 + frame * 2 % 5, static_cast<int>(12.0f - fl(frame)), lighten(brew, 0.5f)); // a rising bubble
}

void drawKey(Canvas& c, int glint) {
    c.ring(5.0f, 5.0f, 3.8f, 1.6f, gold);
    c.thickLine(7.5f, 7.5f, 13.5f, 13.5f, 2.0f, gold);
    c.thickLine(11.5f, 13.0f, 13.0f, 11.0f, 1.6f, gold);
    c.thickLine(13.5f, 10.0f, 14.5f, 9.0f, 1.4f, gold);
    c.shade(0.25f);
    c.disc(5.0f, 5.0f, 1.0f, rgb(0x8a40d0)); // the wizard's gem in the bow
    // Glint -1 skips the sparkle; frames 0 to 3 step it diagonally from (3,3) to (12,12) along the
    // key.
    if (glint >= 0) {
        sparkle(c, 3.0f + fl(glint) * 3.0f, 3.0f + fl(glint) * 3.0f, 1.5f, white);
    }
}

void drawLensIcon(Canvas& c, int glint) {
    // The handle is drawn first so the gold rim and glass disc cover its inner end.
    c.thickLine(10.0f, 10.0f, 14.0f, 14.0f, 2.4f, rgb(0x6a4028));
    c.disc(7.0f, 7.0f, 5.5f, gold);
    c.disc(7.0f, 7.0f, 4.0f, rgb(0x9fd8f0));
    c.shade(0.2f);
    c.pixel(5, 5, white);
    // Glint -1 skips the reflection; otherwise the streak slides one pixel right per frame.
    if (glint >= 0) {
        c.line(4 + glint, 9, 7 + glint, 4, withAlpha(white, 0.8f));
    }
}

void drawWingedBoot(Canvas& c, int frame) {
    const Color boot = rgb(0x8a4a24);
    static constexpr float beats[] = {0.0f, 1.5f, 3.0f, 1.5f};
    // Wing lift per frame is 0, 1.5, 3, then 1.5 scaled by 0.6 to 0.9, so the down stroke is
    // shallower than the up stroke. The wings come before the boot rectangles, which cover their
    // roots.
    const float beat = beats[frame % 4] * (frame == 3 ? 0.6f : 1.0f);
    c.triangle(7.0f, 6.0f, 1.0f, 3.0f + beat, 2.0f, 8.0f, white);
    c.triangle(7.0f, 7.0f, 0.5f, 7.0f + beat * 0.6f, 3.0f, 10.0f, rgb(0xd8e8f8));
    c.rect(6, 3, 5, 8, boot);
    c.rect(6, 10, 9, 4, boot);
    c.rect(6, 3, 5, 2, lighten(boot, 0.3f));
    c.shade(0.2f);
}

// --- fire --------------------------------------------------------------------------

void drawFlame(Canvas& c, float cx, float bottom, float height, float sway) {
    // Three nested layers scaled by height: an orange body whose tip is offset by sway, a yellow
    // inner tongue with half the sway, then a pale core disc near the base.
    c.triangle(cx - height * 0.4f, bottom, cx + height * 0.4f, bottom, cx + sway, bottom - height,
               rgb(0xf05a20));
    c.disc(cx, bottom - height * 0.25f, height * 0.32f, rgb(0xf05a20));
    c.triangle(cx - height * 0.25f, bottom, cx + height * 0.25f, bottom, cx + sway * 0.5f,
               bottom - height * 0.7f, rgb(0xffb030));
    c.disc(cx, bottom - height * 0.15f, height * 0.18f, rgb(0xfff0a0));
}

void drawFireStone(Canvas& c, int frame) {
    const Color stoneRed = rgb(0xb02a1a);
    // Glow radius and flame height alternate between two sizes on odd and even frames. The flame's
    // lean follows f mod 3 - 1: -1, 0, 1, -1 for frames 0 to 3.
    c.disc(8.0f, 8.0f, 6.5f + fl(frame % 2) * 0.5f, withAlpha(rgb(0xff7020), 0.3f));
    c.triangle(3.5f, 7.0f, 12.5f, 7.0f, 8.0f, 14.0f, stoneRed);
    c.triangle(3.5f, 7.0f, 12.5f, 7.0f, 8.0f, 2.5f, lighten(stoneRed, 0.2f));
    drawFlame(c, 8.0f, 11.0f, 5.0f + fl(frame % 2), fl(frame % 3) - 1.0f);
}

// --- bush --------------------------------------------------------------------------

void drawBush(Canvas& c, int frame) {
    const float sway = fl(frame % 3) - 1.0f;
    const Color bush = rgb(0x3c8a3a);
    // The sheet is 16 x 32, so the trunk sits at the bottom (y 26..31) with the foliage stacked
    // above it.
    c.rect(7, 26, 2, 6, rgb(0x5e3a1e));
    // Higher clumps move further with sway (0.5, 0.7, then 1), so the top bends most.
    c.disc(8.0f + sway * 0.5f, 22.0f, 7.0f, bush);
    c.disc(5.0f + sway * 0.7f, 16.0f, 5.0f, lighten(bush, 0.1f));
    c.disc(11.0f + sway * 0.7f, 15.0f, 5.0f, bush);
    c.disc(8.0f + sway, 10.0f, 5.0f, lighten(bush, 0.15f));
    c.shade(0.2f);
    // Berries move with the base's sway factor, not with the clump they sit on.
    for (const auto& [x, y] : {std::pair{4, 20}, {11, 24}, {9, 12}, {6, 15}}) {
        c.disc(fl(x) + sway * 0.5f, fl(y), 1.0f, rgb(0xd83050));
    }
}

} // namespace

std::vector<SheetSpec> itemSheets() {
    std::vector<SheetSpec> sheets;

    SheetSpec smallGem{"smallGem", 16, 16, {}};
    smallGem.add("Idle", 6, 0.12f, [](Canvas& c, int f) { drawSmallGem(c, f); });
    smallGem.add("Spawn", 4, 0.07f, [](Canvas& c, int f) {
        // The gem Spawn draws its icon with glint -1, so no sparkle is scaled in. The 4 passed to
        // appear must equal the animation's frame count, or the growth never ends at full size.
        appear(c, f, 4, [](Canvas& item, int) { drawSmallGem(item, -1); });
    });
    // noOutline is chained onto the result of add.
    smallGem.add("Death", 4, 0.06f, [](Canvas& c, int f) { collect(c, f, rgb(0x3ad8e8)); }).noOutline();
    sheets.push_back(std::move(smallGem));

    SheetSpec gem{"gem", 16, 16, {}};
    gem.add("Idle", 4, 0.15f, [](Canvas& c, int f) { drawBigGem(c, f); });
    sheets.push_back(std::move(gem));

    SheetSpec blueberry{"blueberry", 16, 16, {}};
    blueberry.add("Idle", 4, 0.18f, [](Canvas& c, int f) { drawBlueberry(c, f); });
    blueberry.add("Spawn", 4, 0.07f, [](Canvas& c, int f) { appear(c, f, 4, drawBlueberry); });
    blueberry.add("Death", 4, 0.06f, [](Canvas& c, int f) { collect(c, f, rgb(0x5a76e8)); }).noOutline();
    sheets.push_back(std::move(blueberry));

    SheetSpec raspberry{"raspberry", 16, 16, {}};
    raspberry.add("Idle", 4, 0.18f, [](Canvas& c, int f) { drawRaspberry(c, f); });
    raspberry.add("Spawn", 4, 0.07f, [](Canvas& c, int f) { appear(c, f, 4, drawRaspberry); });
    raspberry.add("Death", 4, 0.06f, [](Canvas& c, int f) { collect(c, f, rgb(0xf0507a)); }).noOutline();
    sheets.push_back(std::move(raspberry));

    SheetSpec potion{"healthPotion", 16, 16, {}};
    potion.add("Idle", 4, 0.2f, [](Canvas& c, int f) { drawPotion(c, f); });
    potion.add("Spawn", 4, 0.07f, [](Canvas& c, int f) { appear(c, f, 4, drawPotion); });
    potion.add("Death", 4, 0.06f, [](Canvas& c, int f) { collect(c, f, rgb(0xf05060)); }).noOutline();
    sheets.push_back(std::move(potion));

    SheetSpec key{"wizardKey", 16, 16, {}};
    key.add("Idle", 4, 0.18f, [](Canvas& c, int f) { drawKey(c, f); });
    sheets.push_back(std::move(key));

    SheetSpec lens{"upgrade-lens", 16, 16, {}};
    lens.add("Idle", 4, 0.15f, [](Canvas& c, int f) { drawLensIcon(c, f); });
    // Frames 0 and 1 flash a white disc (radius 3, then 6) over the icon. Frames 2 and 3 pass
    // their own index to collect, so the ring starts mid-burst at radius 6.4.
    lens.add("Death", 4, 0.07f,
             [](Canvas& c, int f) {
                 if (f < 2) {
                     drawLensIcon(c, -1);
                     c.disc(7.0f, 7.0f, 3.0f + fl(f) * 3.0f, withAlpha(white, 0.6f));
                     return;
                 }
                 collect(c, f, gold);
             })
        .noOutline();
    sheets.push_back(std::move(lens));

    SheetSpec boot{"upgradeDoubleJump", 16, 16, {}};
    boot.add("Idle", 4, 0.12f, [](Canvas& c, int f) { drawWingedBoot(c, f); });
    sheets.push_back(std::move(boot));

    SheetSpec fire{"fire", 16, 16, {}};
    fire.add("burn", 4, 0.07f,
             [](Canvas& c, int f) {
                 // The sway table is indexed by f without wrapping, so it needs at least as many
                 // entries as the animation has frames (4).
                 static constexpr float sway[] = {-1.5f, 0.5f, 1.5f, -0.5f};
                 // The two flames lean in opposite directions, and their heights alternate (9/10
                 // versus 7/6), so one grows while the other shrinks.
                 drawFlame(c, 6.0f, 15.0f, 9.0f + fl(f % 2), sway[f]);
                 drawFlame(c, 10.5f, 15.0f, 7.0f - fl(f % 2), -sway[f]);
             })
        .noOutline();
    fire.add("Idle", 4, 0.12f, [](Canvas& c, int f) { drawFireStone(c, f); }).noOutline();
    fire.add("Death", 4, 0.06f,
             [](Canvas& c, int f) {
                 // The flame shrinks from height 10 by 2.5 per frame, down to 2.5 at frame 3,
                 // while the puff is drawn for the same frame of a 4-frame run.
                 drawFlame(c, 8.0f, 15.0f, 10.0f - fl(f) * 2.5f, 0.0f);
                 puff(c, 8.0f, 6.0f, f, 4, rgb(0x707070), 109u);
             })
        .noOutline();
    sheets.push_back(std::move(fire));

    SheetSpec bush{"bush", 16, 32, {}};
    // The bush's 3 frames give sway -1, 0, 1, each held 0.3 s.
    bush.add("alive", 3, 0.3f, [](Canvas& c, int f) { drawBush(c, f); });
    sheets.push_back(std::move(bush));
    return sheets;
}

} // namespace zvz::demo
