// The readers of a project's own files, each fed through the start-up's
// project loading as the game reads them from disk: "project.json",
// "cache/index.json", and the texture, sound, music and font descriptions
// the index names. The other files of the small project each target writes
// are fixed and valid, so a refusal is always the fuzzed file's.
#pragma once

#include <cstdint>
#include <span>

namespace zvz::fuzz {

void projectFile(std::span<const uint8_t> bytes);
void assetIndex(std::span<const uint8_t> bytes);
void textureDescription(std::span<const uint8_t> bytes);
void soundDescription(std::span<const uint8_t> bytes);
void musicDescription(std::span<const uint8_t> bytes);
void fontDescription(std::span<const uint8_t> bytes);

} // namespace zvz::fuzz
