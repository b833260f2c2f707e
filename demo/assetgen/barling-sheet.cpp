// The barlings: little root vegetables on root legs, in four looks (a carrot,
// a beet, a radish and a knobbly potato), that burrow into the ground and pop
// up again. Their cells are 32 x 48 with the feet on row 41, because their
// hitbox hangs below the body position. The sheet also holds the barling
// spawner's dormant mound ("Spawn") and the shared effects.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace zvz::demo {
namespace {

constexpr Color ink = rgb(0x1c1830);
constexpr Color white = rgb(0xffffff);
constexpr Color soil = rgb(0x6a4a30);
constexpr Color soilLight = rgb(0x8c6844);
// The feet's row in every 32 x 48 cell: the root legs end half a pixel above it, burrowing cuts
// the figure off at it, and the soil rings and the mound sit on it.
constexpr float ground = 41.0f;

float fl(int value) {
    return static_cast<float>(value);
}

// Indexed by variant 0 to 3. The carrot's taper, the radish's shoulders and the potato's spots are
// chosen in drawBarling by that index, not by fields here.
struct Look {
    Color body;
    Color leaves;
    bool roundLeaves; // the potato sprouts two round leaves
};

constexpr Look looks[4] = {
    {rgb(0xf08a30), rgb(0x4ca040), false}, // carrot
    {rgb(0xa02a5e), rgb(0x3c8a3c), false}, // beet
    {rgb(0xf2eeee), rgb(0x8ccc5a), false}, // radish
    {rgb(0xa8845a), rgb(0x5a9a44), true},  // potato
};

// Offsets in pixels that each frame's lambda sets; the zero defaults draw the barling standing
// still.
struct Pose {
    float bob = 0;
    float squash = 0;
    float lean = 0;
    float stride = 0;
    float sink = 0; // 0 standing, 1 gone under the ground
    float sway = 0; // leaves
    float mouth = 0;
    bool closedEyes = false;
};

// The figure is drawn on a canvas of its own so that burrowing can move it down and cut it off as
// one piece. variant must be 0 to 3, since it indexes looks.
void drawBarling(Canvas& c, int variant, const Pose& p) {
    const Look& look = looks[variant];
    Canvas figure(32, 48);
    const float cx = 16.0f + p.lean;
    // squash lowers the body: in Attack frame 1, squash 1.5 gives cy 35.5 with the legs still
    // ending at the ground.
    const float cy = 34.0f + p.bob + p.squash;
    // Root legs.
    figure.thickLine(cx - 2.0f, cy + 3.0f, cx - 2.5f - p.stride, ground - 0.5f, 1.4f,
                     darken(look.body, 0.3f));
    figure.thickLine(cx + 2.0f, cy + 3.0f, cx + 2.5f + p.stride, ground - 0.5f, 1.4f,
                     darken(look.body, 0.2f));
    // Leaves on the crown.
    const float top = cy - 6.0f + p.squash;
    if (look.roundLeaves) {
        figure.thickLine(cx, top + 1.0f, cx + p.sway, top - 3.0f, 1.2f, look.leaves);
        figure.disc(cx - 2.0f + p.sway, top - 4.0f, 2.0f, look.leaves);
        figure.disc(cx + 2.5f + p.sway, top - 4.5f, 2.0f, look.leaves);
    } else {
        for (int k = -1; k <= 1; ++k) {
            // Side leaves spread 4 px, and the right one sways further: with sway 1, the tip of k
            // = 1 is at cx + 5.5 and the tip of k = -1 at cx - 3.5.
            const float tipX = cx + fl(k) * 4.0f + p.sway * (1.0f + 0.5f * fl(k));
            const float tipY = top - 7.0f + std::abs(fl(k)) * 2.0f;
            figure.triangle(cx + fl(k) - 1.2f, top + 1.0f, cx + fl(k) + 1.2f, top + 1.0f, tipX, tipY,
                            look.leaves);
        }
    }
    // The root body: carrots taper downwards, the others are round.
    if (variant == 0) {
        // The carrot is an ellipse over a triangle pointing 7 px below the centre; the round looks
        // widen and flatten as squash grows.
        figure.ellipse(cx, cy - 1.0f, 5.0f - p.squash * 0.3f, 5.5f - p.squash * 0.5f, look.body);
        figure.triangle(cx - 4.0f, cy + 1.0f, cx + 4.0f, cy + 1.0f, cx, cy + 7.0f, look.body);
    } else {
        figure.ellipse(cx, cy, 5.2f + p.squash * 0.5f, 5.6f - p.squash * 0.5f, look.body);
    }
    if (variant == 2) {
        figure.ellipse(cx, cy - 3.5f, 4.0f, 2.0f, rgb(0xe86a8a)); // the radish's pink shoulders
    }
    // Shading runs after the body shapes and before the marks, eyes and mouth, which are drawn
    // over its result.
    figure.shade(0.22f);
    if (variant == 0) {
        figure.line(static_cast<int>(cx) - 3, static_cast<int>(cy) + 1, static_cast<int>(cx) - 1,
                    static_cast<int>(cy) + 1, darken(look.body, 0.3f));
    } else if (variant == 3) {
        figure.pixel(static_cast<int>(cx) - 3, static_cast<int>(cy) + 2, darken(look.body, 0.35f));
        figure.pixel(static_cast<int>(cx) + 1, static_cast<int>(cy) + 3, darken(look.body, 0.35f));
    }
    eyes(figure, cx + 0.5f, cy - 1.5f, 3.0f, white, ink, p.closedEyes);
    if (p.mouth > 0) {
        figure.rect(static_cast<int>(cx) + 1, static_cast<int>(cy) + 2, 3, 1 + static_cast<int>(p.mouth),
                    rgb(0x4a1020));
    }
    if (p.sink <= 0) {
        c.blit(figure, 0, 0);
        return;
    }
    // Burrowing: the part below the ground line is hidden and a ring of soil
    // marks the hole.
    const int shift = static_cast<int>(std::lround(p.sink * 18.0f));
    // Rows move down by shift, and copying stops at the ground row, so the rows that would pass
    // below it are dropped. With sink 0.5, shift is 9, and figure rows 0 to 32 land on rows 9 to
    // 41.
    for (int y = 0; y + shift < static_cast<int>(ground) + 1; ++y) {
        for (int x = 0; x < 32; ++x) {
            c.pixel(x, y + shift, figure.at(x, y));
        }
    }
    // Drawn after the copy, so the ring covers the cut edge at the ground line.
    c.ellipse(16.0f, ground, 7.0f, 1.6f, soil);
    c.ellipse(16.0f, ground - 0.5f, 4.0f, 0.8f, soilLight);
}

// Names the animation by look number plus name: variant 2 with "Walk" gives "3 Walk". A name not
// listed here adds nothing.
void addVariant(SheetSpec& s, int variant, const std::string& name) {
    const std::string prefix = std::to_string(variant + 1) + " ";
    if (name == "Idle") {
        s.add(prefix + "Idle", 4, 0.15f, [variant](Canvas& c, int f) {
            Pose p;
            // Bobs on frames 1 and 2, sways the leaves -1, 0, 1, 0, and blinks on the last frame.
            p.bob = f == 1 || f == 2 ? 1.0f : 0.0f;
            p.sway = f == 2 ? 1.0f : (f == 0 ? -1.0f : 0.0f);
            p.closedEyes = f == 3;
            drawBarling(c, variant, p);
        });
    } else if (name == "Walk") {
        s.add(prefix + "Walk", 6, 0.08f, [variant](Canvas& c, int f) {
            Pose p;
            p.bob = f % 3 == 1 ? 1.0f : 0.0f;
            // The legs and the leaves follow the same sine with opposite sign.
            p.stride = std::sin(cycle(f, 6)) * 1.8f;
            p.sway = -std::sin(cycle(f, 6)) * 1.5f;
            drawBarling(c, variant, p);
        });
    } else if (name == "Attack") {
        s.add(prefix + "Attack", 5, 0.07f, [variant](Canvas& c, int f) {
            // Winds back, then lunges. The leaves lean against the body, the mouth opens on frames
            // 2 and 3, and frame 3 adds the slash arc.
            static constexpr float lean[] = {-2.0f, -1.0f, 3.0f, 4.0f, 1.0f};
            Pose p;
            p.lean = lean[f];
            p.squash = f == 1 ? 1.5f : 0.0f;
            p.sway = -lean[f];
            p.mouth = f >= 2 && f <= 3 ? 2.0f : 0.0f;
            drawBarling(c, variant, p);
            if (f == 3) {
                arc(c, 20.0f, 33.0f, 6.0f, -60.0f, 40.0f, 2.0f, withAlpha(white, 0.8f));
            }
        });
    } else if (name == "Root") {
        s.add(prefix + "Root", 5, 0.08f, [variant](Canvas& c, int f) {
            Pose p;
            // Sink runs 0.02, 0.2375, 0.475, 0.7125, 0.95. The 0.02 on frame 0 takes the burrowing
            // path with shift 0, so the soil ring already shows. Sink never reaches 1, so at most
            // 17 px go under.
            p.sink = fl(f) / 4.0f * 0.95f + (f == 0 ? 0.02f : 0.0f);
            p.closedEyes = true;
            p.sway = fl(f % 2) * 2.0f - 1.0f;
            drawBarling(c, variant, p);
        });
    } else if (name == "Uproot") {
        s.add(prefix + "Uproot", 5, 0.08f, [variant](Canvas& c, int f) {
            Pose p;
            // Sink runs from 0.95 back to 0, so frame 4 is a plain blit without a hole; the eyes
            // open and the body hops on frame 3.
            p.sink = fl(4 - f) / 4.0f * 0.95f;
            p.closedEyes = f < 3;
            p.bob = f == 3 ? -2.0f : 0.0f;
            p.sway = fl(f % 2) * 2.0f - 1.0f;
            drawBarling(c, variant, p);
        });
    }
}

// The barling spawner asleep: a mound of soil with four sprouts that
// trembles, swells and bursts.
void drawMound(Canvas& c, int frame) {
    // The mound swells 0.8 px per frame up to 3.2 at frame 4 and keeps that size on frame 5; odd
    // frames shake it 1 px right.
    const float swell = fl(std::min(frame, 4)) * 0.8f;
    const float shake = frame % 2 == 0 ? 0.0f : 1.0f;
    const float cx = 16.0f + shake;
    for (int k = 0; k < 4; ++k) {
        // Four sprouts 4 px apart, each in the colours of one look.
        const float x = cx - 6.0f + fl(k) * 4.0f;
        c.thickLine(x, ground - 5.0f - swell, x + fl(k % 2) - 0.5f, ground - 9.0f - swell, 1.2f,
                    looks[k].leaves);
        c.disc(x + fl(k % 2) - 0.5f, ground - 9.5f - swell, 1.4f, looks[k].body);
    }
    c.ellipse(cx, ground - 2.0f, 9.0f + swell, 4.0f + swell, soil);
    c.ellipse(cx - 2.0f, ground - 4.0f - swell, 4.0f, 1.5f, soilLight);
    c.shade(0.2f);
    // The crack shows from frame 3 on, and the burst of soil on frame 5.
    if (frame >= 3) {
        c.line(static_cast<int>(cx) - 2, static_cast<int>(ground) - 5, static_cast<int>(cx) + 1,
               static_cast<int>(ground) - 1, rgb(0x3a2418));
    }
    if (frame == 5) {
        puff(c, 16.0f, ground - 6.0f, 1, 3, soilLight, 71u);
    }
}

} // namespace

