/*
 * Checks how parseStartOptions reads --project, --assets and --scene from an argument list, and
 * the exact lines it logs to standard error.
 */
#include "app/start-options.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// One parse case: the arguments and the value each option should end with, empty meaning unset;
// name becomes the test's name.
struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> project;
    std::optional<std::string> assets;
    std::optional<std::string> scene;
};

class StartOptionParsing : public testing::TestWithParam<OptionCase> {};

TEST_P(StartOptionParsing, FindsTheValues) {
    const OptionCase& c = GetParam();
    const StartOptions options = parseStartOptions(c.args);
    EXPECT_EQ(options.project, c.project);
    EXPECT_EQ(options.assets, c.assets);
    EXPECT_EQ(options.scene, c.scene);
}

// The word after an option is taken as its value even when it looks like an option, and index 0 is
// parsed like any other argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartOptionParsing,
    testing::Values(
        OptionCase{"none", {"game"}, {}, {}, {}},
        OptionCase{"all", {"game", "--project", "p", "--assets", "a", "--scene", "s"}, "p", "a", "s"},
        OptionCase{"laterReplacesEarlier", {"game", "--scene", "one", "--scene", "two"}, {}, {}, "two"},
        OptionCase{"valueTakenUnlooked", {"game", "--assets", "--project"}, {}, "--project", {}},
        OptionCase{"unknownIgnored", {"game", "--verbose", "--project", "p"}, "p", {}, {}},
        OptionCase{"optionNamesAreExact", {"game", "--Project", "p"}, {}, {}, {}},
        OptionCase{"trailingOptionWithoutValue", {"game", "--scene", "s", "--scene"}, {}, {}, "s"},
        OptionCase{"programPathIsExaminedToo", {"--project", "p"}, "p", {}, {}}),
    [](const testing::TestParamInfo<OptionCase>& param) { return std::string(param.param.name); });

// Index 2 is absent from the log because "p" was consumed as --project's value, and the trailing
// --assets only earns a warning.
TEST(StartOptions, LogsExaminedArgumentsButNotConsumedValues) {
    testing::internal::CaptureStderr();
    parseStartOptions(std::vector<std::string>{"game", "--project", "p", "extra", "--assets"});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "info: 0: game\n"
                   "info: 1: --project\n"
                   "info: 3: extra\n"
                   "info: 4: --assets\n"
                   "warning: Option --assets has no value and is ignored\n");
}

} // namespace
} // namespace zvz
