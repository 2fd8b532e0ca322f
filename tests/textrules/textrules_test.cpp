#include "textrules/linerules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

struct LineCase
{
    std::string text;
    std::vector<std::string> lines;
};

class LineRulesTest : public ::testing::TestWithParam<LineCase>
{};

TEST_P(LineRulesTest, SplitsAtEveryKindOfBreak)
{
    EXPECT_EQ(splitLines(GetParam().text), GetParam().lines);
}

// Joining what was split gives "\n" after every line, so a second pass changes nothing.
TEST_P(LineRulesTest, JoinsWithNewlineAfterEveryLine)
{
    std::string expected;
    for (const auto &line : GetParam().lines)
        expected += line + "\n";
    const std::string joined = joinLines(splitLines(GetParam().text));
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(joinLines(splitLines(joined)), joined);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineRulesTest,
    ::testing::Values(LineCase{"", {}}, LineCase{"a", {"a"}}, LineCase{"a\n", {"a"}},
                      LineCase{"a\r\nb\r\n", {"a", "b"}}, LineCase{"a\rb\r", {"a", "b"}},
                      LineCase{"a\n\rb", {"a", "", "b"}}, LineCase{"a\r\r\nb", {"a", "", "b"}},
                      LineCase{"\n", {""}}, LineCase{"\r\n\r\n", {"", ""}},
                      LineCase{"\n\n\n", {"", "", ""}}, LineCase{"x\r", {"x"}},
                      LineCase{"t\tab\x01;\xE0\xFF", {"t\tab\x01;\xE0\xFF"}},
                      LineCase{std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}}));

} // namespace
} // namespace velmora
