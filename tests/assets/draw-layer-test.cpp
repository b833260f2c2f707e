/*
 * nextDrawOrder keeps a DrawOrderCounter in the registry context. A fresh registry starts at 1 and
 * each call adds one. Starting from 0xFFFFFFFE, the calls give the top value and then wrap to 0
 * and 1.
 */
#include "assets/draw-layer.hpp"
#include "entity-world/registry.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(DrawOrder, FirstOrderIsOneAndEachCreatorTakesTheNext) {
    Registry registry;
    EXPECT_EQ(nextDrawOrder(registry), 1u);
    EXPECT_EQ(nextDrawOrder(registry), 2u);
    EXPECT_EQ(nextDrawOrder(registry), 3u);
}

TEST(DrawOrder, WrapsAtTheTopOfItsRange) {
    Registry registry;
    registry.setContext(DrawOrderCounter{.last = 0xFFFFFFFEu});
    EXPECT_EQ(nextDrawOrder(registry), 0xFFFFFFFFu);
    EXPECT_EQ(nextDrawOrder(registry), 0u);
    EXPECT_EQ(nextDrawOrder(registry), 1u);
}

} // namespace
} // namespace zvz
