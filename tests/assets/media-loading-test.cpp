// Loading textures, sounds and the interface font through raylib, in a hidden
// window with the (null) audio device open for the whole test program.
#include "assets/game-font.hpp"
#include "assets/media-registries.hpp"
#include "assets/project.hpp"
#include "platform/paths.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"
#include "support/test-project.hpp"
#include "support/window-environment.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <raylib.h>

namespace zvz {
namespace {

// The window and audio device are opened once for the whole test program. gtest owns the
// environment object, and the pointer exists only so that the registration runs during static
// initialisation.
[[maybe_unused]] testing::Environment* const windowAndAudio =
    testing::AddGlobalTestEnvironment(new test::WindowAndAudio(64, 64, "media loading"));

// Each test writes a project into its own temporary directory and loads it into the registry's
// Project context. The loaders under test then read from that context.
class MediaLoading : public testing::Test {
  protected:
    void load(const TestProject& project) {
        project.write(directory.root());
        // A fresh Project is set before loading, so the loaders see only this test's files.
        registry.setContext(Project{});
        const std::string root = directory.root().string();
        test::capturedOutput([&] {
            ASSERT_TRUE(loadProjectAndIndex(registry.context<Project>(), root, joinPath(root, "cache")));
        });
    }

    TemporaryDirectory directory;
    Registry registry;
};

TEST_F(MediaLoading, LoadsEveryTextureAndSoundInTheProjectsOrder) {
    ASSERT_TRUE(IsWindowReady() && IsAudioDeviceReady()) << "needs a display (Xvfb) and an audio device";
    TestProject project = minimalProject();
    // The sheet texture's file is replaced by a 32 x 48 PNG, so the texture's size shows it was
    // loaded from that file.
    project.files[std::string(minimalSheetTexture)] = pngImage(32, 48);
    load(project);
    // The volume is set to 1 first, so the check at the end shows that loading sounds set the
    // master volume to masterVolume.
    SetMasterVolume(1.0f);
    loadTextures(registry);
    loadSounds(registry);

    const TextureRegistry& textures = registry.context<TextureRegistry>();
    // The minimal project yields four textures. The sheet comes first, and every one of them must
    // be valid.
    ASSERT_EQ(textures.size(), 4u);
    auto texture = textures.begin();
    EXPECT_EQ(texture->first, *Uuid::parse(minimalSheetTextureId));
    EXPECT_EQ(texture->second.width, 32);
    EXPECT_EQ(texture->second.height, 48);
    for (; texture != textures.end(); ++texture) {
        EXPECT_TRUE(IsTextureValid(texture->second));
    }
    const Project& loaded = registry.context<Project>();
    // The registry is walked in step with loaded.sounds, so it must hold the sounds in the
    // project's order and with the same ids.
    ASSERT_EQ(registry.context<SoundRegistry>().size(), namedSounds().size());
    auto sound = registry.context<SoundRegistry>().begin();
    for (const auto& [id, path] : loaded.sounds) {
        EXPECT_EQ(sound->first, id) << path;
        EXPECT_TRUE(IsSoundValid(sound->second)) << path;
        ++sound;
    }
    EXPECT_EQ(GetMasterVolume(), masterVolume);
}

TEST_F(MediaLoading, SetsTheMasterVolumeAlsoWithoutSounds) {
    ASSERT_TRUE(IsAudioDeviceReady());
    TestProject project = minimalProject();
    // Every named sound's description is dropped from the index, so no sound is loaded, yet
    // loadSounds must still set the volume.
    for (const std::string_view name : namedSounds()) {
        project.removeFromIndex(minimalSoundFile(name) + ".sound.json");
    }
    load(project);
    SetMasterVolume(1.0f);
    loadSounds(registry);
    EXPECT_EQ(registry.context<SoundRegistry>().size(), 0u);
    EXPECT_EQ(GetMasterVolume(), masterVolume);
}

TEST_F(MediaLoading, LoadsOnlyTheInterfaceFontWithItsCharacters) {
    ASSERT_TRUE(IsWindowReady());
    TestProject project = minimalProject();
    // Another font description, whose file does not even exist, is never opened.
    project.index.emplace_back("00000000-0000-4000-8000-000000000777", "fonts/Other.ttf.font.json");
    project.files["fonts/Other.ttf.font.json"] =
        R"({"id": "00000000-0000-4000-8000-000000000777", "fontFilePath": "fonts/missing.ttf"})";
    load(project);
    loadFont(registry);

    // The font must be baked at gameFontSize with exactly 77 characters: 'A' at index 0, U+01EB at
    // index 58 and the double quote last.
    const Font& font = registry.context<GameFont>().font;
    EXPECT_EQ(font.baseSize, gameFontSize);
    ASSERT_EQ(font.glyphCount, 77);
    EXPECT_EQ(font.glyphs[0].value, 'A');
    EXPECT_EQ(font.glyphs[58].value, 0x01EB); // small o with ogonek
    EXPECT_EQ(font.glyphs[76].value, '"');
    EXPECT_EQ(GetGlyphIndex(font, ' '), GetGlyphIndex(font, '?')) << "no glyph of its own for the space";

    // Unloading must drop the GameFont context itself, not just free the font.
    unloadFont(registry);
    EXPECT_FALSE(registry.hasContext<GameFont>());
}

} // namespace
} // namespace zvz
