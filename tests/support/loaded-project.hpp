// A test project written to disk and loaded into a registry the way the
// start-up loads it: the Project with its index, the textures, the sounds,
// the interface font and the 41 animation sets. Needs the window and the
// audio device (window-environment.hpp).
#pragma once

#include "entity-world/registry.hpp"
#include "support/test-project.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace zvz::test {

// A Project record already registered (as the start-up's context records
// register one) is filled; otherwise one is registered. The assets' hooks
// are registered too, unless a test registered its own.
testing::AssertionResult loadProjectAssets(Registry& registry, const TestProject& project,
                                           const std::filesystem::path& root);

// Gives the font back while the window is open; the rest goes with the window.
void releaseProjectAssets(Registry& registry);

} // namespace zvz::test
