// Monsters that walk: the klet (a squat clay goblin that throws rocks), the
// mossing (a mound of moss with beady eyes), the stening (a small stone
// golem with glowing eyes), the svamping (a red-capped mushroom) and the
// odaga (a horned imp, drawn but never played). Each stands in a 32 x 32
// cell around its 16 x 16 body, feet on row 23; while asleep each shows the
// first frame of its "Spawn", so that frame is its disguise.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zvz::demo {
namespace {

constexpr Color ink = rgb(0x1c1830);
constexpr Color white = rgb(0xffffff);
constexpr Color dirt = rgb(0x6a4a30);

float fl(int value) {
    return static_cast<float>(value);
}

// Frame i of n as 0..1.
float progress(int frame, int frames) {
    // Unlike burst's t, this reaches both ends: 6 frames give 0, 0.2 … 1, and a one-frame
    // animation gets 1.
    return frames > 1 ? fl(frame) / fl(frames - 1) : 1.0f;
}

void stars(Canvas& c, float cx, float cy, int frame) {
    for (int k = 0; k < 3; ++k) {
        // Three sparkles a third of a turn (2.094 radians) apart, on a flat ellipse of radii 6 by
        // 2 whose phase advances with the frame.
        const float a = cycle(frame, 4) + fl(k) * 2.094f;
        sparkle(c, cx + std::cos(a) * 6.0f, cy + std::sin(a) * 2.0f, 1.0f, rgb(0xfff080));
    }
}

// --- klet -------------------------------------------------------------------

// A fired, orange-red clay: earth-coloured clay read as a mound of the
// ground it stands on.
constexpr Color clay = rgb(0xe0582c);
constexpr Color clayLight = rgb(0xffb074);
constexpr Color rockGrey = rgb(0x8a8078);

// Inputs for drawKlet. The defaults give a standing klet whose arm hangs down and slightly back.
struct KletPose {
    float bob = 0;
    // Squash also lowers the body 1.6 pixels per unit. drawKlet caps it at 3, and above 2.5 it
    // switches to the sleeping lump.
    float squash = 0; // wider and lower
    float lean = 0;
    float armDegrees = 110; // the near arm, 0 forward, -90 up
    float stride = 0;       // feet apart
    float mouth = 0;        // 0 shut, 1 wide open
    bool closedEyes = false;
    bool rock = false;
};

void drawKlet(Canvas& c, const KletPose& p) {
    // The cap keeps the body ellipse's vertical radius, 5.6 - squash, at 2.6 or more. Spawn's
    // squash 4 is drawn as 3.
    const float squash = std::min(p.squash, 3.0f);
    const float cx = 16.0f + p.lean;
    const float cy = 16.0f + p.bob + squash * 1.6f;
    // The feet stay on rows 21 to 23 whatever bob, lean or squash are; only stride spreads them.
    c.rect(static_cast<int>(11.5f - p.stride), 21, 4, 3, darken(clay, 0.3f));
    c.rect(static_cast<int>(17.0f + p.stride), 21, 4, 3, darken(clay, 0.2f));
    // The far arm is drawn before the body so the body covers the place where it joins.
    c.thickLine(cx - 4.0f, cy, cx - 7.5f, cy + 3.0f, 2.6f, darken(clay, 0.15f));
    c.ellipse(cx, cy, 6.8f + squash, 5.6f - squash, clay);
    // The two head lumps add squash*1.5 so they flatten down along with the body.
    c.disc(cx - 2.5f, cy - 4.8f + squash * 1.5f, 2.0f, clay);
    c.disc(cx + 1.0f, cy - 5.2f + squash * 1.5f, 1.6f, clay);
    c.ellipse(cx + 2.0f, cy + 2.0f - squash * 0.5f, 3.6f, 2.8f - squash * 0.6f, clayLight);
    c.shade();
    // Spawn frames 0 and 1 (squash 4 and 3.2) take this path. Frame 2 (2.4) already shows the full
    // face.
    if (squash > 2.5f) {
        // A lump of clay, but a sleeping face shows what it is.
        eyes(c, cx + 1.5f, cy - 1.0f, 3.0f, white, ink, true);
        return;
    }
    // Brows over big eyes: a face that reads from afar.
    c.rect(static_cast<int>(cx), static_cast<int>(cy - 4.0f), 2, 1, ink);
    c.rect(static_cast<int>(cx + 3.5f), static_cast<int>(cy - 4.5f), 2, 1, ink);
    eyes(c, cx + 1.5f, cy - 2.0f, 3.0f, white, ink, p.closedEyes);
    // A positive mouth opens a 4-wide hole of 1 + int(mouth*2) rows: 0.5 and 0.6 give 2 rows and 1
    // gives 3. Mouth 0 draws a closed line.
    if (p.mouth > 0) {
        c.rect(static_cast<int>(cx + 1.0f), static_cast<int>(cy + 1.5f), 4,
               1 + static_cast<int>(p.mouth * 2.0f), rgb(0x4a1a14));
    } else {
        c.rect(static_cast<int>(cx + 1.0f), static_cast<int>(cy + 2.0f), 4, 1, darken(clay, 0.5f));
    }
    // The arm starts 4 pixels right of the centre and reaches 5 pixels out. Screen y grows
    // downward, so 0 degrees is forward, -90 is up and 110 is down and slightly back.
    const float a = p.armDegrees * 3.14159265f / 180.0f;
    const float handX = cx + 4.0f + std::cos(a) * 5.0f;
    const float handY = cy + std::sin(a) * 5.0f;
    c.thickLine(cx + 4.0f, cy, handX, handY, 3.0f, clay);
    c.disc(handX, handY, 2.0f, clayLight);
    if (p.rock) {
        c.disc(handX, handY - 2.5f, 2.6f, rockGrey);
        c.pixel(static_cast<int>(handX) - 1, static_cast<int>(handY) - 4, lighten(rockGrey, 0.4f));
    }
}

SheetSpec kletSheet() {
    SheetSpec s{"klet", 32, 32, {}};
    s.add("Idle", 4, 0.15f, [](Canvas& c, int f) {
        KletPose p;
        p.bob = (f == 1 || f == 2) ? 1.0f : 0.0f;
        p.squash = f == 2 ? 0.5f : 0.0f;
        p.armDegrees = 100.0f + fl(f % 2) * 15.0f;
        drawKlet(c, p);
    });
    s.add("AttackHigh", 5, 0.08f, [](Canvas& c, int f) {
        // Arm angles swing from overhead to forward. The arc on frames 2 and 3 runs from the
        // previous frame's angle to the current one, for example -100 to -60 on frame 2.
        static constexpr float arm[] = {-120.0f, -100.0f, -60.0f, -10.0f, 20.0f};
        KletPose p;
        p.armDegrees = arm[f];
        p.lean = f >= 2 ? 1.5f : -1.0f;
        p.mouth = f >= 2 ? 1.0f : 0.0f;
        drawKlet(c, p);
        if (f == 2 || f == 3) {
            arc(c, 21.0f, 16.0f, 7.0f, arm[f - 1], arm[f], 2.5f, withAlpha(white, 0.8f));
        }
    });
    s.add("Hurt", 2, 0.1f, [](Canvas& c, int f) {
        KletPose p;
        p.lean = -1.5f;
        p.closedEyes = true;
        p.mouth = 0.5f;
        p.armDegrees = -40.0f;
        drawKlet(c, p);
        // Tints the hurt pose white on frame 0 and red on frame 1, at strength 0.55.
        c.tint(f == 0 ? white : rgb(0xff4040), 0.55f);
    });
    // Dying, it slumps and melts into a puddle that soaks away.
    s.add("Death", 6, 0.1f, [](Canvas& c, int f) {
        // Frames 0 to 2 flatten the standing klet with squash 0, 1 and 2, all below the lump
        // threshold. Frames 3 to 5 draw a puddle that widens from 7 to 10 and thins from 2 to 1.2,
        // with the fade factor falling to 0.4.
        if (f < 3) {
            KletPose p;
            p.closedEyes = true;
            p.squash = fl(f) * 1.0f;
            p.armDegrees = 140.0f;
            drawKlet(c, p);
            return;
        }
        const float t = fl(f - 3);
        c.ellipse(16.0f, 22.0f, 7.0f + t * 1.5f, 2.0f - t * 0.4f, clay);
        c.ellipse(15.0f, 21.5f, 3.0f, 1.0f, clayLight);
        c.fade(1.0f - t * 0.3f);
    });
    s.add("AttackLow", 5, 0.08f, [](Canvas& c, int f) {
        static constexpr float arm[] = {150.0f, 120.0f, 70.0f, 20.0f, 0.0f};
        KletPose p;
        p.armDegrees = arm[f];
        p.squash = f >= 2 ? 1.0f : 0.0f;
        p.lean = f >= 2 ? 1.5f : 0.0f;
        p.mouth = f >= 2 ? 0.6f : 0.0f;
        drawKlet(c, p);
        if (f == 2 || f == 3) {
            arc(c, 20.0f, 18.0f, 7.0f, arm[f - 1], arm[f], 2.5f, withAlpha(white, 0.8f));
        }
    });
    // Asleep it is a lump of clay; waking, it rises out of it.
    s.add("Spawn", 6, 0.09f, [](Canvas& c, int f) {
        // rise goes 0 to 1 in steps of 0.2. The klet climbs 5 pixels while squash eases from 4
        // (the lump) to 0, and the eyes open from frame 3.
        const float rise = progress(f, 6);
        KletPose p;
        p.squash = 4.0f * (1.0f - rise);
        p.bob = 5.0f * (1.0f - rise);
        p.closedEyes = f < 3;
        p.armDegrees = 120.0f - rise * 40.0f;
        drawKlet(c, p);
        if (f == 4) {
            sparkle(c, 24.0f, 9.0f, 2.0f, white);
        }
    });
    s.add("Walk", 6, 0.1f, [](Canvas& c, int f) {
        KletPose p;
        p.bob = f % 3 == 1 ? 1.0f : 0.0f;
        p.stride = std::sin(cycle(f, 6)) * 1.5f;
        p.armDegrees = 100.0f + std::sin(cycle(f, 6)) * 25.0f;
        drawKlet(c, p);
    });
    s.add("Throw", 6, 0.1f, [](Canvas& c, int f) {
        // The rock is in hand on frames 1 to 3 and gone on frame 4, where the klet leans forward
        // with its mouth open.
        static constexpr float arm[] = {100.0f, -100.0f, -140.0f, -160.0f, -40.0f, 10.0f};
        KletPose p;
        p.armDegrees = arm[f];
        p.rock = f >= 1 && f <= 3;
        p.lean = f >= 4 ? 1.5f : -1.0f;
        p.mouth = f == 4 ? 1.0f : 0.0f;
        drawKlet(c, p);
    });
    // One rock drawing, rotated a quarter turn per frame in its own 16 x 16 cell.
    s.add("Rock", 4, 0.06f, 16, 16, [](Canvas& c, int f) {
        c.disc(8.0f, 8.0f, 5.2f, rockGrey);
        c.disc(6.5f, 6.0f, 2.0f, lighten(rockGrey, 0.2f));
        c.line(8, 5, 10, 9, darken(rockGrey, 0.4f));
        c.shade(0.25f);
        c.rotate(90.0f * fl(f));
    });
    s.add("Jump", 4, 0.1f, [](Canvas& c, int f) {
        static constexpr float bob[] = {2.0f, -3.0f, -4.0f, 0.0f};
        // Negative squash stretches the body. At -1.5 the radii become 5.3 by 7.1 and the body
        // moves up 2.4 pixels, since cy adds squash*1.6.
        static constexpr float squash[] = {2.0f, -1.5f, -0.5f, 1.0f};
        KletPose p;
        p.bob = bob[f];
        p.squash = squash[f];
        p.armDegrees = f == 0 ? 140.0f : -60.0f;
        p.mouth = f == 1 ? 0.6f : 0.0f;
        drawKlet(c, p);
    });
    addHitParticles(s, clay, clayLight, 11u);
    return s;
}

// --- mossing ----------------------------------------------------------------

// A blue-green moss, apart from the grass and the leaves it lives among.
constexpr Color moss = rgb(0x23806e);
constexpr Color mossLight = rgb(0x62c8a0);

// The mound's height in pixels above the feet row 23.
struct MossPose {
    float height = 10; // the mound's height above the feet
    float bob = 0;
    float lean = 0;
    float stride = 0;
    float eyes = 1; // 0 hidden under the moss, 1 wide
    bool grey = false;
};

void drawMossing(Canvas& c, const MossPose& p) {
    const Color base = p.grey ? rgb(0x7a7c78) : moss;
    const Color light = p.grey ? rgb(0xa8aaa4) : mossLight;
    const float cx = 16.0f + p.lean;
    const float bottom = 23.0f;
    // The mound's centre sits half its height above row 23, so a lower mound shrinks toward the
    // feet. Height 6 puts the centre at row 20 and height 11 at 17.5.
    const float cy = bottom - p.height / 2.0f + p.bob;
    c.rect(static_cast<int>(12.0f - p.stride), 22, 3, 2, dirt);
    c.rect(static_cast<int>(18.0f + p.stride), 22, 3, 2, dirt);
    c.ellipse(cx, cy, 7.5f, p.height / 2.0f + 0.5f, base);
    // Five bumps along the crown alternate colour and step down one pixel on odd k.
    for (int k = 0; k < 5; ++k) {
        const float x = cx - 6.0f + fl(k) * 3.0f;
        c.disc(x, cy - p.height / 2.0f + 1.5f + fl(k % 2), 2.2f, k % 2 == 0 ? light : base);
    }
    // A sprout on the crown.
    c.triangle(cx - 1.0f, cy - p.height / 2.0f, cx - 4.0f, cy - p.height / 2.0f - 3.0f, cx - 1.5f,
               cy - p.height / 2.0f - 1.0f, light);
    c.triangle(cx, cy - p.height / 2.0f, cx + 3.5f, cy - p.height / 2.0f - 3.5f, cx + 1.0f,
               cy - p.height / 2.0f - 1.0f, light);
    c.shade();
    // Six speckles at fixed spots from the modulo steps: x offsets -5, 0, 5, -1, 4, -2 and y
    // offsets -1, 2, 0, 3, 1, -1 from the centre.
    for (int k = 0; k < 6; ++k) {
        c.pixel(static_cast<int>(cx) - 5 + (k * 5) % 11, static_cast<int>(cy) + (k * 3) % 5 - 1,
                k % 2 == 0 ? light : darken(base, 0.25f));
    }
    // Hidden under the moss the eyes are shut slits, so even a sleeping
    // mossing shows a face; awake they are white with dark pupils.
    const float ey = cy - 0.5f;
    for (const float ex : {cx + 1.5f, cx + 4.5f}) {
        const int x = static_cast<int>(ex);
        const int y = static_cast<int>(ey);
        // eyes 0 or less gives a shut slit one row low. Up to 0.6 the eye is 2 rows tall; above
        // that it is 3 rows and a mouth appears below. The pupil always fills the eye's bottom two
        // rows.
        if (p.eyes <= 0.0f) {
            c.rect(x - 1, y + 1, 3, 1, ink);
            continue;
        }
        const int h = p.eyes > 0.6f ? 3 : 2;
        c.rect(x - 1, y, 3, h, p.grey ? rgb(0xd8d8d8) : white);
        c.rect(x, y + h - 2, 2, 2, ink);
    }
    if (p.eyes > 0.6f) {
        c.rect(static_cast<int>(cx + 2.0f), static_cast<int>(ey + 4.0f), 3, 1, ink);
    }
}

SheetSpec mossingSheet() {
    SheetSpec s{"mossing", 32, 32, {}};
    // A factory lambda lets "Spawn" and "Spawn Gray" share one drawing that differs only in the
    // grey flag.
    const auto spawn = [](bool grey) {
        return [grey](Canvas& c, int f) {
            MossPose p;
            // Height grows from 6 to 11. The eyes stay hidden on frames 0 and 1, open halfway on
            // frame 2 and open wide from frame 3.
            p.height = 6.0f + progress(f, 6) * 5.0f;
            p.eyes = f < 2 ? 0.0f : (f == 2 ? 0.5f : 1.0f);
            p.grey = grey;
            drawMossing(c, p);
            if (f == 5) {
                sparkle(c, 25.0f, 11.0f, 2.0f, white);
            }
        };
    };
    s.add("Spawn", 6, 0.09f, spawn(false));
    s.add("Idle", 4, 0.18f, [](Canvas& c, int f) {
        MossPose p;
        // Odd frames shorten the mound by 1 and drop it by 1, which moves its top down 2 pixels.
        // Frame 3 blinks with eyes 0.4.
        p.height = 11.0f - fl(f % 2);
        p.bob = fl(f % 2);
        p.eyes = f == 3 ? 0.4f : 1.0f;
        drawMossing(c, p);
    });
    s.add("Walk", 6, 0.1f, [](Canvas& c, int f) {
        MossPose p;
        p.height = 11.0f - (f % 3 == 1 ? 1.0f : 0.0f);
        p.lean = std::sin(cycle(f, 6)) * 1.0f;
        p.stride = std::sin(cycle(f, 6)) * 1.5f;
        drawMossing(c, p);
    });
    s.add("Death", 6, 0.1f, [](Canvas& c, int f) {
        MossPose p;
        // Height shrinks from 11 to 3.5 while four moss bits fly 2 pixels further out and 1 pixel
        // lower each frame. The fade factor falls to 0.3.
        p.height = 11.0f - fl(f) * 1.5f;
        p.eyes = 0.4f;
        drawMossing(c, p);
        c.fade(1.0f - progress(f, 6) * 0.7f);
        for (int k = 0; k < 4; ++k) {
            const float a = fl(k) * 1.6f + 0.4f;
            const float d = 3.0f + fl(f) * 2.0f;
            c.disc(16.0f + std::cos(a) * d, 14.0f - std::sin(a) * d * 0.6f + fl(f), 1.2f,
                   withAlpha(mossLight, 1.0f - progress(f, 6) * 0.6f));
        }
    });
    addHitParticles(s, moss, mossLight, 23u);
    s.add("Spawn Gray", 6, 0.09f, spawn(true));
    return s;
}

// --- stening ----------------------------------------------------------------

constexpr Color stone = rgb(0x8c8f98);
constexpr Color stoneDark = rgb(0x5c5e68);
constexpr Color ember = rgb(0xffa030);

struct StonePose {
    float bob = 0;
    float squash = 0;
    float lean = 0;
    float armLift = 0; // 0 fists down, 1 raised
    float stride = 0;
    bool eyesLit = true;
    float tilt = 0; // degrees, dazed
};

void drawStening(Canvas& c, const StonePose& p) {
    // The golem is drawn into its own canvas so tilt can rotate it alone and a negative bob can
    // shift the whole figure when it is blitted.
    Canvas figure(32, 32);
    // Rising lifts the whole golem; sinking only lowers its head.
    const float lift = std::min(0.0f, p.bob);
    const float cx = 16.0f + p.lean;
    const float top = 10.0f + std::max(0.0f, p.bob) + p.squash;
    // The body runs from top down to row 21, where the feet start. Squash both lowers the top and
    // widens the body.
    const float h = 23.0f - top - 2.0f;
    figure.rect(static_cast<int>(11.0f - p.stride), 21, 4, 3, stoneDark);
    figure.rect(static_cast<int>(17.0f + p.stride), 21, 4, 3, stoneDark);
    figure.rect(static_cast<int>(cx - 6.0f - p.squash * 0.5f), static_cast<int>(top),
                static_cast<int>(12.0f + p.squash), static_cast<int>(h), stone);
    figure.rect(static_cast<int>(cx - 5.0f), static_cast<int>(top) - 1, 10, 1, stone);
    figure.rect(static_cast<int>(cx - 5.0f), static_cast<int>(top), 10, 2, rgb(0x5a8a3a)); // moss cap
    // The fists sit 6 pixels below the top and rise 7 pixels at armLift 1.
    figure.disc(cx - 7.5f, top + 6.0f - p.armLift * 7.0f, 2.6f, stoneDark);
    figure.disc(cx + 7.5f, top + 6.0f - p.armLift * 7.0f, 2.6f, stone);
    figure.shade(0.25f);
    figure.line(static_cast<int>(cx - 3.0f), static_cast<int>(top) + 5, static_cast<int>(cx - 1.0f),
                static_cast<int>(top) + 9, stoneDark);
    figure.line(static_cast<int>(cx + 3.0f), static_cast<int>(top + h) - 3, static_cast<int>(cx + 4.0f),
                static_cast<int>(top + h) - 6, stoneDark);
    const Color eye = p.eyesLit ? ember : ink;
    figure.rect(static_cast<int>(cx) + 1, static_cast<int>(top) + 4, 2, 1, eye);
    figure.rect(static_cast<int>(cx) + 4, static_cast<int>(top) + 4, 2, 1, eye);
    if (p.tilt != 0) {
        figure.rotate(p.tilt);
    }
    // lift is never positive, so the blit only ever shifts the figure up.
    c.blit(figure, 0, static_cast<int>(lift));
}

// A heap of five stones. spread scales their distance from x = 16, and drop lowers each by 3 to 5
// pixels per unit, clamped at 21.5 so none goes below the ground line.
void drawRubble(Canvas& c, float spread, float drop) {
    static constexpr float xs[] = {11.0f, 16.0f, 21.0f, 13.5f, 18.5f};
    static constexpr float ys[] = {21.0f, 21.5f, 21.0f, 18.0f, 18.5f};
    for (int k = 0; k < 5; ++k) {
        const float x = 16.0f + (xs[k] - 16.0f) * (1.0f + spread);
        const float y = std::min(21.5f, ys[k] - 4.0f + drop * (fl(k % 3) + 3.0f));
        c.disc(x, y, k < 3 ? 2.8f : 2.2f, k % 2 == 0 ? stone : stoneDark);
    }
    c.shade(0.25f);
}

SheetSpec steningSheet() {
    SheetSpec s{"stening", 32, 32, {}};
    // Asleep it is a heap of stones; waking, the heap stands up.
    s.add("Spawn", 6, 0.09f, [](Canvas& c, int f) {
        // Frames 0 to 2 gather the heap (spread 0.2 to 0, drop 1 to 0.4), with an ember glint on
        // frame 2. Frames 3 to 5 stand the golem up with squash 5, 2.5 and 0, eyes lit from frame
        // 4.
        if (f < 3) {
            drawRubble(c, 0.2f - fl(f) * 0.1f, 1.0f - fl(f) * 0.3f);
            if (f == 2) {
                c.rect(15, 17, 2, 1, ember);
            }
            return;
        }
        StonePose p;
        p.squash = 5.0f - fl(f - 3) * 2.5f;
        p.eyesLit = f >= 4;
        drawStening(c, p);
    });
    s.add("Idle", 4, 0.2f, [](Canvas& c, int f) {
        StonePose p;
        p.bob = f == 1 || f == 2 ? 1.0f : 0.0f;
        p.armLift = f == 2 ? 0.15f : 0.0f;
        p.eyesLit = f != 3;
        drawStening(c, p);
    });
    s.add("Walk", 6, 0.11f, [](Canvas& c, int f) {
        StonePose p;
        p.bob = f % 3 == 1 ? 1.0f : 0.0f;
        p.stride = std::sin(cycle(f, 6)) * 1.5f;
        p.lean = std::sin(cycle(f, 6)) * 0.8f;
        drawStening(c, p);
    });
    s.add("Jump Attack", 6, 0.09f, [](Canvas& c, int f) {
        // A positive bob crouches and a negative bob lifts the golem. Frame 4 lands with squash
        // and dust at both feet.
        static constexpr float bob[] = {3.0f, -5.0f, -7.0f, -3.0f, 2.0f, 0.0f};
        static constexpr float lift[] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
        StonePose p;
        p.bob = bob[f];
        p.squash = f == 0 || f == 4 ? 1.5f : 0.0f;
        p.armLift = lift[f];
        drawStening(c, p);
        if (f == 4) {
            // Frame 1 of 3 gives puff a t of 0.5, a mid-size cloud.
            puff(c, 9.0f, 22.0f, 1, 3, rgb(0xc8b8a0), 5u);
            puff(c, 23.0f, 22.0f, 1, 3, rgb(0xc8b8a0), 6u);
        }
    });
    s.add("Stunned", 4, 0.12f, [](Canvas& c, int f) {
        StonePose p;
        p.tilt = f % 2 == 0 ? -6.0f : 6.0f;
        p.eyesLit = false;
        drawStening(c, p);
        stars(c, 16.0f, 7.0f, f);
    });
    s.add("Recover", 4, 0.1f, [](Canvas& c, int f) {
        StonePose p;
        // Tilt eases through 6, 4, 2 and 0 degrees, with a one-pixel hop on frame 2 as the eyes
        // relight.
        p.tilt = fl(3 - f) * 2.0f;
        p.bob = f == 2 ? -1.0f : 0.0f;
        p.eyesLit = f >= 2;
        drawStening(c, p);
    });
    s.add("Death", 6, 0.1f, [](Canvas& c, int f) {
        StonePose p;
        p.eyesLit = false;
        // Squash sinks the top by one pixel a frame while the fade factor falls to 0.15.
        p.squash = fl(f);
        drawStening(c, p);
        c.fade(1.0f - progress(f, 6) * 0.85f);
    });
    // The second death stays as a corpse: the golem falls to a heap.
    s.add("Death 2", 6, 0.1f, [](Canvas& c, int f) {
        // Frames 0 and 1 topple the golem (tilt 8, then 16). Frames 2 to 5 settle the heap to
        // spread about 0 and drop 1, the same heap as Corpse, with dust on frames 2 and 3.
        if (f < 2) {
            StonePose p;
            p.eyesLit = f == 0;
            p.tilt = fl(f + 1) * 8.0f;
            p.squash = fl(f) * 2.0f;
            drawStening(c, p);
            return;
        }
        drawRubble(c, 0.3f - fl(f - 2) * 0.1f, 0.4f + fl(f - 2) * 0.2f);
        if (f < 4) {
            puff(c, 16.0f, 20.0f, f - 2, 3, rgb(0xb0a890), 9u);
        }
    });
    s.add("Corpse", 1, 1.0f, [](Canvas& c, int) { drawRubble(c, 0.0f, 1.0f); });
    addHitParticles(s, stone, stoneDark, 31u);
    return s;
}

// --- svamping ---------------------------------------------------------------

constexpr Color capRed = rgb(0xd83c34);
constexpr Color stem = rgb(0xf2e4c8);

struct MushroomPose {
    float bob = 0;
    float squash = 0;
    float lean = 0;
    float capTilt = 0; // degrees of the cap's lean
    float rise = 1;    // 0: only the cap shows above the ground
    float stride = 0;
    bool closedEyes = false;
    bool mouthOpen = false;
};

void drawSvamping(Canvas& c, const MushroomPose& p) {
    Canvas figure(32, 32);
    // rise 0 sinks the whole figure 9 pixels, so mostly the cap shows above the ground.
    const float sink = (1.0f - p.rise) * 9.0f;
    const float cx = 16.0f + p.lean;
    const float cy = 19.0f + p.bob + sink + p.squash;
    // The feet follow sink and any lift from a negative bob, but not a positive bob or squash, so
    // a landing squashes the body while the feet stay planted.
    const float feetY = 21.0f + sink + std::min(0.0f, p.bob);
    figure.rect(static_cast<int>(12.5f - p.stride), static_cast<int>(feetY), 3, 3, darken(stem, 0.35f));
    figure.rect(static_cast<int>(17.5f + p.stride), static_cast<int>(feetY), 3, 3, darken(stem, 0.25f));
    figure.ellipse(cx, cy, 4.5f + p.squash * 0.5f, 5.0f - p.squash * 0.5f, stem);
    const float capY = cy - 6.0f;
    const float tilt = p.capTilt * 3.14159265f / 180.0f;
    // The cap shifts sideways by up to 2 pixels with sin(capTilt), and the spots follow the same
    // shift.
    figure.ellipse(cx + std::sin(tilt) * 2.0f, capY, 9.0f, 5.5f, capRed);
    figure.rect(static_cast<int>(cx - 8.0f), static_cast<int>(capY) + 3, 16, 2, rgb(0xe8c8b0));
    figure.shade(0.22f);
    for (const auto& [dx, dy, r] :
         {std::tuple{-4.0f, -1.5f, 1.6f}, {2.0f, -3.0f, 1.3f}, {5.0f, 0.0f, 1.2f}, {-0.5f, 0.5f, 1.0f}}) {
        figure.disc(cx + dx + std::sin(tilt) * 2.0f, capY + dy, r, white);
    }
    eyes(figure, cx + 1.0f, cy - 0.5f, 2.5f, white, ink, p.closedEyes);
    if (p.mouthOpen) {
        figure.rect(static_cast<int>(cx) + 1, static_cast<int>(cy) + 2, 3, 2, rgb(0x5a1e24));
    }
    // While rising, only rows 0 to 23 are copied, which cuts off everything below the ground line.
    // A dirt mound is then drawn over the cut.
    if (p.rise < 1.0f) {
        // The ground the mushroom pushes out of hides its lower part.
        Canvas clipped(32, 32);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 32; ++x) {
                clipped.pixel(x, y, figure.at(x, y));
            }
        }
        clipped.ellipse(16.0f, 24.0f, 8.0f, 1.5f, dirt);
        c.blit(clipped, 0, 0);
        return;
    }
    c.blit(figure, 0, 0);
}

