/*
 * Tests how Macchina compiles program text: normaliseText and splitStatements turn the text into
 * statements, and CompilaProgramma builds instructions, states, symbols and tape from them. Each
 * compile case starts from a machine that compiled kEarlierProgram, had its tape rotated left
 * twice and its head moved to 17, so the case shows whether the tape is kept or refilled and that
 * the head returns to 0. A first statement beginning "I=" fills the tape from cell 0 and puts its
 * symbols first among the symbols. The last test checks that AzzeraEsecuzione clears the program
 * but keeps tape and head.
 */
#include "machine/programtext.h"
#include "machine_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// One text and the statements it must split into, empty ones included.
struct SplitCase
{
    std::string text;
    std::vector<std::string> statements;
};

// Which statements a text gives shows both the order of the line-break passes and that spaces
// go only after them.
const SplitCase kSplitCases[] = {
    {"", {""}},
    {"a;", {"a", ""}},
    {";;", {"", "", ""}},
    {"a b ;c", {"ab", "c"}},
    {"x\ry\nz", {"x", "y", "z"}},
    {"\n\r", {"", ""}},
    {"\n\r\n", {"", "", ""}},
    {"\r\n\r\n", {"", "", ""}},
    {"\n\n\r\r", {"", "", "", ""}},
    {"a\r \nb", {"a", "", "b"}},
};

// e.g. "\n\n\r\r" gives four statements, so LF CR is read as one break among LF, LF CR and CR;
// "a\r \nb" gives three, so the space goes only after the breaks were split, else CR LF would
// join.
TEST(Statements, NormaliseThenSplitKeepingEmptyOnes)
{
    for (const auto &c : kSplitCases) {
        const std::string normalised = normaliseText(c.text);
        const auto views = splitStatements(normalised);
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.statements)
            << "text " << ::testing::PrintToString(c.text);
    }
}

// Expected instructions, states and symbols in order, and the cells the tape must hold afterwards.
struct CompileCase
{
    std::string name;
    std::string text;
    std::vector<TIStruzione> istruzioni;
    std::vector<std::string> stati;
    std::vector<std::string> simboli;
    Cells cells;
};

// Each case compiles over an earlier program whose tape was rotated twice to the left, so p, q
// and r stand across the ring's end and the head is away from cell 0: a kept tape, a refilled
// one and the head's return all show.
const std::string kEarlierProgram = "I=p,q,r;(old,p,older,p,>)";
// After two left rotations of "p,q,r" on the 5000-cell ring the three symbols sit at 4998, 4999
// and 0.
const Cells kKept{{4998, "p"}, {4999, "q"}, {0, "r"}};

// One two-line program with a chosen break, so every break form must compile to the same result.
std::string lines(const std::string &lineBreak)
{
    return "I=1,0" + lineBreak + "(a,1,b,0,>)" + lineBreak + "(b,0,a,1,<)" + lineBreak;
}

CompileCase lineBreakCase(std::string name, std::string text)
{
    return {
        std::move(name), std::move(text), {{"a", "1", "b", "0", ">"}, {"b", "0", "a", "1", "<"}},
        {"a", "b"},      {"1", "0"},      {{0, "1"}, {1, "0"}}};
}

// 5000 pieces fill the ring; the two after them overwrite cells 0 and 1.
CompileCase wrapCase()
{
    std::string text = "I=";
    Cells cells;
    // Symbols stay x, y, z in first-seen order even though y and z overwrite the x of cells 0 and
    // 1.
    for (int i = 0; i < kTapeCells; ++i) {
        text += "x,";
        cells[i] = "x";
    }
    text += "y,z";
    cells[0] = "y";
    cells[1] = "z";
    return {"TapeLineWrapsAt5000", text, {}, {}, {"x", "y", "z"}, cells};
}