// The animations are added in this order. The look-numbered figure animations share 32 x 48 cells,
// while the unprefixed "Root" and "Uproot" are 16 x 16 soil effects drawn without outline.
SheetSpec barlingSheet() {
    SheetSpec s{"barling", 32, 48, {}};
    s.add("Spawn", 6, 0.1f, [](Canvas& c, int f) { drawMound(c, f); });
    addVariant(s, 0, "Idle");
    addVariant(s, 0, "Walk");
    addVariant(s, 0, "Attack");
    addVariant(s, 0, "Root");
    s.add("Root", 5, 0.08f, 16, 16, [](Canvas& c, int f) {
         // Soil tumbling into the hole.
         for (int k = 0; k < 6; ++k) {
             const float x = 2.0f + fl(k) * 2.4f;
             // Each clod falls 2 px per frame from a start of 0 to 2 px below row 4, stopping at
             // row 14, and drifts 15% of the way towards x 8 per frame.
             const float y = 4.0f + fl(f) * 2.0f + fl((k * 7) % 3);
             c.disc(x + (8.0f - x) * fl(f) * 0.15f, std::min(y, 14.0f), 1.2f, k % 2 == 0 ? soil : soilLight);
         }
     }).noOutline();
    s.add("Uproot", 5, 0.08f, 16, 16, [](Canvas& c, int f) {
         // Soil thrown up and out.
         for (int k = 0; k < 6; ++k) {
             // Six clods fan out between 0.15 and 0.85 of a half turn. They spread 1.6 px per
             // frame, the f * f term pulls them back down, and they shrink 0.15 px per frame.
             const float a = 3.14159265f * (0.15f + 0.14f * fl(k));
             const float d = 2.0f + fl(f) * 1.6f;
             const float y = 14.0f - std::sin(a) * d * 1.4f + fl(f * f) * 0.25f;
             c.disc(8.0f + std::cos(a) * d * 1.3f, y, 1.3f - fl(f) * 0.15f, k % 2 == 0 ? soil : soilLight);
         }
     }).noOutline();
    addVariant(s, 0, "Uproot");
    s.add("Death", 6, 0.09f, [](Canvas& c, int f) {
         puff(c, 16.0f, 34.0f, f, 6, soilLight, 73u);
         for (int k = 0; k < 4; ++k) {
             // Four leaves at quarter turns from 0.8 rad spread 2 px per frame, sink 1 px per
             // frame and fade 15% per frame, down to alpha 0.25 at frame 5.
             const float a = fl(k) * 1.57f + 0.8f;
             const float d = 3.0f + fl(f) * 2.0f;
             c.disc(16.0f + std::cos(a) * d, 32.0f - std::sin(a) * d + fl(f), 1.3f,
                    withAlpha(looks[k].leaves, 1.0f - fl(f) * 0.15f));
         }
     }).noOutline();
    // In the carrot's colours, with its own fixed seed like the puffs.
    addHitParticles(s, looks[0].body, looks[0].leaves, 79u);
    // Looks 2 to 4 add Attack last; look 1 adds it before Root above.
    for (int variant = 1; variant < 4; ++variant) {
        for (const char* name : {"Idle", "Walk", "Root", "Uproot", "Attack"}) {
            addVariant(s, variant, name);
        }
    }
    return s;
}

} // namespace zvz::demo
