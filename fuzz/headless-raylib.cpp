// raylib's texture and sound calls without a window or an audio device, for
// the fuzz programs, linked with --wrap of each (see CMakeLists.txt). Files
// are still read and decoded, so a project's images and sounds load as in
// the game; only the upload to the graphics card and the playing are left
// out. A texture keeps its size (the tile checks and the layer baking read
// it); read back, it is a plain white image of that size.
#include <raylib.h>

namespace {

unsigned int nextTextureId = 1;

Texture2D standInTexture(int width, int height, int format) {
    return Texture2D{.id = nextTextureId++, .width = width, .height = height, .mipmaps = 1, .format = format};
}

} // namespace

extern "C" {

Texture2D __wrap_LoadTextureFromImage(Image image) {
    if (image.data == nullptr || image.width <= 0 || image.height <= 0) {
        return Texture2D{};
    }
    return standInTexture(image.width, image.height, image.format);
}

Texture2D __wrap_LoadTexture(const char* fileName) {
    Image image = LoadImage(fileName);
    const Texture2D texture = __wrap_LoadTextureFromImage(image);
    UnloadImage(image);
    return texture;
}

Image __wrap_LoadImageFromTexture(Texture2D texture) {
    if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) {
        return Image{};
    }
    return GenImageColor(texture.width, texture.height, WHITE);
}

void __wrap_UnloadTexture(Texture2D) {}
void __wrap_SetTextureFilter(Texture2D, int) {}

Sound __wrap_LoadSound(const char* fileName) {
    Wave wave = LoadWave(fileName);
    Sound sound{};
    if (IsWaveValid(wave)) {
        sound.frameCount = wave.frameCount;
        sound.stream.sampleRate = wave.sampleRate;
        sound.stream.sampleSize = wave.sampleSize;
        sound.stream.channels = wave.channels;
    }
    UnloadWave(wave);
    return sound;
}

// raylib's own check also wants the device's buffer, which a stand-in lacks.
bool __wrap_IsSoundValid(Sound sound) {
    return sound.frameCount > 0 && sound.stream.sampleRate > 0 && sound.stream.sampleSize > 0 &&
           sound.stream.channels > 0;
}

void __wrap_UnloadSound(Sound) {}
void __wrap_PlaySound(Sound) {}
void __wrap_SetSoundPitch(Sound, float) {}

} // extern "C"
