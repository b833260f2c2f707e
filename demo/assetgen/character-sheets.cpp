// The four talking characters, each standing on the bottom row of a 32 x 32
// cell (their bodies are 32 pixels tall) and facing right: the elder with his
// beard and staff, the crafter in apron with hammer, the wizard in a starry
// robe and tall hat, and the quillkin, a hedgehog with a satchel.
#include "assetgen/assetgen.hpp"
#include "assetgen/effects.hpp"

#include <cmath>

namespace zvz::demo {
namespace {

constexpr Color ink = rgb(0x1c1830);
constexpr Color white = rgb(0xffffff);
constexpr Color wood = rgb(0x8a5a30);

struct Talk {
    float bob = 0;
    bool blink = false;
    bool mouthOpen = false;
    float gesture = 0; // 0 hand down, 1 hand raised while talking
};

// Frame i of an idle loop: a slow breath and one blink.
Talk idleBeat(int frame) {
    Talk t;
    t.bob = frame == 1 ? 1.0f : 0.0f;
    t.blink = frame == 3;
    return t;
}

Talk talkBeat(int frame) {
    Talk t;
    t.bob = frame % 2 == 0 ? 0.0f : 1.0f;
    t.mouthOpen = frame % 2 == 1;
    t.gesture = (frame == 1 || frame == 2) ? 1.0f : 0.4f;
    return t;
}

void mouth(Canvas& c, int x, int y, bool open, Color lips) {
    if (open) {
        c.rect(x, y, 2, 2, rgb(0x5a1e24));
    } else {
        c.rect(x, y, 2, 1, lips);
    }
}

void drawElder(Canvas& c, const Talk& t) {
    const float b = t.bob;
    const Color robe = rgb(0x8a5c3c);
    const Color beard = rgb(0xf2eee4);
    const Color skin = rgb(0xe8b490);
    // A crooked staff planted ahead of him.
    c.thickLine(25.0f, 9.0f, 25.5f, 31.0f, 1.8f, wood);
    c.ring(23.5f, 8.5f, 2.3f, 1.4f, wood);
    // A long robe, bent forward with age.
    c.triangle(8.5f, 31.5f, 22.0f, 31.5f, 15.5f, 12.0f + b, robe);
    c.ellipse(15.0f, 17.5f + b, 5.0f, 5.5f, robe);
    c.rect(10, 30, 5, 2, rgb(0x4a3020));
    c.rect(16, 30, 5, 2, rgb(0x4a3020));
    c.rect(10, static_cast<int>(23.0f + b), 11, 1, rgb(0xc8a050));
    // The near hand on the staff, lifted while he speaks.
    const float handY = 17.0f + b - t.gesture * 4.0f;
    c.thickLine(15.0f, 15.0f + b, 24.0f, handY, 2.6f, darken(robe, 0.12f));
    c.disc(24.5f, handY, 1.5f, skin);
    // Head bowed forward: bald crown, white fringe, beard down to the belt.
    c.disc(17.5f, 9.5f + b, 4.6f, skin);
    c.ellipse(13.5f, 10.0f + b, 1.8f, 2.8f, beard);
    c.shade();
    c.triangle(14.5f, 11.0f + b, 22.5f, 11.0f + b, 17.5f, 22.0f + b, beard);
    c.ellipse(18.5f, 13.5f + b, 4.0f, 3.0f, beard);
    c.rect(18, static_cast<int>(8.0f + b), 4, 1, rgb(0xd8d4c8)); // brows
    c.pixel(20, static_cast<int>(9.0f + b), t.blink ? skin : ink);
    c.pixel(22, static_cast<int>(10.0f + b), rgb(0xd08870)); // nose
    if (t.mouthOpen) {
        c.rect(19, static_cast<int>(13.0f + b), 3, 1, rgb(0x5a1e24));
    }
}

void drawCrafter(Canvas& c, const Talk& t, float hammerDegrees) {
    const float b = t.bob;
    const Color shirt = rgb(0xd8783a);
    const Color apron = rgb(0x7a5236);
    const Color skin = rgb(0xd9a07a);
    const Color hairColor = rgb(0x3c2a20);
    // Sturdy legs and boots.
    c.rect(11, 24, 4, 6, rgb(0x3f3a4a));
    c.rect(17, 24, 4, 6, rgb(0x3f3a4a));
    c.rect(10, 29, 5, 3, rgb(0x3a2418));
    c.rect(17, 29, 6, 3, rgb(0x3a2418));
    // Broad body, apron over the shirt.
    c.ellipse(16.0f, 19.0f + b, 7.0f, 6.5f, shirt);
    c.rect(11, static_cast<int>(17.0f + b), 10, 9, apron);
    c.rect(13, static_cast<int>(14.5f + b), 6, 3, apron);
    // Head with headband and moustache.
    c.disc(16.5f, 9.5f + b, 4.8f, skin);
    c.ellipse(15.5f, 6.0f + b, 5.0f, 2.6f, hairColor);
    c.shade();
    c.rect(11, static_cast<int>(6.5f + b), 11, 1, rgb(0xc83c3c));
    c.pixel(18, static_cast<int>(9.0f + b), t.blink ? skin : ink);
    c.rect(17, static_cast<int>(11.5f + b), 4, 1, hairColor);
    mouth(c, 18, static_cast<int>(12.5f + b), t.mouthOpen, darken(skin, 0.3f));
    // The near arm with the hammer.
    const float a = hammerDegrees * 3.14159265f / 180.0f;
    const float handX = 22.0f + std::cos(a) * 1.5f;
    const float handY = 20.0f + b - t.gesture * 5.0f + std::sin(a) * 1.5f;
    c.thickLine(19.0f, 16.0f + b, handX, handY, 3.0f, shirt);
    c.thickLine(handX, handY, handX + std::cos(a) * 7.0f, handY + std::sin(a) * 7.0f, 1.6f, wood);
    const float headX = handX + std::cos(a) * 7.0f;
    const float headY = handY + std::sin(a) * 7.0f;
    c.thickLine(headX - std::sin(a) * 2.5f, headY + std::cos(a) * 2.5f, headX + std::sin(a) * 2.5f,
                headY - std::cos(a) * 2.5f, 2.6f, rgb(0x8c949c));
    c.disc(handX, handY, 1.8f, skin);
}

void drawWizard(Canvas& c, const Talk& t, int sparkleFrame) {
    const float b = t.bob;
    const Color robe = rgb(0x2c3f9c);
    const Color trim = rgb(0xf0c850);
    const Color skin = rgb(0xeec3a0);
    const Color beard = rgb(0xb8bcc8);
    // Staff with a glowing orb in the far hand.
    c.thickLine(23.0f, 8.0f, 23.0f, 31.0f, 1.8f, rgb(0x6a4028));
    c.disc(23.0f, 6.5f, 2.4f, rgb(0x9ef0ff));
    // Robe to the ground, wide sleeves.
    c.triangle(7.5f, 31.5f, 24.5f, 31.5f, 16.0f, 10.0f + b, robe);
    c.ellipse(16.0f, 18.0f + b, 5.5f, 6.0f, robe);
    c.rect(8, 30, 17, 2, trim);
    // Face, long beard, and the tall hat with its brim.
    c.disc(16.5f, 11.0f + b, 4.0f, skin);
    c.shade();
    c.triangle(13.0f, 12.5f + b, 21.0f, 12.5f + b, 17.0f, 23.0f + b, beard);
    c.triangle(10.0f, 8.5f + b, 22.0f, 8.5f + b, 13.0f + t.bob, -2.0f + b, robe);
    c.rect(9, static_cast<int>(8.0f + b), 15, 2, darken(robe, 0.2f));
    c.pixel(15, static_cast<int>(4.0f + b), trim);
    c.pixel(17, static_cast<int>(6.0f + b), trim);
    c.pixel(18, static_cast<int>(11.0f + b), t.blink ? skin : ink);
    c.pixel(20, static_cast<int>(12.0f + b), darken(skin, 0.2f));
    if (t.mouthOpen) {
        c.rect(18, static_cast<int>(14.0f + b), 2, 1, rgb(0x5a1e24));
    }
    // Stars on the robe, twinkling in turn.
    c.pixel(12, static_cast<int>(24.0f + b), trim);
    c.pixel(19, static_cast<int>(27.0f), trim);
    c.pixel(14, static_cast<int>(20.0f + b), trim);
    const float handY = 19.0f + b - t.gesture * 5.0f;
    c.thickLine(17.0f, 15.0f + b, 22.0f, handY, 3.2f, darken(robe, 0.15f));
    c.disc(22.5f, handY, 1.6f, skin);
    sparkle(c, 23.0f + static_cast<float>(sparkleFrame % 2), 6.0f - static_cast<float>(sparkleFrame % 3),
            1.0f + static_cast<float>(sparkleFrame % 2), white);
}

void drawQuillkin(Canvas& c, const Talk& t) {
    const float b = t.bob;
    const Color quill = rgb(0x6e4a2e);
    const Color quillLight = rgb(0xa07850);
    const Color face = rgb(0xecd0a8);
    c.rect(11, 29, 4, 3, rgb(0x4a3020));
    c.rect(17, 29, 5, 3, rgb(0x4a3020));
    // A fan of quills over the back, from the crown down to the tail.
    for (int k = 0; k < 11; ++k) {
        const float a = (95.0f + 15.0f * static_cast<float>(k)) * 3.14159265f / 180.0f;
        const float length = 11.5f - static_cast<float>(k % 2) * 2.0f;
        const float cx = 14.0f;
        const float cy = 19.0f + b;
        c.triangle(cx - std::sin(a) * 2.0f, cy - std::cos(a) * 2.0f, cx + std::sin(a) * 2.0f,
                   cy + std::cos(a) * 2.0f, cx + std::cos(a) * length, cy - std::sin(a) * length,
                   k % 2 == 0 ? quill : quillLight);
    }
    c.ellipse(15.0f, 20.5f + b, 7.0f, 8.5f, quill);
    c.ellipse(18.5f, 23.0f + b, 4.0f, 5.0f, face);
    c.ellipse(19.5f, 15.0f + b, 4.5f, 4.0f, face);
    c.triangle(21.0f, 12.5f + b, 21.0f, 18.0f + b, 26.5f, 16.0f + b, face);
    c.thickLine(15.0f, 14.0f + b, 21.0f, 25.0f + b, 1.4f, rgb(0x3a6a8a));
    c.shade();
    c.disc(26.0f, 15.5f + b, 1.2f, ink); // nose
    if (t.blink) {
        c.rect(19, static_cast<int>(14.0f + b), 2, 1, ink);
    } else {
        c.rect(19, static_cast<int>(13.0f + b), 2, 2, ink);
        c.pixel(19, static_cast<int>(13.0f + b), white);
    }
    if (t.mouthOpen) {
        c.rect(22, static_cast<int>(17.0f + b), 3, 1, rgb(0x5a1e24));
    }
    // A small arm, waving while it talks.
    const float handY = 24.0f + b - t.gesture * 6.0f;
    c.thickLine(19.0f, 21.0f + b, 23.0f, handY, 2.0f, face);
    c.disc(23.5f, handY, 1.3f, face);
}

} // namespace

std::vector<SheetSpec> characterSheets() {
    std::vector<SheetSpec> sheets;

    SheetSpec elder{"elder", 32, 32, {}};
    elder.add("Idle", 4, 0.35f, [](Canvas& c, int f) { drawElder(c, idleBeat(f)); });
    elder.add("Talking", 4, 0.15f, [](Canvas& c, int f) { drawElder(c, talkBeat(f)); });
    sheets.push_back(std::move(elder));

    SheetSpec crafter{"crafter", 32, 32, {}};
    crafter.add("Idle", 4, 0.35f, [](Canvas& c, int f) { drawCrafter(c, idleBeat(f), 100.0f); });
    crafter.add("Working", 4, 0.12f, [](Canvas& c, int f) {
        static constexpr float swing[] = {230.0f, 280.0f, 20.0f, 60.0f};
        Talk t;
        t.gesture = f < 2 ? 0.8f : 0.0f;
        drawCrafter(c, t, swing[f]);
        if (f == 3) {
            sparkle(c, 29.0f, 27.0f, 2.0f, rgb(0xffe070));
        }
    });
    crafter.add("Talking", 4, 0.15f, [](Canvas& c, int f) { drawCrafter(c, talkBeat(f), 100.0f); });
    sheets.push_back(std::move(crafter));

    SheetSpec wizard{"wizard", 32, 32, {}};
    wizard.add("Idle", 4, 0.3f, [](Canvas& c, int f) { drawWizard(c, idleBeat(f), f); });
    wizard.add("Talking", 4, 0.15f, [](Canvas& c, int f) { drawWizard(c, talkBeat(f), f + 1); });
    sheets.push_back(std::move(wizard));

    SheetSpec quillkin{"quillkin", 32, 32, {}};
    quillkin.add("Idle", 4, 0.3f, [](Canvas& c, int f) { drawQuillkin(c, idleBeat(f)); });
    quillkin.add("Talking", 4, 0.15f, [](Canvas& c, int f) { drawQuillkin(c, talkBeat(f)); });
    sheets.push_back(std::move(quillkin));
    return sheets;
}

} // namespace zvz::demo
