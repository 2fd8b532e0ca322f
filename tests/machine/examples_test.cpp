/*
 * Runs each built-in example program on a Macchina until it stops applying instructions. It checks
 * the step count, the final state name, the head position and every cell within 50 of the start
 * against kRuns. Each run is done twice: once without tape rotation and once rotating the tape
 * left every third step. Two further tests pin each example's source text: its exact lines, each
 * ended by one carriage return, and its byte length with no line feed anywhere.
 */
#include "machine/examples.h"
#include "machine/macchina.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// Expected halt of each built-in example, with cells counted from the head's cell at the start
// of the run (0, rising to the right). Cells not listed must be blank.
struct ExampleRun
{
    // Index into kExamples; failure messages below number examples from 1, so example 0 is
    // reported as example 1.
    std::size_t example;
    // Count of instructions applied before the halt; the halting step itself is not counted.
    int steps;
    std::string finalState;
    std::map<int, std::string> cells;
    int head;
};

const ExampleRun kRuns[] = {
    {0, 6, "FERMA", {{0, "1"}, {1, "0"}, {2, "0"}, {3, "1"}, {4, "1"}, {5, "1"}}, 5},
    {1, 9, "STOP", {{0, "1"}, {1, "0"}, {2, "1"}, {3, "0"}, {4, "0"}}, 2},
    {2, 86, "5", {{-1, "1"}, {0, "0"}, {1, "0"}, {2, "0"}, {3, "0"}}, 3},
    {3, 125, "FINE", {{8, "A"}, {9, "B"}, {10, "A"}, {11, "B"}}, 8},
};

// Rotations between steps renumber the cells; a tracked origin keeps positions comparable.
class ExampleRunTest : public ::testing::TestWithParam<std::tuple<ExampleRun, int>>
{};

TEST_P(ExampleRunTest, HaltsWhereExpected)
{
    const auto &[run, rotateEvery] = GetParam();
    Macchina m;
    m.CompilaProgramma(kExamples[run.example]);
    // The head's cell at the start becomes position 0 for the expected cells and head.
    int origin = m.Testina();

    int steps = 0;
    // Only Applied outcomes are counted; the first other outcome ends the run.
    while (m.step() == StepOutcome::Applied) {
        ++steps;
        // The bound of 10000 steps turns a run that never halts into a failure instead of a hang.
        ASSERT_LT(steps, 10000) << "the example does not halt";
        if (rotateEvery > 0 && steps % rotateEvery == 0) {
            m.RuotaNastroSinistra();
            // After a left rotation the origin moves down one cell; adding kTapeCells - 1 rather
            // than subtracting 1 keeps the value from going negative before the modulo.
            origin = (origin + kTapeCells - 1) % kTapeCells;
        }
    }

    EXPECT_EQ(steps, run.steps);
    // The state must be set before it is dereferenced to look up its name.
    ASSERT_TRUE(m.currentState().has_value());
    EXPECT_EQ(m.Stati()[*m.currentState()], run.finalState);
    // Both sides are reduced modulo kTapeCells, so an expected head left of the origin, such as
    // -1, compares equal to the cell just below the origin with wrap-around.
    EXPECT_EQ((m.Testina() - origin + kTapeCells) % kTapeCells,
              (run.head + kTapeCells) % kTapeCells);
    for (int pos = -50; pos <= 50; ++pos) {
        const auto expected = run.cells.find(pos);
        // Positions -50 to 50 are mapped through the origin with wrap-around; for example,
        // position -1 with origin 0 reads cell kTapeCells - 1.
        const std::string &cell = m.Cella((origin + pos + kTapeCells) % kTapeCells);
        EXPECT_EQ(cell, expected == run.cells.end() ? "" : expected->second) << "position " << pos;
    }
    // At the halt the highlighted instruction equals the instruction count, which stands for no
    // match.
    EXPECT_EQ(m.EvidenziaIstruzione(), m.Istruzioni().size())
        << "no instruction applies at the halt";
}

// Every row of kRuns runs twice: with rotateEvery 0, meaning no rotation, and with rotateEvery 3.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleRunTest,
                         ::testing::Combine(::testing::ValuesIn(kRuns), ::testing::Values(0, 3)));

