/*
 * Checks how a JSON parse error is reported: the window of input that jsonInputWindow picks around
 * the cursor, the two lines reportJsonError writes to standard error and the caret line it writes
 * to standard output, and the messages for a file that cannot be opened. A window reaches at most
 * 40 bytes before and after the cursor but stays inside the cursor's line. The caret is indented
 * by the 14 bytes of "error: Input: " plus the shown width before the cursor. The file tests read
 * through TemporaryDirectory and readJsonFile, and the reported offset and window are those of the
 * chunk that holds the error.
 */
#include "assets/json-error-report.hpp"
#include "assets/json-file.hpp"
#include "assets/json-object.hpp"
#include "support/captured-log.hpp"
#include "support/temporary-directory.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace zvz {
namespace {

// Builds the expected standard-output line: spaces, then a caret and a newline. Callers pass 14
// for the "error: Input: " prefix plus the window's width before the cursor.
std::string caret(size_t spaces) {
    return std::string(spaces, ' ') + "^\n";
}

TEST(JsonErrorReport, WindowReachesFortyBytesEachWayWithinTheCursorsLine) {
    std::string oneLine(300, 'a');
    // The layout is b at 0..78, a newline at 79, c at 80..109, a newline at 110 and d at 111..210.
    // Cursor 100 would reach 60..140 but is clipped to its line, 80..110. Cursor 110 sits on the
    // newline and still counts as part of the line before it.
    std::string lines = std::string(79, 'b') + "\n" + std::string(30, 'c') + "\n" + std::string(100, 'd');
    // With the cursor just past a trailing newline, the cursor's line is empty, so the window is
    // empty at the input's end.
    const std::string endsWithNewline = "{\"a\": 1\n";
    // oneLine at 290 shows the end clipped to the input's size: 250..330 becomes 250..300.
    const std::vector<std::tuple<std::string_view, size_t, JsonInputWindow>> cases{
        // input, cursor, window
        {oneLine, 0, {0, 40}},
        {oneLine, 100, {60, 140}},
        {oneLine, 290, {250, 300}},
        {lines, 100, {80, 110}},
        {lines, 110, {80, 110}},
        {lines, 111, {111, 151}},
        {lines, 5, {0, 45}},
        {endsWithNewline, endsWithNewline.size(), {endsWithNewline.size(), endsWithNewline.size()}},
        {"", 0, {0, 0}},
    };
    for (const auto& [input, cursor, window] : cases) {
        const JsonInputWindow found = jsonInputWindow(input, cursor);
        EXPECT_EQ(found.start, window.start) << cursor;
        EXPECT_EQ(found.end, window.end) << cursor;
    }
}

TEST(JsonErrorReport, WritesTheOffsetTheWindowAndACaretUnderTheCursor) {
    // The layout is x at 0..69, a newline at 70, y at 71..99, '!' at 100 and z at 101..169. Cursor
    // 100 gives the window 71..140, from the line's start to 40 bytes past the cursor, so 29 y's
    // stand before the caret.
    const std::string input = std::string(70, 'x') + "\n" + std::string(29, 'y') + "!" + std::string(69, 'z');
    const test::CapturedOutput report =
        test::capturedOutput([&] { reportJsonError(input, 100, Error::UnexpectedToken); });
    EXPECT_EQ(report.standardError, "error: Error parsing json at 100: error.UnexpectedToken\n"
                                    "error: Input: " +
                                        std::string(29, 'y') + "!" + std::string(39, 'z') + "\n");
    EXPECT_EQ(report.standardOutput, caret(14 + 29));

    const test::CapturedOutput atStart =
        test::capturedOutput([] { reportJsonError(std::string_view("[1, 2]"), 0, Error::SyntaxError); });
    EXPECT_EQ(atStart.standardError,
              "error: Error parsing json at 0: error.SyntaxError\nerror: Input: [1, 2]\n");
    EXPECT_EQ(atStart.standardOutput, caret(14));
}

// A character cut by the window's edge or by the cursor shows as the
// escapes of its bytes, never a raw byte of it; the caret stands under the
// escape of the cursor's byte, or under the cursor's byte of a character
// that stands whole.
TEST(JsonErrorReport, ACharacterCutByTheWindowOrTheCursorIsEscapedAndTheCaretCountsItsEscapes) {
    // One row of expectations. The window field is the text expected after "error: Input: ", with
    // cut bytes written as four-character escapes. The caret field counts the shown characters
    // before the cursor.
    struct Case {
        std::string_view what;
        std::string input;
        size_t cursor;
        std::string window; // as the "Input: " line shows it
        size_t caret;       // spaces after the 14 of the line's start
    };
    // In the first row, cursor 41 puts the window's start at byte 1, the pair's second byte, which
    // shows as a 4-character escape before 39 x's. In the second row the window 0..40 ends on byte
    // 39, the pair's first byte. In the fifth row, cursor 5 falls on the second byte of an intact
    // two-byte letter, which is shown raw, so the caret stands 5 bytes in.
    const std::vector<Case> cases{
        {"a C1 pair cut by the window's start", "\xc2\x9b" + std::string(39, 'x') + "!", 41,
         R"(\x9b)" + std::string(39, 'x') + "!", 4 + 39},
        {"a C1 pair cut by the window's end", "!" + std::string(38, 'x') + "\xc2\x9b]", 0,
         "!" + std::string(38, 'x') + R"(\xc2)", 0},
        {"a C1 pair cut by the cursor", "[\xc2\x9b]", 2, R"([\xc2\x9b])", 1 + 4},
        {"a direction override cut by the cursor", "[\xe2\x80\xae]", 3, R"([\xe2\x80\xae])", 1 + 8},
        {"a letter cut by the cursor", "[\"gr\xc3\xb6n\"]", 5, "[\"gr\xc3\xb6n\"]", 5},
        {"a letter cut by the window's start", "\xc3\xb6" + std::string(39, 'x') + "!", 41,
         R"(\xb6)" + std::string(39, 'x') + "!", 4 + 39},
    };
    for (const Case& c : cases) {
        const test::CapturedOutput report =
            test::capturedOutput([&] { reportJsonError(c.input, c.cursor, Error::UnexpectedToken); });
        EXPECT_EQ(report.standardError, fmt::format("error: Error parsing json at {}: error.UnexpectedToken\n"
                                                    "error: Input: {}\n",
                                                    c.cursor, c.window))
            << c.what;
        EXPECT_EQ(report.standardOutput, caret(14 + c.caret)) << c.what;
    }
}

TEST(JsonErrorReport, AnErrorInTheSecondChunkOfAFileIsShownWithinThatChunk) {
    // The value of "id" starts 4 bytes into the second chunk.
    const std::string padding(jsonChunkSize - 12, 'p');
    // The padding puts the newline at jsonChunkSize - 1, so the second chunk begins at "id". The
    // sum 9 + (jsonChunkSize - 12) + 3 + 6 puts 42 at jsonChunkSize + 6, as the assertion checks.
    const std::string text = "{\"pad\": \"" + padding + "\",\n\"id\": 42}";
    ASSERT_EQ(text.find("42"), jsonChunkSize + 6);
    TemporaryDirectory directory;
    directory.write("long.json", text);

    Uuid id;
    Result<void> read;
    const test::CapturedOutput report = test::capturedOutput([&] {
        // The id field takes a UUID string, so the number 42 fails with UnexpectedToken. The
        // report gives offset 6, counted from the second chunk's start, and shows the line from
        // there.
        read = readJsonFile(directory.path("long.json"), [&](JsonReader& reader) {
            return readJsonObject(reader, {jsonField("id", id)});
        });
    });
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), Error::UnexpectedToken);
    EXPECT_EQ(report.standardError,
              "error: Error parsing json at 6: error.UnexpectedToken\nerror: Input: \"id\": 42}\n");
    EXPECT_EQ(report.standardOutput, caret(14 + 6));
}

