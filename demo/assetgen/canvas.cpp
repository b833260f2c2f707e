/*
 * Implements a software pixel canvas over a raylib Image, plus the colour and noise helpers the
 * sheets use. The Canvas owns image_, frees it in its destructor, and hands it over on move,
 * leaving the source with an empty Image. Every shape primitive scans the bounding box of its
 * pixel centres and sends each hit through pixel(), which clips and alpha-blends. put() writes raw
 * values instead. The whole-image passes (rotate, shade, outline) read one buffer and write
 * another, so no write can change a neighbour those passes test later.
 */
#include "assetgen/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace zvz::demo {
namespace {

// Rounds to the nearest integer, with halves going away from zero, then clamps, so values out of
// range saturate instead of wrapping: 127.5 gives 128, 300 gives 255, and -2 gives 0.
unsigned char channel(float value) {
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

// Source-over compositing on non-premultiplied colours. An opaque `over`, or an empty `under`,
// returns `over` unchanged, alpha included. From the tests above it, out is never zero, because
// over.a is nonzero by then.
Color blend(Color under, Color over) {
    if (over.a == 255 || under.a == 0) {
        return over;
    }
    if (over.a == 0) {
        return under;
    }
    // Example: over.a 128 on under.a 128 gives a ≈ 0.502 and b ≈ 0.502 × 0.498 ≈ 0.25, so out ≈
    // 0.752 and the result alpha is channel(191.8) = 192. The colour sum is divided by out so the
    // weights add up to one.
    const float a = over.a / 255.0f;
    const float b = under.a / 255.0f * (1.0f - a);
    const float out = a + b;
    return Color{channel((over.r * a + under.r * b) / out), channel((over.g * a + under.g * b) / out),
                 channel((over.b * a + under.b * b) / out), channel(out * 255.0f)};
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

} // namespace

// Replaces alpha only; `alpha` is a fraction of 255, and values outside 0..1 clamp.
Color withAlpha(Color color, float alpha) {
    color.a = channel(alpha * 255.0f);
    return color;
}

// Per-channel linear interpolation, alpha included. t = 0 gives a and t = 1 gives b. Example: red
// 100 → 200 with t = 0.25 gives 125. A t outside 0..1 extrapolates and then saturates in
// channel().
Color mix(Color a, Color b, float t) {
    return Color{channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
                 channel(a.b + (b.b - a.b) * t), channel(a.a + (b.a - a.a) * t)};
}

// The target keeps the colour's own alpha, so only the RGB channels move towards white here, or
// towards black in darken.
Color lighten(Color color, float amount) {
    return mix(color, Color{255, 255, 255, color.a}, amount);
}

Color darken(Color color, float amount) {
    return mix(color, Color{0, 0, 0, color.a}, amount);
}

// Mixes the seed and both coordinates with multiplies and xor-shifts in uint32_t arithmetic, whose
// overflow wraps by definition. Negative coordinates convert by wrapping, so every int input gives
// a fixed, platform-independent result.
uint32_t hashNoise(int x, int y, uint32_t seed) {
    uint32_t h =
        seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float noiseUnit(int x, int y, uint32_t seed) {
    // The top 24 bits divided by 2^24 land in [0, 1). A 24-bit integer fits a float's mantissa
    // exactly, so 1.0 is never reached.
    return static_cast<float>(hashNoise(x, y, seed) >> 8) / 16777216.0f;
}

// GenImageColor allocates an RGBA8 image filled with transparent. pixels() reinterprets that
// buffer as Color, one 4-byte pixel per entry.
Canvas::Canvas(int width, int height) : image_(GenImageColor(width, height, transparent)) {}

Canvas::~Canvas() {
    // Data is null only for a moved-from or default Image, which owns nothing to unload.
    if (image_.data != nullptr) {
        UnloadImage(image_);
    }
}

// Swaps an empty Image into `other`, so its destructor skips UnloadImage and the buffer is freed
// exactly once.
Canvas::Canvas(Canvas&& other) noexcept : image_(std::exchange(other.image_, Image{})) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without this check, self-assignment would unload the image and then take back a dangling
    // pointer.
    if (this != &other) {
        if (image_.data != nullptr) {
            UnloadImage(image_);
        }
        image_ = std::exchange(other.image_, Image{});
    }
    return *this;
}

Color Canvas::at(int x, int y) const {
    // Reads outside the canvas see transparent. Because of this, shade and outline treat border
    // pixels as facing open space.
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return transparent;
    }
    return pixels()[y * width() + x];
}

bool Canvas::opaqueAt(int x, int y) const {
    return at(x, y).a >= 128;
}

// Out-of-range writes are dropped. Inside, pixels are row-major, at index y * width + x.
void Canvas::pixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return;
    }
    Color& target = pixels()[y * width() + x];
    target = blend(target, color);
}

