// The X server under the tests resets whenever its last client leaves and
// refuses connections meanwhile, so a game started just after another one
// ended could find no display. Every test program here keeps one connection
// open from its start to its end.
#include "support/x-window.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace zvz {
namespace {

class HeldDisplay : public testing::Environment {
  public:
    void SetUp() override { connection = std::make_unique<XWindowProbe>(); }
    void TearDown() override { connection.reset(); }

  private:
    std::unique_ptr<XWindowProbe> connection;
};

[[maybe_unused]] testing::Environment* const heldDisplay = testing::AddGlobalTestEnvironment(new HeldDisplay);

} // namespace
} // namespace zvz
