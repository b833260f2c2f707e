// Monsters that float: the irrbloss, a will-o'-the-wisp of cold blue fire
// that wakes from a dim ember and keeps its last "Spawn" frame, and the
// ond-blomma, a flying flower with a fanged mouth and leaf wings.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <algorithm>
#include <cmath>

namespace zvz::demo {
namespace {

constexpr Color ink = rgb(0x1c1830);
constexpr Color white = rgb(0xffffff);

float fl(int value) {
    return static_cast<float>(value);
}

// --- irrbloss -------------------------------------------------------------------

constexpr Color wispGlow = rgb(0x5ac8ff);
constexpr Color wispBody = rgb(0x9ce8ff);

// `power` 0 is a dim ember, 1 the awake wisp; `flicker` moves its flame tip.
void drawWisp(Canvas& c, float power, float flicker, bool closedEyes, float bob = 0) {
    const float cx = 16.0f;
    const float cy = 17.0f + bob;
    // Everything scales with power: size goes from 2.5 at power 0 to 5.5 at power 1. The two glow
    // discs add 4 and 2 pixels around it, and their alpha rises with power. Death passes 1.4,
    // giving size 6.7, a last swell before the wisp bursts.
    const float size = 2.5f + power * 3.0f;
    c.disc(cx, cy - 1.0f, size + 4.0f, withAlpha(wispGlow, 0.18f + 0.12f * power));
    c.disc(cx, cy, size + 2.0f, withAlpha(wispGlow, 0.3f + 0.2f * power));
    const Color body = mix(rgb(0x2a4a7a), wispBody, power);
    // The main flame tongue reaches 2.4 sizes above the centre, with its tip shifted by flicker.
    // The smaller tongue leans left and its tip shifts the opposite way.
    c.triangle(cx - size, cy - 0.5f, cx + size, cy - 0.5f, cx + flicker, cy - size * 2.4f, body);
    c.triangle(cx - size * 0.6f, cy - 1.0f, cx + size * 0.2f, cy - 1.0f, cx - size * 0.9f - flicker,
               cy - size * 1.6f, body);
    c.disc(cx, cy, size, body);
    c.disc(cx, cy + 0.5f, size * 0.55f, mix(rgb(0x4a6a9a), white, power));
    // Eyes appear only past power 0.3, so Spawn's first two frames (power 0 and 0.2) show a
    // faceless ember.
    if (power > 0.3f) {
        const int ey = static_cast<int>(cy - 1.0f);
        // Closed eyes are 2 x 1 dashes; open eyes are 1 x 2 marks four pixels apart.
        if (closedEyes) {
            c.rect(static_cast<int>(cx) - 2, ey, 2, 1, rgb(0x1a3a6a));
            c.rect(static_cast<int>(cx) + 1, ey, 2, 1, rgb(0x1a3a6a));
        } else {
            c.rect(static_cast<int>(cx) - 2, ey - 1, 1, 2, rgb(0x1a3a6a));
            c.rect(static_cast<int>(cx) + 2, ey - 1, 1, 2, rgb(0x1a3a6a));
        }
    }
}

SheetSpec irrblossSheet() {
    SheetSpec s{"irrbloss", 32, 32, {}};
    s.add("Idle", 6, 0.09f, [](Canvas& c, int f) {
         // Both tables are indexed by the frame, so each must hold an entry for all 6 frames of
         // this animation.
         static constexpr float flicker[] = {-2.0f, 0.0f, 2.0f, 1.0f, -1.0f, -2.5f};
         static constexpr float bob[] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
         drawWisp(c, 1.0f, flicker[f], false, bob[f]);
     }).noOutline();
    s.add("Spawn", 6, 0.09f, [](Canvas& c, int f) {
         // power climbs 0, 0.2 … 1, and flicker alternates between -0.5 and 1.0. The eyes stay
         // shut on frames 0 to 3, and the sparkle on frame 5 marks full waking.
         const float power = fl(f) / 5.0f;
         drawWisp(c, power, fl(f % 2) * 1.5f - 0.5f, f < 4);
         if (f == 5) {
             sparkle(c, 22.0f, 7.0f, 2.0f, white);
         }
     }).noOutline();
    // The seed fixes this monster's own burst layout.
    addHitParticles(s, wispBody, white, 53u);
    s.add("Death", 6, 0.08f, [](Canvas& c, int f) {
         // Frames 0 and 1 swell the wisp (power 1, then 1.4). Frames 2 to 5 replace it with a ring
         // and spokes.
         if (f < 2) {
             drawWisp(c, 1.0f + fl(f) * 0.4f, 0.0f, true);
             return;
         }
         // t goes 0, 1/3, 2/3, 1 over frames 2 to 5. The ring radius grows from 4 to 14 and its
         // alpha falls to 0.2, while the two spoke radii grow from 2 and 5 to 8 and 14.
         const float t = fl(f - 2) / 3.0f;
         c.ring(16.0f, 16.0f, 4.0f + t * 10.0f, 2.0f, withAlpha(wispBody, 1.0f - t * 0.8f));
         c.spokes(16.0f, 16.0f, 8, 2.0f + t * 6.0f, 5.0f + t * 9.0f, fl(f) * 10.0f,
                  withAlpha(white, 1.0f - t * 0.7f));
     }).noOutline();
    return s;
}

// --- ond-blomma -----------------------------------------------------------------

constexpr Color petal = rgb(0xd0407e);
constexpr Color petalLight = rgb(0xf07aa8);
constexpr Color heart = rgb(0x5a1830);
constexpr Color leaf = rgb(0x4c9a3c);

// Inputs for drawFlower. The defaults give a still flower in full bloom, and each animation
// changes only the fields it animates.
struct FlowerPose {
    float open = 1;  // 0 a closed bud, 1 in full bloom
    float wing = 0;  // leaf beat, -1..1
    float mouth = 0; // 0 shut, 1 gaping
    // Pixels the whole flower moves down; negative values move it up.
    float bob = 0;
    float wilt = 0; // 0 fresh, 1 brown and drooping
    float turn = 0; // degrees the petals are turned
};

void drawFlower(Canvas& c, const FlowerPose& p) {
    const float cx = 16.0f;
    // Wilting lowers the flower by up to 4 pixels and mixes petals and leaves toward browns by the
    // wilt fraction.
    const float cy = 15.0f + p.bob + p.wilt * 4.0f;
    const Color petalColor = mix(petal, rgb(0x7a5a3a), p.wilt);
    const Color leafColor = mix(leaf, rgb(0x7a6a3a), p.wilt);
    // A trailing stem and the two leaf wings.
    c.thickLine(cx - 1.0f, cy + 5.0f, cx - 3.0f, cy + 10.0f, 1.6f, leafColor);
    for (const float side : {-1.0f, 1.0f}) {
        // Wing tips sit 14.5 pixels out and rise 6 pixels per unit of wing. So wing -1 puts the
        // tips 7 pixels below cy and wing 1 puts them 5 above.
        const float tipX = cx + side * 14.5f;
        const float tipY = cy + 1.0f - p.wing * 6.0f;
        c.triangle(cx + side * 5.0f, cy - 2.0f, cx + side * 5.0f, cy + 4.0f, tipX, tipY, leafColor);
        c.line(static_cast<int>(cx + side * 5.0f), static_cast<int>(cy + 1.0f), static_cast<int>(tipX),
               static_cast<int>(tipY), darken(leafColor, 0.3f));
    }
    // Below open 0.3 the flower is drawn as a faceless bud and the function returns early. Spawn's
    // frames 0 and 1 (open 0 and 0.2) take this path.
    if (p.open < 0.3f) {
        // The bud: green sepals, a pink tip peeking out.
        c.ellipse(cx, cy - 1.0f, 4.0f, 5.5f, leafColor);
        c.ellipse(cx, cy - 5.0f, 2.0f, 2.0f, petalColor);
        c.shade();
        return;
    }
    // The petal ring radius goes from 3 to 7.5 with open. The six petals sit 60 degrees apart,
    // alternate between the two pinks and are rotated by turn.
    const float reach = 3.0f + p.open * 4.5f;
    for (int k = 0; k < 6; ++k) {
        const float a = (p.turn + 60.0f * fl(k)) * 3.14159265f / 180.0f;
        c.disc(cx + std::cos(a) * reach, cy + std::sin(a) * reach, 2.8f + p.open * 0.6f,
               k % 2 == 0 ? petalColor : mix(petalLight, rgb(0x9a7a5a), p.wilt));
    }
    c.disc(cx, cy, 4.2f, heart);
    c.shade();
    // An angry face in the heart of the flower.
    c.rect(static_cast<int>(cx) - 3, static_cast<int>(cy) - 2, 2, 1, rgb(0xffe060));
    c.rect(static_cast<int>(cx) + 1, static_cast<int>(cy) - 2, 2, 1, rgb(0xffe060));
    // mouth 0 gives a 1-row slit and mouth 1 gives 4 rows. The white pixels at its top corners are
    // the fangs.
    const int mouthHeight = 1 + static_cast<int>(p.mouth * 3.0f);
    c.rect(static_cast<int>(cx) - 2, static_cast<int>(cy) + 1, 5, mouthHeight, rgb(0x200810));
    c.pixel(static_cast<int>(cx) - 2, static_cast<int>(cy) + 1, white);
    c.pixel(static_cast<int>(cx) + 2, static_cast<int>(cy) + 1, white);
}

SheetSpec ondBlommaSheet() {
    SheetSpec s{"ond-blomma", 32, 32, {}};
    s.add("Spawn", 6, 0.09f, [](Canvas& c, int f) {
        FlowerPose p;
        // open rises from 0 to 1 over the six frames, and wing alternates between -0.5 and 0.5.
        p.open = fl(f) / 5.0f;
        p.wing = -0.5f + fl(f % 2);
        drawFlower(c, p);
    });
    s.add("Idle", 4, 0.1f, [](Canvas& c, int f) {
        static constexpr float wing[] = {-1.0f, 0.0f, 1.0f, 0.0f};
        FlowerPose p;
        p.wing = wing[f];
        p.bob = f == 1 || f == 2 ? 1.0f : 0.0f;
        p.turn = fl(f) * 5.0f;
        drawFlower(c, p);
    });
    s.add("Death", 6, 0.1f, [](Canvas& c, int f) {
        FlowerPose p;
        p.wilt = fl(f) / 5.0f;
        // Over frames 0 to 5, wilt goes from 0 to 1, open from 1 to 0.4 (so the bud branch is
        // never reached) and wing from 1 to -0.5. The fade factor drops to 0.4.
        p.open = 1.0f - fl(f) * 0.12f;
        p.wing = 1.0f - fl(f) * 0.3f;
        drawFlower(c, p);
        c.fade(1.0f - fl(f) * 0.12f);
        // Frame f scatters f fallen petals. Their x steps by 5 modulo 16 (offsets 0, 5, 10, 15,
        // 4), and they sink 2 pixels a frame.
        for (int k = 0; k < f; ++k) {
            c.disc(8.0f + fl(k * 5 % 16), 18.0f + fl(f) * 2.0f + fl(k % 3), 1.2f, petalLight);
        }
    });
    addHitParticles(s, petal, petalLight, 61u);
    // The projectile uses its own 16 x 16 cell; only the spokes' angle argument changes per frame.
    s.add("Projectile", 4, 0.06f, 16, 16, [](Canvas& c, int f) {
        c.ellipse(8.0f, 8.0f, 3.5f, 2.5f, rgb(0x9ac040));
        c.disc(9.5f, 7.5f, 1.0f, rgb(0xe0f080));
        c.spokes(8.0f, 8.0f, 5, 2.5f, 5.0f, fl(f) * 18.0f, rgb(0x5a7a20));
        c.shade();
    });
    s.add("Attack", 5, 0.08f, [](Canvas& c, int f) {
        static constexpr float mouth[] = {0.3f, 1.0f, 1.0f, 0.6f, 0.0f};
        static constexpr float bob[] = {-1.0f, -2.0f, 1.0f, 0.0f, 0.0f};
        FlowerPose p;
        p.mouth = mouth[f];
        p.bob = bob[f];
        // Frame 2 is the bite: the wings beat up and a disc in the projectile's green appears
        // right of the mouth.
        p.wing = f == 2 ? 1.0f : -1.0f;
        p.turn = fl(f) * 12.0f;
        drawFlower(c, p);
        if (f == 2) {
            c.disc(25.0f, 16.0f, 2.0f, rgb(0x9ac040));
        }
    });
    return s;
}

} // namespace

std::vector<SheetSpec> floatingMonsterSheets() {
    std::vector<SheetSpec> sheets;
    sheets.push_back(irrblossSheet());
    sheets.push_back(ondBlommaSheet());
    return sheets;
}

} // namespace zvz::demo