void Canvas::put(int x, int y, Color color) {
    if (x >= 0 && y >= 0 && x < width() && y < height()) {
        pixels()[y * width() + x] = color;
    }
}

// Each pixel is clipped separately, so a rect partly off the canvas still draws its visible part.
// A w or h of zero or less draws nothing.
void Canvas::rect(int x, int y, int w, int h, Color color) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            pixel(i, j, color);
        }
    }
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Color color) {
    if (rx <= 0 || ry <= 0) {
        return;
    }
    // Floor and ceil widen the box to every pixel the ellipse touches. Only pixels whose centre (x
    // + 0.5, y + 0.5) satisfies the normalised equation are painted.
    const int x0 = static_cast<int>(std::floor(cx - rx));
    const int x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) {
                pixel(x, y, color);
            }
        }
    }
}

// Paints centres whose distance d lies in (r - thickness, r]. With r = 6 and thickness = 2, that
// is the band 4 < d ≤ 6. A thickness of r or more turns the ring into a filled disc.
void Canvas::ring(float cx, float cy, float r, float thickness, Color color) {
    const int x0 = static_cast<int>(std::floor(cx - r));
    const int x1 = static_cast<int>(std::ceil(cx + r));
    const int y0 = static_cast<int>(std::floor(cy - r));
    const int y1 = static_cast<int>(std::ceil(cy + r));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            if (d <= r && d > r - thickness) {
                pixel(x, y, color);
            }
        }
    }
}

// Integer Bresenham for all octants; both endpoints are drawn. Trace (0,0)→(3,1): dx = 3, dy = -1,
// error = 2, which plots (0,0), (1,0), (2,1), (3,1). Each step moves x, y or both.
void Canvas::line(int x0, int y0, int x1, int y1, Color color) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (true) {
        pixel(x0, y0, color);
        if (x0 == x1 && y0 == y1) {
            return;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Canvas::thickLine(float x0, float y0, float x1, float y1, float width, Color color) {
    // Every pixel whose centre lies within half the width of the segment:
    // a capsule, so joints between limbs stay round.
    const float half = width / 2.0f;
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - half));
    const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + half));
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - half));
    const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + half));
    const float vx = x1 - x0;
    const float vy = y1 - y0;
    const float lengthSquared = vx * vx + vy * vy;
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0;
            const float py = static_cast<float>(y) + 0.5f - y0;
            // Projects the pixel centre onto the segment and clamps to its ends. A zero-length
            // segment keeps t = 0 and draws a disc of radius half. Example: segment (0,0)–(10,0),
            // width 2. Pixel (5,0) has ey = 0.5 and is kept; pixel (5,1) has ey = 1.5 and 2.25 >
            // 1, so it is dropped.
            const float t =
                lengthSquared > 0 ? std::clamp((px * vx + py * vy) / lengthSquared, 0.0f, 1.0f) : 0.0f;
            const float ex = px - t * vx;
            const float ey = py - t * vy;
            if (ex * ex + ey * ey <= half * half) {
                pixel(x, y, color);
            }
        }
    }
}

void Canvas::triangle(float x0, float y0, float x1, float y1, float x2, float y2, Color color) {
    const int minX = static_cast<int>(std::floor(std::min({x0, x1, x2})));
    const int maxX = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
    const int minY = static_cast<int>(std::floor(std::min({y0, y1, y2})));
    const int maxY = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
    const auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float a = edge(x0, y0, x1, y1, px, py);
            const float b = edge(x1, y1, x2, y2, px, py);
            const float c = edge(x2, y2, x0, y0, px, py);
            // Accepting all-nonnegative or all-nonpositive edge values makes vertex order
            // irrelevant. Centres exactly on an edge (value 0) are filled.
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) {
                pixel(x, y, color);
            }
        }
    }
}

void Canvas::ray(float x, float y, float degrees, float length, float width, Color color) {
    const float angle = radians(degrees);
    thickLine(x, y, x + std::cos(angle) * length, y + std::sin(angle) * length, width, color);
}

