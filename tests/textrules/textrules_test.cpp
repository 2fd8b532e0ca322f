#include "textrules/filenames.h"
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

struct PathCase
{
    std::string path;
    std::string ext;
    std::string expected;
};

class ChangeFileExtTest : public ::testing::TestWithParam<PathCase>
{};

TEST_P(ChangeFileExtTest, ForcesTheExtension)
{
    EXPECT_EQ(ChangeFileExt(GetParam().path, GetParam().ext), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ChangeFileExtTest,
    ::testing::Values(PathCase{"/home/u/prog", ".vlm", "/home/u/prog.vlm"},
                      PathCase{"/home/u/prog.txt", ".vlm", "/home/u/prog.vlm"},
                      PathCase{"/home/u/prog.vlm", ".vlm", "/home/u/prog.vlm"},
                      PathCase{"a.b.c", ".vlm", "a.b.vlm"},
                      PathCase{"/home/old.d/prog", ".vlm", "/home/old.d/prog.vlm"},
                      PathCase{"C:\\old.d\\prog", ".vlm", "C:\\old.d\\prog.vlm"},
                      PathCase{"C:\\dir\\prog.txt", ".vlm", "C:\\dir\\prog.vlm"},
                      PathCase{".prog", ".vlm", ".prog.vlm"},
                      PathCase{"/home/u/.prog", ".vlm", "/home/u/.prog.vlm"},
                      PathCase{"dir\\.prog", ".vlm", "dir\\.prog.vlm"},
                      PathCase{"prog.", ".vlm", "prog.vlm"}, PathCase{"", ".vlm", ".vlm"},
                      PathCase{"somma.vlm", "", "somma"}, PathCase{"a.b.vlm", "", "a.b"},
                      PathCase{".x", "", ".x"}, PathCase{"", "", ""},
                      PathCase{"/tmp/out/diagramma.grf", ".png", "/tmp/out/diagramma.png"},
                      PathCase{"/tmp/out/diagramma.grf", ".svg", "/tmp/out/diagramma.svg"},
                      PathCase{"/tmp/out/diagramma", ".grf", "/tmp/out/diagramma.grf"}));

TEST(ExtractFileNameTest, TakesWhatFollowsTheLastSeparator)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/somma.vlm", "somma.vlm"},
        {"C:\\u\\a.b.vlm", "a.b.vlm"},
        {"d/e\\f.vlm", "f.vlm"},
        {"d\\e/f.vlm", "f.vlm"},
        {"prog.vlm", "prog.vlm"},
        {"/home/u/", ""},
        {"", ""},
    };
    for (const auto &[path, name] : cases)
        EXPECT_EQ(ExtractFileName(path), name) << path;
}

// The export's starting name: the file name without its folder and its last extension.
TEST(ExtractFileNameTest, GivesTheExportsStartingName)
{
    const std::pair<std::string, std::string> cases[] = {
        {"/home/u/somma.vlm", "somma"},
        {"/home/u/a.b.vlm", "a.b"},
        {"/home/u/.x", ".x"},
        {"", ""},
    };
    for (const auto &[path, start] : cases)
        EXPECT_EQ(ChangeFileExt(ExtractFileName(path), ""), start) << path;
}

} // namespace
} // namespace velmora