std::vector<CompileCase> compileCases()
{
    // Rows expecting kKept have no tape line and keep the earlier tape; a tape line replaces all
    // of it, e.g. "I=1,,0" leaves cell 1 blank and no old cell remains.
    std::vector<CompileCase> cases = {
        {"EmptyText", "", {}, {}, {}, kKept},
        {"TapeLineOnly",
         "I=1,0,0,1,1",
         {},
         {},
         {"1", "0"},
         {{0, "1"}, {1, "0"}, {2, "0"}, {3, "1"}, {4, "1"}}},
        {"SpacesVanishFromTapeLine",
         "I=A, A, A, B, A, B, B",
         {},
         {},
         {"A", "B"},
         {{0, "A"}, {1, "A"}, {2, "A"}, {3, "B"}, {4, "A"}, {5, "B"}, {6, "B"}}},
        {"SpaceBeforeTapeLineIsRemovedFirst", " I = x", {}, {}, {"x"}, {{0, "x"}}},
        {"EmptyFirstLineMeansNoTapeLine", "\nI=1,0", {}, {}, {}, kKept},
        {"LeadingSemicolonMeansNoTapeLine", ";I=1,0", {}, {}, {}, kKept},
        {"SmallIIsNoTapeLine", "i=1,0", {}, {}, {}, kKept},
        {"LeadingTabIsNoTapeLine", "\tI=1,0", {}, {}, {}, kKept},
        {"LaterTapeLineIsAnOrdinaryStatement",
         "(a,0,b,1,>)\nI=5,6",
         {{"a", "0", "b", "1", ">"}},
         {"a", "b"},
         {"0", "1"},
         kKept},
        {"TapeLineEndsAtLineBreak", "I=1,2\n3,4", {}, {}, {"1", "2"}, {{0, "1"}, {1, "2"}}},
        {"TapeSymbolsComeFirstInSimboli",
         "I=z,1;(b,0,a,1,>);(c,2,b,0,<);(a,*,d,*,-)",
         {{"b", "0", "a", "1", ">"}, {"c", "2", "b", "0", "<"}, {"a", "*", "d", "*", "-"}},
         {"b", "a", "c", "d"},
         {"z", "1", "0", "2"},
         {{0, "z"}, {1, "1"}}},
        {"OneTrailingCommaAddsNoCell", "I=1,0,", {}, {}, {"1", "0"}, {{0, "1"}, {1, "0"}}},
        {"TwoTrailingCommasAddABlank", "I=1,0,,", {}, {}, {"1", "0", ""}, {{0, "1"}, {1, "0"}}},
        {"DoubleCommaGivesABlank", "I=1,,0", {}, {}, {"1", "", "0"}, {{0, "1"}, {2, "0"}}},
        {"CommaAfterIGivesABlank", "I=,1", {}, {}, {"", "1"}, {{1, "1"}}},
        {"TapeLineAloneBlanksTheTape", "I=", {}, {}, {}, {}},
        {"TapePiecesTrimControlsButKeepHighBytes",
         "I=\t\t,\ta\x01,\x1f!\x7f\t,\xc3\xa9\t,\x80\x01",
         {},
         {},
         {"", "a", "!\x7f", "\xc3\xa9", "\x80"},
         {{1, "a"}, {2, "!\x7f"}, {3, "\xc3\xa9"}, {4, "\x80"}}},
        {"WildcardOnTapeIsNoSymbolBlankIs",
         "I=*,_,*",
         {},
         {},
         {"_"},
         {{0, "*"}, {1, "_"}, {2, "*"}}},
        wrapCase(),
        {"FieldsOfAnInstruction",
         "(PARI, 0, PARI, 0, >)",
         {{"PARI", "0", "PARI", "0", ">"}},
         {"PARI"},
         {"0"},
         kKept},
        {"TextAroundParenthesesIgnored",
         "go(a,0,b,1,<)done",
         {{"a", "0", "b", "1", "<"}},
         {"a", "b"},
         {"0", "1"},
         kKept},
        {"ParenthesesInsideFields",
         "(s(,r),n(,w)),>))x",
         {{"s(", "r)", "n(", "w))", ">"}},
         {"s(", "n("},
         {"r)", "w))"},
         kKept},
        {"FifthCommaAndOtherMovesGiveNoMove",
         "(a,0,b,1,>,<);(a,0,b,1,x);(a,0,b,1,);(a,0,b,1,>>);(a,0,b,1,\t<)",
         std::vector<TIStruzione>(5, {"a", "0", "b", "1", "-"}),
         {"a", "b"},
         {"0", "1"},
         kKept},
        {"MalformedStatementsIgnored",
         "(a,0,b,1);(a,0,b,1,>;(,0,b,1,>);a,0,b,1,>);(a,0,b,1),>;(c,0,d,1,>)",
         {{"c", "0", "d", "1", ">"}},
         {"c", "d"},
         {"0", "1"},
         kKept},
        {"TabsInsideFieldsStay",
         "(a,\t0,b\t,1\t,>)",
         {{"a", "\t0", "b\t", "1\t", ">"}},
         {"a", "b\t"},
         {"\t0", "1\t"},
         kKept},
        {"DuplicatesKept",
         "(a,0,b,1,>);(a,0,b,1,>)",
         std::vector<TIStruzione>(2, {"a", "0", "b", "1", ">"}),
         {"a", "b"},
         {"0", "1"},
         kKept},
        {"StartStateSkipsWildcards",
         "(*,0,*,1,>);(*,1,x,0,>);(b,1,c,0,<)",
         {{"*", "0", "*", "1", ">"}, {"*", "1", "x", "0", ">"}, {"b", "1", "c", "0", "<"}},
         {"x", "b", "c"},
         {"0", "1"},
         kKept},
        {"EmptyNextStateIsAState",
         "(a,0,,1,>)",
         {{"a", "0", "", "1", ">"}},
         {"a", ""},
         {"0", "1"},
         kKept},
        {"EmptySymbolFieldsAreSymbols",
         "(a,,b,,>)",
         {{"a", "", "b", "", ">"}},
         {"a", "b"},
         {""},
         kKept},
        {"OnlyWildcardsLeaveNoState", "(*,*,*,*,-)", {{"*", "*", "*", "*", "-"}}, {}, {}, kKept},
        lineBreakCase("LinesEndInCRLF", lines("\r\n")),
        lineBreakCase("LinesEndInLFCR", lines("\n\r")),
        lineBreakCase("LinesEndInCR", lines("\r")),
        lineBreakCase("LinesEndInLF", lines("\n")),
        lineBreakCase("LinesEndInAMix", "I=1,0\n\r(a,1,b,0,>)\r\n\n(b,0,a,1,<)\r"),
    };
    return cases;
}

