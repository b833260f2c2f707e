// contact-sheet <project-dir> <output.png> [sheet-name ...]
//
// One picture of every sprite sheet of a generated project, each at 4 times
// its size over a checkerboard (so transparency shows) with its file name
// above it, for a person to judge the art. With names, only those sheets.
// Needs no window: the labels are drawn from the font's glyph bitmaps.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <raylib.h>
#include <string>
#include <vector>

namespace {

// Each sheet is enlarged by nearest neighbour, so its pixels stay sharp.
constexpr int scale = 4;
constexpr int margin = 16;
// Room above each image for its file name.
constexpr int labelHeight = 28;
// A shelf wraps once the next image would pass 4096 pixels.
constexpr int shelfWidth = 4096;

// Holds the glyph bitmaps of a font loaded at 20 pixels without a window. If the file cannot be
// read, glyphs stays null and count stays 0, so draw finds no glyph and writes nothing. Copying is
// deleted, so the glyphs are unloaded exactly once.
struct Label {
    GlyphInfo* glyphs = nullptr;
    int count = 0;

    explicit Label(const std::filesystem::path& font) {
        int size = 0;
        unsigned char* data = LoadFileData(font.c_str(), &size);
        if (data != nullptr) {
            glyphs = LoadFontData(data, size, 20, nullptr, 0, FONT_DEFAULT, &count);
            UnloadFileData(data);
        }
    }
    ~Label() {
        if (glyphs != nullptr) {
            UnloadFontData(glyphs, count);
        }
    }
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    void draw(Image& target, const std::string& text, int x, int y) const {
        for (const char c : text) {
            // A linear search for each character; a character the font lacks is skipped and adds
            // no advance.
            const auto* glyph =
                std::find_if(glyphs, glyphs + count, [&](const GlyphInfo& g) { return g.value == c; });
            if (glyph == glyphs + count) {
                continue;
            }
            // FONT_DEFAULT glyphs hold one coverage byte per pixel, used as the alpha of a light
            // grey.
            const auto* coverage = static_cast<const unsigned char*>(glyph->image.data);
            for (int gy = 0; gy < glyph->image.height; ++gy) {
                for (int gx = 0; gx < glyph->image.width; ++gx) {
                    const unsigned char alpha = coverage[gy * glyph->image.width + gx];
                    if (alpha > 0) {
                        ImageDrawPixel(&target, x + glyph->offsetX + gx, y + glyph->offsetY + gy,
                                       Color{235, 235, 235, alpha});
                    }
                }
            }
            // Advances by advanceX, or by the bitmap's width when advanceX is zero.
            x += glyph->advanceX > 0 ? glyph->advanceX : glyph->image.width;
        }
    }
};

struct Placed {
    std::string name;
    Image image{};
    int x = 0;
    int y = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: contact-sheet <project-dir> <output.png> [sheet-name ...]\n");
        return 1;
    }
    SetTraceLogLevel(LOG_WARNING);
    const std::filesystem::path project = argv[1];
    // Any names after the two required arguments; an empty list takes every sheet.
    const std::vector<std::string> only(argv + 3, argv + argc);

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(project / "textures")) {
        const auto stem = entry.path().stem().string();
        // Matches on the stem, so the name "player" selects "player.png".
        if (entry.path().extension() == ".png" &&
            (only.empty() || std::ranges::find(only, stem) != only.end())) {
            files.push_back(entry.path());
        }
    }
    // Sorting gives an order that does not depend on the directory listing.
    std::ranges::sort(files);
    if (files.empty()) {
        std::fprintf(stderr, "contact-sheet: no sheets found in %s\n", (project / "textures").c_str());
        return 1;
    }

    // Shelves: left to right, a new shelf when the row is full.
    std::vector<Placed> placed;
    int x = margin;
    int y = margin;
    int shelfHeight = 0;
    int width = 0;
    for (const auto& file : files) {
        Image image = LoadImage(file.c_str());
        if (!IsImageValid(image)) {
            std::fprintf(stderr, "contact-sheet: cannot read %s\n", file.c_str());
            return 1;
        }
        ImageResizeNN(&image, image.width * scale, image.height * scale);
        // Requiring x > margin lets an image wider than a shelf sit alone on its own shelf instead
        // of wrapping forever.
        if (x > margin && x + image.width > shelfWidth) {
            x = margin;
            y += shelfHeight + margin;
            shelfHeight = 0;
        }
        // y is the image's top edge; the label goes in the labelHeight band above it.
        placed.push_back({file.filename().string(), image, x, y + labelHeight});
        // Each slot is at least 200 pixels wide, so the names of narrow sheets have room.
        x += std::max(image.width, 200) + margin;
        shelfHeight = std::max(shelfHeight, image.height + labelHeight);
        // Tracks the rightmost extent, trailing margin included, for the final width.
        width = std::max(width, x);
    }
    const int height = y + shelfHeight + margin;

    // 8-pixel squares in two greys, so transparent pixels show as a checkerboard.
    Image sheet = GenImageChecked(width, height, 8, 8, Color{52, 52, 60, 255}, Color{64, 64, 74, 255});
    const Label label(project / "fonts" / "ui-font.ttf");
    for (auto& item : placed) {
        label.draw(sheet, item.name, item.x, item.y - labelHeight + 2);
        ImageDraw(
            &sheet, item.image,
            Rectangle{0, 0, static_cast<float>(item.image.width), static_cast<float>(item.image.height)},
            Rectangle{static_cast<float>(item.x), static_cast<float>(item.y),
                      static_cast<float>(item.image.width), static_cast<float>(item.image.height)},
            WHITE);
        // Each image is unloaded once, right after it is drawn.
        UnloadImage(item.image);
    }
    const bool written = ExportImage(sheet, argv[2]);
    UnloadImage(sheet);
    if (!written) {
        std::fprintf(stderr, "contact-sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("contact sheet of %zu sheets written to %s\n", placed.size(), argv[2]);
    return 0;
}
