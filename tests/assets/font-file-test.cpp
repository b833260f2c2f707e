/*
 * Tests fontTablesFit on the test font and on damaged copies. The whole font passes. Dropping its
 * last byte fails, because the last table then runs past the end, and an 11-byte prefix fails. A
 * table count of 0xffff, pseudo-random bytes, and one table whose offset points past the file all
 * fail.
 */
#include "assets/font-file.hpp"
#include "platform/files.hpp"
#include "support/font-bytes.hpp"
#include "support/test-project.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

TEST(FontFile, ARealFontPassesAndHostileHeadersDoNot) {
    const std::string font = *readWholeFile(testFontFile, maxFontFileBytes);
    EXPECT_TRUE(fontTablesFit(bytesOf(font)));
    EXPECT_FALSE(fontTablesFit(bytesOf(font.substr(0, font.size() - 1)))); // the last table runs past the end
    EXPECT_FALSE(fontTablesFit(bytesOf(font.substr(0, 11))));

    std::string manyTables = font.substr(0, 4) + std::string("\xff\xff", 2) + std::string(2000, '\0');
    EXPECT_FALSE(fontTablesFit(bytesOf(manyTables)));
    std::string random;
    for (int i = 0; i < 5000; ++i) {
        // The bytes follow a fixed formula and stay below 251, so every run checks the same input.
        random.push_back(static_cast<char>((i * 7919 + 13) % 251));
    }
    EXPECT_FALSE(fontTablesFit(bytesOf(random)));
    // One table whose offset points far past the file.
    std::string pointsAway(
        "\x00\x01\x00\x00\x00\x01\x00\x10\x00\x00\x00\x00"
        "abcd\0\0\0\0\xff\xff\xff\xf0\0\0\0\x10", 28);
    EXPECT_FALSE(fontTablesFit(bytesOf(pointsAway)));
}

} // namespace
} // namespace zvz
