/*
 * Tests ChangeFileExt and ExtractFileName through std::string wrappers that convert to QString and
 * back. The parameterised table shows that a dot counts as the start of an extension only in the
 * last path component and not as its first character, that '/' and '\\' both end a folder, and
 * that an empty extension strips the old one. The last test chains both functions to get an
 * export's starting name.
 */
#include "files/pathnames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velmora {
namespace {

// Wraps ChangeFileExt so the cases can be written as std::string literals, including one path
// holding UTF-8 bytes.
std::string changeFileExt(const std::string &path, const std::string &ext)
{
    return ChangeFileExt(QString::fromStdString(path), QString::fromStdString(ext)).toStdString();
}

std::string extractFileName(const std::string &path)
{
    return ExtractFileName(QString::fromStdString(path)).toStdString();
}

struct PathCase
{
    std::string path;
    std::string ext;
    std::string expected;
};

// Empty fixture: each PathCase supplies the path, the extension and the expected result through
// GetParam().
class ChangeFileExtTest : public ::testing::TestWithParam<PathCase>
{};

TEST_P(ChangeFileExtTest, ForcesTheExtension)
{
    EXPECT_EQ(changeFileExt(GetParam().path, GetParam().ext), GetParam().expected);
}

// "a.b.c" shows that only the last extension is replaced, "prog." that a bare trailing dot is
// dropped before the new extension, and ".prog" that a leading dot is part of the name.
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
                      PathCase{"/home/u/parit\xC3\xA0.txt", ".vlm", "/home/u/parit\xC3\xA0.vlm"},
                      PathCase{"/tmp/out/diagramma.grf", ".png", "/tmp/out/diagramma.png"},
                      PathCase{"/tmp/out/diagramma.grf", ".svg", "/tmp/out/diagramma.svg"},
                      PathCase{"/tmp/out/diagramma", ".grf", "/tmp/out/diagramma.grf"}));

TEST(ExtractFileNameTest, TakesWhatFollowsTheLastSeparator)
{
    // Whichever of '/' and '\\' comes last ends the folder part; a path ending in a separator
    // gives an empty name.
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
        EXPECT_EQ(extractFileName(path), name) << path;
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
    // e.g. "/home/u/a.b.vlm" gives "a.b.vlm", then the empty extension removes ".vlm" to leave
    // "a.b".
    for (const auto &[path, start] : cases)
        EXPECT_EQ(changeFileExt(extractFileName(path), ""), start) << path;
}

} // namespace
} // namespace velmora
