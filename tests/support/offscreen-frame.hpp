// Drawing tests draw into a picture instead of the window: a render texture
// of the window's size, read back top row first, so pixels can be checked
// whether or not the window is shown.
#pragma once

#include <ostream>
#include <raylib.h>
#include <string>

namespace zvz::test {

// An image read back from the graphics card; unloaded when it goes.
class Picture {
  public:
    explicit Picture(Image read) : image(read) {}
    ~Picture() { UnloadImage(image); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // A window shows no alpha: what blending left in the alpha channel of the
    // texture is dropped, as the screen would.
    Color at(int x, int y) const {
        Color pixel = GetImageColor(image, x, y);
        pixel.a = 255;
        return pixel;
    }
    // Pixels of the rectangle that are not black.
    int countLit(int x, int y, int width, int height) const;
    // Whether two pictures agree on every pixel of the rectangle.
    bool sameIn(const Picture& other, int x, int y, int width, int height) const;
    // Writes the picture as a PNG for a person to look at; whether it could.
    bool save(const char* path) const { return ExportImage(image, path); }

  private:
    Image image;
};

class OffscreenFrame {
  public:
    OffscreenFrame(int width = 1920, int height = 1080) : target(LoadRenderTexture(width, height)) {}
    ~OffscreenFrame() { UnloadRenderTexture(target); }
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // Clears to black, runs `draw`, and reads the result back.
    template <class Draw> Picture draw(Draw&& drawing) {
        BeginTextureMode(target);
        ClearBackground(BLACK);
        drawing();
        EndTextureMode();
        Image image = LoadImageFromTexture(target.texture);
        // Render textures hold their rows bottom up.
        ImageFlipVertical(&image);
        return Picture(image);
    }

  private:
    RenderTexture2D target;
};

} // namespace zvz::test

// raylib's Color is a global C struct: its comparison and printing for test
// assertions must be found where the type lives.
inline bool operator==(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline void PrintTo(Color color, std::ostream* out) {
    *out << "Color{" << int(color.r) << ", " << int(color.g) << ", " << int(color.b) << ", " << int(color.a)
         << "}";
}
