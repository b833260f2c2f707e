/*
 * Checks how a ".env" text is parsed into key-value pairs, and how getEnv picks a value from a
 * parsed file and a given environment. A table of cases drives one parameterised test, which
 * compares the parsed values, in the order they iterate, with the expected pairs. Two further
 * tests fix the order of precedence: the file's exact key first, then an exact environment name,
 * then an environment name matched in any case.
 */
#include "platform/environment.hpp"

#include <gtest/gtest.h>

namespace zvz {
namespace {

// One parsing case: name becomes the test's suffix, text is fed to parseEnvFile, and expected
// lists the pairs in the order the parsed values iterate.
struct EnvFileCase {
    const char* name;
    const char* text;
    std::vector<std::pair<std::string, std::string>> expected;
};

class EnvFileParsing : public testing::TestWithParam<EnvFileCase> {};

TEST_P(EnvFileParsing, GivesTheExpectedValues) {
    const EnvFile envFile = parseEnvFile(GetParam().text);
    // Copying into a vector of pairs lets one comparison check both the contents and their order
    // against the table.
    std::vector<std::pair<std::string, std::string>> actual(envFile.values.begin(), envFile.values.end());
    EXPECT_EQ(actual, GetParam().expected);
}

// Traced cases: "KEY = x" keeps the blanks on both sides, giving key "KEY " and value " x".
// "A=\"abc" gives "ab", its last byte dropped like a closing quote. A later "A" replaces an
// earlier one. A line without "=" is dropped. The lambda names each instance after its case, so
// names must stay unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvFileParsing,
    testing::Values(EnvFileCase{"plain", "A=1\nB=two", {{"A", "1"}, {"B", "two"}}},
                    EnvFileCase{"trimmedLine", "  \tKEY=v \r\n", {{"KEY", "v"}}},
                    EnvFileCase{"blanksAroundEqualsStay", "KEY = x", {{"KEY ", " x"}}},
                    EnvFileCase{"commentsAndBlankLines", "# A=1\n\n \t \nB=2\n", {{"B", "2"}}},
                    EnvFileCase{"hashInsideValue", "A=x#y", {{"A", "x#y"}}},
                    EnvFileCase{"emptyValue", "A=", {{"A", ""}}},
                    EnvFileCase{"quoted", "A=\"abc\"", {{"A", "abc"}}},
                    EnvFileCase{"unclosedQuoteLosesLastByte", "A=\"abc", {{"A", "ab"}}},
                    EnvFileCase{"loneQuote", "A=\"", {{"A", ""}}},
                    EnvFileCase{"quotedKeepsEquals", "A=\"x=y\"", {{"A", "x=y"}}},
                    EnvFileCase{"innerQuotesStay", "A=a\"b\"c", {{"A", "a\"b\"c"}}},
                    EnvFileCase{"lastOccurrenceWins", "A=1\nA=2", {{"A", "2"}}},
                    EnvFileCase{"lineWithoutEqualsSkipped", "JUSTTEXT\nA=1", {{"A", "1"}}}),
    [](const testing::TestParamInfo<EnvFileCase>& param) { return std::string(param.param.name); });

TEST(GetEnv, EnvFileBeatsEnvironmentAndIsCaseSensitive) {
    const EnvFile envFile = parseEnvFile("QM_PROJECT_DIR=from-file\nqm_asset_dir=lower\nEMPTY=");
    // The environment is built from these pairs rather than read from the process, so the test
    // does not depend on the machine's variables.
    const Environment environment({{"QM_PROJECT_DIR", "from-env"},
                                   {"QM_ASSET_DIR", "from-env-assets"},
                                   {"EMPTY", "not-used"},
                                   {"qm_default_scene", "lower-env"}});

    EXPECT_EQ(getEnv(envFile, environment, "QM_PROJECT_DIR"), "from-file");
    // A lower-case ".env" key does not set the upper-case variable...
    EXPECT_EQ(getEnv(envFile, environment, "QM_ASSET_DIR"), "from-env-assets");
    // ...while the environment's names match in any case.
    EXPECT_EQ(getEnv(envFile, environment, "QM_DEFAULT_SCENE"), "lower-env");
    // An empty ".env" value is a value: the environment is not consulted.
    EXPECT_EQ(getEnv(envFile, environment, "EMPTY"), "");
    // A name found in neither source gives no value at all, not an empty string.
    EXPECT_EQ(getEnv(envFile, environment, "QM_OVERRIDE_SCENE"), std::nullopt);
}

TEST(GetEnv, ExactEnvironmentNameBeatsCaseInsensitiveMatch) {
    const Environment environment({{"qm_project_dir", "lower"}, {"QM_PROJECT_DIR", "exact"}});
    // {} passes an empty EnvFile, so only the environment's two spellings compete, and the exact
    // one wins even though the lower-case one is listed first.
    EXPECT_EQ(getEnv({}, environment, "QM_PROJECT_DIR"), "exact");
}

} // namespace
} // namespace zvz
