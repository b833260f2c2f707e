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
        {"gr\xc3\xb6n \xe2\x82\xac \xc2\xa0", "gr\xc3\xb6n \xe2\x82\xac \xc2\xa0"},
        {"csi\xc2\x9b"
         "2J nel\xc2\x85",
         R"(csi\xc2\x9b2J nel\xc2\x85)"},
    };
    for (const auto& [value, escaped] : cases) {
        EXPECT_EQ(escapedForLine(value), escaped) << escaped;
    }
}

// A path keeps its backslash separators and the bytes of a file its quotes
// too; control characters are escaped in every kind.
TEST(Log, PathsAndFileTextKeepWhatTheyNeedAsItStands) {
    const std::vector<std::tuple<LineValue, std::string_view, std::string_view>> cases{
        {LineValue::path, "C:\\game\\scenes/a\"b\n.json", R"(C:\game\scenes/a\"b\n.json)"},
        {LineValue::fileText, "{\"a\\\"\": 1,\r\0\x1b[2J}"sv, R"({"a\"": 1,\r\x00\x1b[2J})"},
    };
    for (const auto& [kind, value, escaped] : cases) {
        EXPECT_EQ(escapedForLine(value, kind), escaped) << escaped;
    }
}

} // namespace
} // namespace zvz