// Lets gtest print only the case name when a row fails, instead of the raw bytes of the struct.
void PrintTo(const CompileCase &c, std::ostream *os)
{
    *os << c.name;
}

class CompileTest : public ::testing::TestWithParam<CompileCase>
{};

TEST_P(CompileTest, BuildsProgramStatesSymbolsAndTape)
{
    const CompileCase &c = GetParam();
    Macchina m;
    m.CompilaProgramma(kEarlierProgram);
    m.RuotaNastroSinistra();
    m.RuotaNastroSinistra();
    // The head is moved off cell 0 so the check that compiling returns it to 0 can fail.
    m.moveHead(17);

    // Compiling over the old machine, not a fresh one, is what shows whether the tape is kept.
    m.CompilaProgramma(c.text);

    EXPECT_EQ(m.Istruzioni(), c.istruzioni);
    EXPECT_EQ(m.Stati(), c.stati);
    EXPECT_EQ(m.Simboli(), c.simboli);
    EXPECT_TRUE(tapeHolds(m, c.cells));
    EXPECT_EQ(m.Testina(), 0);
    // The current state is index 0 of Stati, or none when no state was found, as in
    // OnlyWildcardsLeaveNoState.
    EXPECT_EQ(m.currentState(), c.stati.empty() ? std::nullopt : std::optional<std::size_t>(0));
}

// The window empties the machine on its own at start-up; what it empties must be all there is.
TEST(AzzeraEsecuzione, EmptiesTheProgramAndKeepsTapeAndHead)
{
    Macchina m;
    m.CompilaProgramma("I=1,0;(a,1,b,0,>)");
    // The head moves off cell 0 so the check that AzzeraEsecuzione leaves it in place means
    // something.
    m.moveHead(1);
    m.AzzeraEsecuzione();

    EXPECT_TRUE(m.Istruzioni().empty());
    EXPECT_TRUE(m.Stati().empty());
    EXPECT_TRUE(m.Simboli().empty());
    EXPECT_FALSE(m.currentState().has_value());
    EXPECT_EQ(m.Testina(), 1);
    // With the program gone, a step reports NoProgram instead of running.
    EXPECT_EQ(m.step(), StepOutcome::NoProgram);
    EXPECT_EQ(m.EvidenziaIstruzione(), std::nullopt);
    EXPECT_TRUE(tapeHolds(m, {{0, "1"}, {1, "0"}}));
}

// The name lambda labels each row with its case name, which gtest needs to contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Programs, CompileTest, ::testing::ValuesIn(compileCases()),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace velmora