SheetSpec svampingSheet() {
    SheetSpec s{"svamping", 32, 32, {}};
    s.add("Spawn", 6, 0.09f, [](Canvas& c, int f) {
        MushroomPose p;
        // rise goes 0 to 1 over six frames, and the eyes open on frames 4 and 5.
        p.rise = progress(f, 6);
        p.closedEyes = f < 4;
        drawSvamping(c, p);
    });
    s.add("Idle", 4, 0.18f, [](Canvas& c, int f) {
        MushroomPose p;
        p.bob = f == 1 || f == 2 ? 1.0f : 0.0f;
        p.capTilt = f == 2 ? 8.0f : 0.0f;
        p.closedEyes = f == 3;
        drawSvamping(c, p);
    });
    s.add("JumpAttack", 6, 0.09f, [](Canvas& c, int f) {
        static constexpr float bob[] = {2.0f, -4.0f, -6.0f, -4.0f, 1.0f, 0.0f};
        MushroomPose p;
        p.bob = bob[f];
        p.squash = f == 0 || f == 4 ? 1.5f : 0.0f;
        p.capTilt = f >= 1 && f <= 3 ? 20.0f : 0.0f;
        p.mouthOpen = f >= 1 && f <= 3;
        drawSvamping(c, p);
    });
    s.add("ShootAttack", 6, 0.09f, [](Canvas& c, int f) {
        MushroomPose p;
        p.squash = f == 2 ? 2.0f : (f == 1 ? 1.0f : 0.0f);
        // The cap rocks back 0, -10 and -20 degrees while squashing. It then snaps forward to 15
        // as spores puff out over frames 3 to 5, which are puff frames 0 to 2.
        p.capTilt = f >= 3 ? 15.0f : -10.0f * fl(f);
        p.mouthOpen = f >= 2 && f <= 4;
        drawSvamping(c, p);
        if (f >= 3) {
            puff(c, 22.0f, 9.0f, f - 3, 3, rgb(0xc8a0e0), 17u);
        }
    });
    s.add("Walk", 6, 0.1f, [](Canvas& c, int f) {
        MushroomPose p;
        p.bob = f % 3 == 1 ? 1.0f : 0.0f;
        p.stride = std::sin(cycle(f, 6)) * 1.5f;
        p.capTilt = std::sin(cycle(f, 6)) * 8.0f;
        drawSvamping(c, p);
    });
    s.add("Death", 6, 0.1f, [](Canvas& c, int f) {
        MushroomPose p;
        p.squash = fl(f) * 0.8f;
        p.capTilt = -fl(f) * 6.0f;
        p.closedEyes = true;
        drawSvamping(c, p);
        c.fade(1.0f - progress(f, 6) * 0.8f);
    });
    addHitParticles(s, capRed, stem, 41u);
    s.add("Projectile", 4, 0.07f, 16, 16, [](Canvas& c, int f) {
         // The spore pulses between radius 3.5 and 4.2 on alternate frames.
         const float r = 3.5f + fl(f % 2) * 0.7f;
         c.disc(8.0f, 8.0f, r + 1.5f, withAlpha(rgb(0xc8a0e0), 0.4f));
         c.disc(8.0f, 8.0f, r, rgb(0xa070c8));
         c.disc(7.0f, 7.0f, 1.2f, rgb(0xe8d0ff));
         c.spokes(8.0f, 8.0f, 4, r + 0.5f, r + 2.0f, fl(f) * 22.0f, withAlpha(rgb(0xe8d0ff), 0.8f));
     }).noOutline();
    s.add("Stunned", 4, 0.12f, [](Canvas& c, int f) {
        MushroomPose p;
        p.capTilt = f % 2 == 0 ? -15.0f : 15.0f;
        p.closedEyes = true;
        drawSvamping(c, p);
        stars(c, 16.0f, 6.0f, f);
    });
    return s;
}

