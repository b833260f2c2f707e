#include "platform/log.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

using namespace std::string_view_literals;

TEST(Log, ValuesFromFilesStandInALineEscaped) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"gems", "gems"},
        {"", ""},
        {"two\nlines", R"(two\nlines)"},
        {"nul\0after"sv, R"(nul\x00after)"},
        {"tab\there\rback", R"(tab\there\rback)"},
        {"say \"hi\"", R"(say \"hi\")"},
        {"back\\slash", R"(back\\slash)"},
        {"\x1b[31mred\x7f", R"(\x1b[31mred\x7f)"},
        {"gr\xc3\xb6n", "gr\xc3\xb6n"},
    };
    for (const auto& [value, escaped] : cases) {
        EXPECT_EQ(escapedForLine(value), escaped) << escaped;
    }
}

} // namespace
} // namespace zvz
