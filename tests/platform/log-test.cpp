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
        // The C1 controls' ends, and the first character past them.
        {"\xc2\x80|\xc2\x9f|\xc2\xa0", R"(\xc2\x80|\xc2\x9f|)"
                                       "\xc2\xa0"},
        // Bytes that are not UTF-8: a lone C1 byte or continuation, overlong
        // forms, a lead byte cut short (at the end and before ASCII),
        // surrogates, past U+10FFFF and bytes no UTF-8 holds.
        {"csi\x9b"
         "2J",
         R"(csi\x9b2J)"},
        {"\xc0\xaf \xc1\xbf \xe0\x80\xaf \xf0\x80\x80\xaf",
         R"(\xc0\xaf \xc1\xbf \xe0\x80\xaf \xf0\x80\x80\xaf)"},
        {"cut\xc2", R"(cut\xc2)"},
        {"\xc2"
         "A \xe2\x82"
         "B \xf0\x9f\x98",
         R"(\xc2A \xe2\x82B \xf0\x9f\x98)"},
        // Every byte after the second must be a continuation byte too: an
        // ASCII byte or a lead byte in the third or the fourth place ends the
        // sequence there, and starts what follows.
        {"\xf0\x9f\x98"
         "A \xf0\x9f"
         "A\x80 \xe2\x82\xc3\xa9",
         R"(\xf0\x9f\x98A \xf0\x9fA\x80 \xe2\x82)"
         "\xc3\xa9"},
        {"\xf0\x9f\x98\xc3\xa9 \xf0\x9f\xc3\xa9 \xf0\x9f\x98\xf0\x9f\x98\x80",
         R"(\xf0\x9f\x98)"
         "\xc3\xa9 "
         R"(\xf0\x9f)"
         "\xc3\xa9 "
         R"(\xf0\x9f\x98)"
         "\xf0\x9f\x98\x80"},
        {"\xed\xa0\x80 \xed\xbf\xbf \xed\x9f\xbf", R"(\xed\xa0\x80 \xed\xbf\xbf )"
                                                   "\xed\x9f\xbf"},
        {"\xf4\x90\x80\x80 \xf4\x8f\xbf\xbf \xf5\x80 \xfe\xff", R"(\xf4\x90\x80\x80 )"
                                                                "\xf4\x8f\xbf\xbf"
                                                                R"( \xf5\x80 \xfe\xff)"},
        {"smile \xf0\x9f\x98\x80", "smile \xf0\x9f\x98\x80"},
        // The line and paragraph separators and the direction controls, and
        // the characters just beside each run of them.
        {"\xe2\x80\xa8|\xe2\x80\xa9|\xe2\x80\xaa|\xe2\x80\xae",
         R"(\xe2\x80\xa8|\xe2\x80\xa9|\xe2\x80\xaa|\xe2\x80\xae)"},
        {"\xe2\x81\xa6|\xe2\x81\xa9|\xe2\x80\x8e|\xe2\x80\x8f|\xd8\x9c",
         R"(\xe2\x81\xa6|\xe2\x81\xa9|\xe2\x80\x8e|\xe2\x80\x8f|\xd8\x9c)"},
        {"\xe2\x80\xa7|\xe2\x80\xaf|\xe2\x81\xa5|\xe2\x81\xaa|\xe2\x80\x8d|\xe2\x80\x90|\xd8\x9b|\xd8\x9d",
         "\xe2\x80\xa7|\xe2\x80\xaf|\xe2\x81\xa5|\xe2\x81\xaa|\xe2\x80\x8d|\xe2\x80\x90|\xd8\x9b|\xd8\x9d"},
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
        {LineValue::path, "levels/\x9b\xe2\x80\xae.json", R"(levels/\x9b\xe2\x80\xae.json)"},
        {LineValue::fileText, "\"\xc2\x9b\xc0\"", R"("\xc2\x9b\xc0")"},
    };
    for (const auto& [kind, value, escaped] : cases) {
        EXPECT_EQ(escapedForLine(value, kind), escaped) << escaped;
    }
}

} // namespace
} // namespace zvz