TEST(JsonErrorReport, AMissingFieldIsShownJustBehindTheObject) {
    TemporaryDirectory directory;
    // The object's closing brace is byte 45 and the newline is byte 46.
    directory.write("a.sound.json", "{\"id\": \"00112233-4455-6677-8899-aabbccddeeff\"}\n");
    std::string path;
    Uuid id;
    Result<void> read;
    const test::CapturedOutput report = test::capturedOutput([&] {
        read = readJsonFile(directory.path("a.sound.json"), [&](JsonReader& reader) {
            // soundFilePath is absent, so the error comes once the object ends. The cursor 46 is
            // just behind the brace. The window starts at 46 - 40 = 6, the space after the colon,
            // and the caret stands 40 bytes in.
            return readJsonObject(reader, {jsonField("id", id), jsonField("soundFilePath", path)});
        });
    });
    EXPECT_EQ(read, std::unexpected(Error::MissingField));
    EXPECT_EQ(report.standardError, "error: Error parsing json at 46: error.MissingField\n"
                                    "error: Input:  \"00112233-4455-6677-8899-aabbccddeeff\"}\n");
    EXPECT_EQ(report.standardOutput, caret(14 + 40));
}

TEST(JsonErrorReport, FileAndIndexLines) {
    TemporaryDirectory directory;
    Result<void> read;
    const test::CapturedOutput missing = test::capturedOutput([&] {
        // The path is joined with a backslash, but the logged path shows a forward slash. A
        // missing file writes only the one error line and nothing to standard output.
        read = readJsonFile(directory.path("cache") + "\\index.json",
                            [](JsonReader& reader) { return reader.skipValue(); });
    });
    EXPECT_EQ(read, std::unexpected(Error::FileNotFound));
    EXPECT_EQ(missing.standardError, "error: Could not load json file \"" + directory.path("cache") +
                                         "/index.json\": error.FileNotFound\n");
    EXPECT_EQ(missing.standardOutput, "");

    const test::CapturedOutput directoryRead = test::capturedOutput([&] {
        // Opening the temporary directory itself as a file fails with IsDir.
        read = readJsonFile(directory.root().string(), [](JsonReader& reader) { return reader.skipValue(); });
    });
    EXPECT_EQ(read, std::unexpected(Error::IsDir));

    EXPECT_EQ(test::capturedOutput([] { logInvalidJson(); }).standardError, "error: Invalid json\n");
}

} // namespace
} // namespace zvz
