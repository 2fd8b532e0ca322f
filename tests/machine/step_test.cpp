/*
 * Compiles small programs on a Macchina, puts the head, steps, and after each step checks the
 * outcome, the current state's name, the head, the marked instruction and the running flag, then
 * the tape. The parameterized cases cover how a step picks its instruction: blanks read as "_",
 * "*" in the state or symbol, the earlier match winning, wrapping between cells 0 and 4999, halts,
 * and tabs that the step trims but the selection does not. Two more tests check that a compile
 * without a tape line keeps what a run wrote, and that a missing current state throws MachineError
 * and changes nothing.
 */
#include "machine_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

// What one step must leave behind.
struct StepResult
{
    StepOutcome outcome;
    std::string state;
    int head;
    std::optional<std::size_t> marked; // EvidenziaIstruzione afterwards
};

struct StepCase
{
    std::string name;
    std::string program;
    int head; // where the head is put before the first step
    std::optional<std::size_t> markedBefore;
    std::vector<StepResult> steps;
    Cells cells; // after the last step
};

constexpr auto kApplied = StepOutcome::Applied;
constexpr auto kHalted = StepOutcome::Halted;

// Lines here end in a bare carriage return. ParityFirstStep still expects instruction 1 marked, so
// the compile must split on it too.
const std::string kParity = "I=1,0,0,1,1\r(PARI,0,PARI,0,>)\r(PARI,1,DISPARI,1,>)\r"
                            "(DISPARI,0,DISPARI,0,>)\r(DISPARI,1,PARI,1,>)\r";

// The marks count instructions from 0, and a mark equal to the number of instructions is the empty
// last row. In ParityFirstStep, the head on "1" in PARI marks (PARI,1,…), index 1. The step moves
// to DISPARI and cell 1, which reads "0", so the mark becomes 2. EmptySymbolReadMatchesNoCell has
// one instruction and no match, so it marks 1.
const StepCase kStepCases[] = {
    {"ParityFirstStep",
     kParity,
     0,
     1,
     {{kApplied, "DISPARI", 1, 2}},
     {{0, "1"}, {1, "0"}, {2, "0"}, {3, "1"}, {4, "1"}}},
    {"BlankReadsAsUnderscore",
     "(a,_,b,x,>);(b,_,b,y,-)",
     0,
     0,
     {{kApplied, "b", 1, 1}},
     {{0, "x"}}},
    {"TapeUnderscoreReadsAsBlankAndWritingUnderscoreEmptiesIt",
     "I=_;(a,_,b,_,>)",
     0,
     0,
     {{kApplied, "b", 1, 1}},
     {}},
    {"WritingEmptyTextLeavesBlank", "I=1;(a,1,b,,-)", 0, 0, {{kApplied, "b", 0, 1}}, {}},
    {"WrittenWildcardIsText", "I=1;(a,1,b,*,-)", 0, 0, {{kApplied, "b", 0, 1}}, {{0, "*"}}},
    {"EarlierSymbolWildcardShadows",
     "I=1;(a,*,b,w,>);(a,1,c,v,<)",
     0,
     0,
     {{kApplied, "b", 1, 2}},
     {{0, "w"}}},
    {"EarlierStateWildcardShadows",
     "I=1;(a,0,a,0,-);(*,1,b,w,>);(a,1,c,v,<)",
     0,
     1,
     {{kApplied, "b", 1, 3}},
     {{0, "w"}}},
    {"FirstOfDuplicatesWins",
     "I=1;(a,1,b,x,>);(a,1,c,y,<)",
     0,
     0,
     {{kApplied, "b", 1, 2}},
     {{0, "x"}}},
    // The state kept is not the first one, which "*" must not mean.
    {"WildcardNextStateKeepsState",
     "I=0,1,1;(a,0,b,0,>);(b,1,*,x,>)",
     0,
     0,
     {{kApplied, "b", 1, 1}, {kApplied, "b", 2, 1}, {kApplied, "b", 3, 2}},
     {{0, "0"}, {1, "x"}, {2, "x"}}},
    {"RightMoveWrapsToCell0", "(a,_,a,x,>)", 4999, 0, {{kApplied, "a", 0, 0}}, {{4999, "x"}}},
    {"LeftMoveWrapsToCell4999", "(a,_,a,x,<)", 0, 0, {{kApplied, "a", 4999, 0}}, {{0, "x"}}},
    {"HaltChangesNothingButTheFlag",
     "I=1;(a,1,b,1,>);(b,0,c,x,>)",
     0,
     0,
     {{kApplied, "b", 1, 2}, {kHalted, "b", 1, 2}, {kHalted, "b", 1, 2}},
     {{0, "1"}}},
    {"NoInstructionsDoNothing",
     "I=1;(a,1,b)",
     0,
     std::nullopt,
     {{StepOutcome::NoProgram, "<none>", 0, std::nullopt}},
     {{0, "1"}}},
    {"EmptySymbolReadMatchesNoCell", "(a,,b,x,>)", 0, 1, {{kHalted, "a", 0, 1}}, {}},
    {"TabInSymbolReadDoesNotMatchPlainDigit",
     "I=0;(a,\t0,b,x,>)",
     0,
     1,
     {{kHalted, "a", 0, 1}},
     {{0, "0"}}},
    {"StepTrimsTrailingTabSelectionDoesNot",
     "(a,_,b,x\t,-);(b,x,c,1,-);(b,x\t,d,2,-)",
     0,
     0,
     {{kApplied, "b", 0, 2}, {kApplied, "c", 0, 3}},
     {{0, "1"}}},
    {"CellOfOnlyATabIsBlankToTheStepOnly",
     "(a,_,b,\t,-);(b,_,c,1,-);(b,\t,d,2,-)",
     0,
     0,
     {{kApplied, "b", 0, 2}, {kApplied, "c", 0, 3}},
     {{0, "1"}}},
    {"EmptyStateMatchesOnlyStateWildcards",
     "(a,_,,x,>);(*,_,b,y,-)",
     0,
     0,
     {{kApplied, "", 1, 1}, {kApplied, "b", 1, 2}},
     {{0, "x"}, {1, "y"}}},
    {"UnnamedTapeTextMatchesOnlySymbolWildcard",
     "I=zz;(a,z,b,1,-);(a,*,c,2,-)",
     0,
     1,
     {{kApplied, "c", 0, 2}},
     {{0, "2"}}},
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

class StepTest : public ::testing::TestWithParam<StepCase>
{};

TEST_P(StepTest, AppliesTheFirstMatchingInstruction)
{
    const StepCase &c = GetParam();
    Macchina m;
    m.CompilaProgramma(c.program);
    // The head is placed before the first step, so the marked-before check already reads the cell
    // under it.
    m.setHead(c.head);
    // The flag is raised by hand, so the running check shows which outcomes clear it.
    m.setInEsecuzione(true);
    EXPECT_EQ(m.EvidenziaIstruzione(), c.markedBefore);

    bool running = true;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const StepResult &want = c.steps[i];
        EXPECT_EQ(m.step(), want.outcome);
        // Only a halt clears the flag, and it stays cleared. NoInstructionsDoNothing expects the
        // flag still set after NoProgram.
        running = running && want.outcome != StepOutcome::Halted;
        EXPECT_EQ(currentStateName(m), want.state);
        EXPECT_EQ(m.Testina(), want.head);
        EXPECT_EQ(m.EvidenziaIstruzione(), want.marked);
        EXPECT_EQ(m.InEsecuzione(), running);
    }
    EXPECT_TRUE(tapeHolds(m, c.cells));
}