// count spokes evenly spaced from turnDegrees; count 6 with turn 0 gives 0°, 60°, … 300°.
// Endpoints are rounded to whole pixels for the 1-pixel line. A count of zero or less draws
// nothing.
void Canvas::spokes(float cx, float cy, int count, float inner, float outer, float turnDegrees, Color color) {
    for (int k = 0; k < count; ++k) {
        const float angle = radians(turnDegrees + 360.0f * static_cast<float>(k) / static_cast<float>(count));
        const float dx = std::cos(angle);
        const float dy = std::sin(angle);
        line(static_cast<int>(std::lround(cx + dx * inner)), static_cast<int>(std::lround(cy + dy * inner)),
             static_cast<int>(std::lround(cx + dx * outer)), static_cast<int>(std::lround(cy + dy * outer)),
             color);
    }
}

void Canvas::blit(const Canvas& source, int dx, int dy) {
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const Color color = source.at(x, y);
            // Fully transparent source pixels are skipped; the rest blend in at the offset,
            // clipped by pixel().
            if (color.a > 0) {
                pixel(x + dx, y + dy, color);
            }
        }
    }
}

void Canvas::flipHorizontal() {
    ImageFlipHorizontal(&image_);
}

void Canvas::clear() {
    std::fill(pixels(), pixels() + width() * height(), transparent);
}

void Canvas::rotate(float degrees) {
    // Snapshot, because the loop overwrites pixels it may still need to sample.
    const std::vector<Color> source(pixels(), pixels() + width() * height());
    const float angle = radians(degrees);
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float cx = static_cast<float>(width()) / 2.0f;
    const float cy = static_cast<float>(height()) / 2.0f;
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            // Inverse mapping: each destination centre is turned back into the source and the
            // nearest pixel is taken, so no holes appear. On a 32×32 canvas at 90°, destination
            // (31,16) samples source (16,0), so the top-centre moves to the right edge, clockwise
            // on the y-down screen. Samples outside the canvas become transparent.
            const int sx = static_cast<int>(std::floor(cx + dx * cosine + dy * sine));
            const int sy = static_cast<int>(std::floor(cy - dx * sine + dy * cosine));
            const bool inside = sx >= 0 && sy >= 0 && sx < width() && sy < height();
            pixels()[y * width() + x] = inside ? source[static_cast<size_t>(sy * width() + sx)] : transparent;
        }
    }
}

void Canvas::tint(Color color, float amount) {
    for (int i = 0; i < width() * height(); ++i) {
        Color& target = pixels()[i];
        // Only pixels with some alpha change, and each keeps its own alpha.
        if (target.a > 0) {
            target = mix(target, Color{color.r, color.g, color.b, target.a}, amount);
        }
    }
}

void Canvas::fade(float alpha) {
    for (int i = 0; i < width() * height(); ++i) {
        // Multiplying by more than 1 saturates at 255.
        pixels()[i].a = channel(static_cast<float>(pixels()[i].a) * alpha);
    }
}

void Canvas::shade(float amount) {
    // Decisions are read from the untouched pixels() and written to result, so each pixel is
    // judged against the unshaded picture.
    std::vector<Color> result(pixels(), pixels() + width() * height());
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            if (!opaqueAt(x, y)) {
                continue;
            }
            Color& target = result[y * width() + x];
            // Open space above or to the left wins, so a one-pixel-thick line is always lightened.
            // Only pixels with alpha ≥ 128 are shaded.
            if (!opaqueAt(x, y - 1) || !opaqueAt(x - 1, y)) {
                target = lighten(target, amount);
            } else if (!opaqueAt(x, y + 1) || !opaqueAt(x + 1, y)) {
                target = darken(target, amount);
            }
        }
    }
    std::copy(result.begin(), result.end(), pixels());
}

void Canvas::outline() {
    std::vector<Color> result(pixels(), pixels() + width() * height());
    constexpr int offsets[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            // Only fully empty pixels can become rim. Half-transparent ones (alpha 1–127) are
            // skipped, and they are not opaque neighbours either.
            if (at(x, y).a > 0) {
                continue;
            }
            // Neighbours are checked below, above, right, then left; the first opaque one sets the
            // colour. Example: a neighbour red of 200 gives 200 + (20 − 200) × 0.78 = 59.6, so 60.
            // Rim pixels go to result, so the rim never thickens within one pass.
            for (const auto& offset : offsets) {
                if (opaqueAt(x + offset[0], y + offset[1])) {
                    const Color edge = at(x + offset[0], y + offset[1]);
                    result[y * width() + x] =
                        mix(Color{edge.r, edge.g, edge.b, 255}, Color{20, 14, 28, 255}, 0.78f);
                    break;
                }
            }
        }
    }
    std::copy(result.begin(), result.end(), pixels());
}

} // namespace zvz::demo