// Each example's listing, line by line; the text puts one "\r" after every line.
TEST(Examples, AreTheirListingsByteForByte)
{
    const std::vector<std::vector<std::string_view>> listings = {
        {"I=1,0,0,1,1", "", "(PARI, 0, PARI, 0, >)", "(PARI, 1, DISPARI, 1, >)",
         "(DISPARI, 0, DISPARI, 0, >)", "(DISPARI, 1, PARI, 1, >)", "(PARI, _, FERMA, 0, -)",
         "(DISPARI, _, FERMA, 1, -)"},
        {"I=1,0,0,1,1", "", "(MUOVEDX,0,MUOVEDX,0,>)", "(MUOVEDX,1,MUOVEDX,1,>)",
         "(MUOVEDX,_,INCREMENTA,_,<)", "(INCREMENTA,0,STOP,1,-)", "(INCREMENTA,1,INCREMENTA,0,<)",
         "(INCREMENTA,_,STOP,1,-)"},
        {"I=1,0,1,1,+,1,0,1",
         "",
         "(0,0,0,0,>)",
         "(0,1,0,1,>)",
         "(0,+,0,+,>)",
         "(0,_,1,_,<)",
         "",
         "(1,0,1,1,<)",
         "(1,1,2,0,<)",
         "(1,_,4,E,-)",
         "(1,+,4,_,>)",
         "(4,0,4,_,>)",
         "(4,1,4,_,>)",
         "(4,_,5,_,-)",
         "(5,_,5,_,<)",
         "",
         "(2,0,2,0,<)",
         "(2,1,2,1,<)",
         "(2,+,3,+,<)",
         "",
         "(3,0,0,1,>)",
         "(3,1,3,0,<)",
         "(3,_,0,1,>)"},
        {"I=A, A, A, B, A, B, B",    "",
         "(INIZIO,A,LettoA,A,>)",    "(INIZIO,B,LettoB,B,>)",
         "(LettoA,A,LettoA,#,>)",    "(LettoA,B,LettoB,B,>)",
         "(LettoB,B,LettoB,#,>)",    "(LettoB,A,LettoA,A,>)",
         "(LettoA,_,Torna,@,<)",     "(LettoB,_,Torna,@,<)",
         "(Torna,A,Torna,A,<)",      "(Torna,B,Torna,B,<)",
         "(Torna,#,Torna,#,<)",      "(Torna,@,Torna,@,<)",
         "(Torna,_,Cerca,_,>)",      "(Cerca,#,Cerca,#,>)",
         "(Cerca,A,MuoviA,#,>)",     "(Cerca,B,MuoviB,#,>)",
         "(Cerca,@,Cancella,_,<)",   "(MuoviA,A,MuoviA,A,>)",
         "(MuoviA,B,MuoviA,B,>)",    "(MuoviA,#,MuoviA,#,>)",
         "(MuoviA,@,MuoviA,@,>)",    "(MuoviA,_,Torna,A,<)",
         "(MuoviB,A,MuoviB,A,>)",    "(MuoviB,B,MuoviB,B,>)",
         "(MuoviB,#,MuoviB,#,>)",    "(MuoviB,@,MuoviB,@,>)",
         "(MuoviB,_,Torna,B,<)",     "(Cancella,#,Cancella,_,<)",
         "(Cancella,_,Ritorna,_,>)", "(Ritorna,_,Ritorna,_,>)",
         "(Ritorna,A,FINE,A,-)",     "(Ritorna,B,FINE,B,-)"},
    };
    // Fails if an example is added or removed without its listing.
    ASSERT_EQ(listings.size(), kExamples.size());
    for (std::size_t i = 0; i < listings.size(); ++i) {
        std::string text;
        for (const std::string_view line : listings[i])
            (text += line) += '\r';
        EXPECT_EQ(kExamples[i], text) << "example " << i + 1;
    }
}

TEST(Examples, HaveTheirExactSizesAndCarriageReturnLineEnds)
{
    // Byte lengths that include every carriage return.
    const std::size_t sizes[] = {162, 166, 238, 717};
    for (std::size_t i = 0; i < kExamples.size(); ++i) {
        EXPECT_EQ(kExamples[i].size(), sizes[i]);
        EXPECT_EQ(kExamples[i].back(), '\r');
        EXPECT_EQ(kExamples[i].find('\n'), std::string_view::npos);
    }
}

} // namespace
} // namespace velmora
