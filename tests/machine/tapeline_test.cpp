#include "machine_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// writeTapeLine(body) leaves the tape and the symbols as compiling "I=" + body does, whatever
// the tape held before.
TEST(WriteTapeLine, FillsTheTapeLikeTheTapeLine)
{
    const std::string bodies[] = {"",     "1,0,0,1,1", "A, A, B", "1;2",
                                  "1\n2", "_,,\t,x,",  "a b,c",   "\xE0\xFF,*"};
    for (const auto &body : bodies) {
        Macchina byLine;
        byLine.CompilaProgramma("I=" + body);
        Macchina byCall;
        byCall.CompilaProgramma("I=7,7,7,7,7,7,7,7");
        byCall.AzzeraEsecuzione();
        byCall.writeTapeLine(body);
        for (int i = 0; i < kTapeCells; ++i)
            ASSERT_EQ(byCall.Cella(i), byLine.Cella(i))
                << "cell " << i << " of " << ::testing::PrintToString(body);
        EXPECT_EQ(byCall.Simboli(), byLine.Simboli()) << ::testing::PrintToString(body);
    }
}

TEST(StepApplies, TellsWhatTheStepWouldDoWithoutDoingIt)
{
    const struct
    {
        std::string program;
        int steps; // taken before asking
        bool applies;
    } rows[] = {
        {"", 0, false},
        {"(a,1,b,1,-)", 0, false},
        {"I=1\n(a,1,b,1,-)", 0, true},
        {"I=1\n(a,1,b,1,-)", 1, false},
        {"(a,*,a,1,>)", 3, true},
        // The step reads the cell without the tab that the selection keeps.
        {"(a,_,b,\t1,-)\n(b,1,c,x,-)", 1, true},
    };
    for (const auto &row : rows) {
        Macchina m;
        m.CompilaProgramma(row.program);
        for (int i = 0; i < row.steps; ++i)
            m.step();
        const std::string tape = m.Cella(m.Testina());
        const int head = m.Testina();
        EXPECT_EQ(m.stepApplies(), row.applies) << row.program;
        EXPECT_EQ(m.Cella(head), tape);
        EXPECT_EQ(m.Testina(), head);
        EXPECT_EQ(m.step() == StepOutcome::Applied, row.applies) << row.program;
    }
}

TEST(StepApplies, ThrowsLikeTheStepWithoutAState)
{
    Macchina m;
    m.CompilaProgramma("(*,_,*,1,>)");
    EXPECT_THROW(m.stepApplies(), MachineError);
}

} // namespace
} // namespace velmora