INSTANTIATE_TEST_SUITE_P(Programs, StepTest, ::testing::ValuesIn(kStepCases),
                         [](const auto &info) { return info.param.name; });

// Cells that a run wrote keep their text across a compile without tape line, and the new program
// reads them: trimmed in the step, as they are in the selection.
TEST(Step, RecompiledProgramReadsWhatTheRunWrote)
{
    Macchina m;
    m.CompilaProgramma("(a,_,a,w\t,>)");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m.step(), StepOutcome::Applied);

    // Without an "I=" line the cells written by the run stay, and the head returns to 0.
    m.CompilaProgramma("(b,w,c,k,-)");
    EXPECT_EQ(m.Testina(), 0);
    EXPECT_TRUE(tapeHolds(m, {{0, "w\t"}, {1, "w\t"}, {2, "w\t"}}));
    // The selection compares "w\t" as written, so no instruction matches and the empty row is
    // marked. The step trims the tab, though, and applies (b,w,…).
    EXPECT_EQ(m.EvidenziaIstruzione(), 1u);
    EXPECT_EQ(m.step(), StepOutcome::Applied);
    EXPECT_EQ(currentStateName(m), "c");
    EXPECT_TRUE(tapeHolds(m, {{0, "k"}, {1, "w\t"}, {2, "w\t"}}));
}

// Without a current state neither operation can run; the failure must leave everything as it was.
TEST(Step, NoCurrentStateFailsAndChangesNothing)
{
    struct Setup
    {
        const char *program;
        bool clearSelection;
    };
    // The first program names only the wildcard state, so nothing can be selected. The second has
    // a state but clears the selection.
    const Setup setups[] = {{"I=1;(*,1,*,x,>)", false}, {"I=1;(a,1,b,x,>)", true}};
    for (const auto &setup : setups) {
        SCOPED_TRACE(setup.program);
        Macchina m;
        m.CompilaProgramma(setup.program);
        if (setup.clearSelection)
            m.selectState(std::nullopt);
        m.setInEsecuzione(true);
        ASSERT_FALSE(m.currentState().has_value());

        EXPECT_THROW(m.EvidenziaIstruzione(), MachineError);
        EXPECT_THROW(m.step(), MachineError);
        EXPECT_FALSE(m.currentState().has_value());
        EXPECT_EQ(m.Testina(), 0);
        // The throw leaves the running flag set, as it leaves the head and tape.
        EXPECT_TRUE(m.InEsecuzione());
        EXPECT_TRUE(tapeHolds(m, {{0, "1"}}));
    }
}

} // namespace
} // namespace velmora