// --- odaga --------------------------------------------------------------------

void drawOdaga(Canvas& c, float bob, float stride, bool blink) {
    // Only bob, stride and blink vary. The eyes face right and the tail trails left.
    const Color hide = rgb(0x7a4a9a);
    c.rect(static_cast<int>(12.0f - stride), 21, 3, 3, darken(hide, 0.3f));
    c.rect(static_cast<int>(18.0f + stride), 21, 3, 3, darken(hide, 0.2f));
    c.thickLine(11.0f, 18.0f + bob, 6.0f, 15.0f + bob, 1.4f, hide); // tail
    c.triangle(5.0f, 13.0f + bob, 7.5f, 14.0f + bob, 5.5f, 16.0f + bob, hide);
    c.ellipse(16.0f, 17.0f + bob, 5.0f, 5.0f, hide);
    c.disc(17.5f, 11.0f + bob, 4.0f, hide);
    c.triangle(14.0f, 8.5f + bob, 15.5f, 8.0f + bob, 13.0f, 4.0f + bob, rgb(0xe8d8b0));
    c.triangle(19.0f, 8.0f + bob, 20.5f, 8.5f + bob, 21.5f, 4.0f + bob, rgb(0xe8d8b0));
    c.shade();
    eyes(c, 18.0f, 10.5f + bob, 2.5f, rgb(0xfff080), ink, blink);
    c.rect(18, static_cast<int>(13.0f + bob), 3, 1, ink);
}

SheetSpec odagaSheet() {
    SheetSpec s{"odaga", 32, 32, {}};
    s.add("Walk", 6, 0.1f, [](Canvas& c, int f) {
        drawOdaga(c, f % 3 == 1 ? 1.0f : 0.0f, std::sin(cycle(f, 6)) * 1.5f, false);
    });
    s.add("Idle", 4, 0.2f, [](Canvas& c, int f) { drawOdaga(c, f == 1 ? 1.0f : 0.0f, 0.0f, f == 3); });
    return s;
}

} // namespace

std::vector<SheetSpec> groundMonsterSheets() {
    std::vector<SheetSpec> sheets;
    sheets.push_back(kletSheet());
    sheets.push_back(mossingSheet());
    sheets.push_back(steningSheet());
    sheets.push_back(svampingSheet());
    sheets.push_back(odagaSheet());
    return sheets;
}

} // namespace zvz::demo
