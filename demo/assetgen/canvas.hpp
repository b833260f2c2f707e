// A drawing surface over a raylib CPU image: the few pixel-art primitives the
// sprite sheets are drawn with, and the two finishing passes (volume shading
// and the dark outline) that make small shapes readable at a distance.
#pragma once

#include <cstdint>
#include <raylib.h>

namespace zvz::demo {

constexpr Color transparent{0, 0, 0, 0};

// 0xRRGGBB, opaque.
constexpr Color rgb(uint32_t hex) {
    return Color{static_cast<unsigned char>(hex >> 16), static_cast<unsigned char>(hex >> 8),
                 static_cast<unsigned char>(hex), 255};
}
Color withAlpha(Color color, float alpha);
Color mix(Color a, Color b, float t);
Color lighten(Color color, float amount);
Color darken(Color color, float amount);

// Integer noise for textures and scattered particles: the same inputs give
// the same value on every build, so the generated files never change by chance.
uint32_t hashNoise(int x, int y, uint32_t seed);
float noiseUnit(int x, int y, uint32_t seed); // in [0, 1)

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }

    Color at(int x, int y) const;
    bool opaqueAt(int x, int y) const; // alpha of at least one half; outside is never opaque

    // Every primitive clips to the canvas. Colours with alpha blend over what
    // is there; fully opaque colours replace it.
    void pixel(int x, int y, Color color);
    void put(int x, int y, Color color); // replaces, also with transparent
    void rect(int x, int y, int w, int h, Color color);
    void ellipse(float cx, float cy, float rx, float ry, Color color); // filled, pixel centres inside
    void disc(float cx, float cy, float r, Color color) { ellipse(cx, cy, r, r, color); }
    void ring(float cx, float cy, float r, float thickness, Color color);
    void line(int x0, int y0, int x1, int y1, Color color);
    void thickLine(float x0, float y0, float x1, float y1, float width, Color color);
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, Color color);
    // A straight line of `length` from (x, y) at `degrees` (0 = right, 90 = down).
    void ray(float x, float y, float degrees, float length, float width, Color color);
    // Lit pixels at `degrees` around a centre: the spokes of sparkles and bursts.
    void spokes(float cx, float cy, int count, float inner, float outer, float turnDegrees, Color color);
    void blit(const Canvas& source, int dx, int dy);
    void flipHorizontal();
    void clear();
    // Turns the picture about the canvas centre, nearest pixel: spins of
    // rocks, wheels and somersaults without redrawing them.
    void rotate(float degrees);
    // Moves every opaque pixel's colour towards `color` (flashes, burns, stone).
    void tint(Color color, float amount);
    // Multiplies every alpha: fading out.
    void fade(float alpha);

    // Light from the top left: opaque pixels with open space above or to the
    // left grow lighter, those with open space below or to the right darker.
    void shade(float amount = 0.22f);
    // A one-pixel rim around every opaque shape, its colour a deep shade of
    // the pixel it borders: reads as a silhouette without going flat black.
    void outline();

  private:
    Color* pixels() const { return static_cast<Color*>(image_.data); }
    Image image_{};
};

} // namespace zvz::demo
