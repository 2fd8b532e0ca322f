#include "machine/examples.h"
#include "machine/macchina.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velmora {
namespace {

// Expected halt of each built-in example, with cells counted from the head's cell at the start
// of the run (0, rising to the right). Cells not listed must be blank.
struct ExampleRun
{
    std::size_t example;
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
    int origin = m.Testina();

    int steps = 0;
    while (m.step() == StepOutcome::Applied) {
        ++steps;
        ASSERT_LT(steps, 10000) << "the example does not halt";
        if (rotateEvery > 0 && steps % rotateEvery == 0) {
            m.RuotaNastroSinistra();
            origin = (origin + kTapeCells - 1) % kTapeCells;
        }
    }

    EXPECT_EQ(steps, run.steps);
    ASSERT_TRUE(m.currentState().has_value());
    EXPECT_EQ(m.Stati()[*m.currentState()], run.finalState);
    EXPECT_EQ((m.Testina() - origin + kTapeCells) % kTapeCells,
              (run.head + kTapeCells) % kTapeCells);
    for (int pos = -50; pos <= 50; ++pos) {
        const auto expected = run.cells.find(pos);
        const std::string &cell = m.Cella((origin + pos + kTapeCells) % kTapeCells);
        EXPECT_EQ(cell, expected == run.cells.end() ? "" : expected->second) << "position " << pos;
    }
    EXPECT_EQ(m.EvidenziaIstruzione(), m.Istruzioni().size())
        << "no instruction applies at the halt";
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleRunTest,
                         ::testing::Combine(::testing::ValuesIn(kRuns), ::testing::Values(0, 3)));

TEST(Examples, HaveTheirExactSizesAndCarriageReturnLineEnds)
{
    const std::size_t sizes[] = {162, 166, 238, 717};
    for (std::size_t i = 0; i < kExamples.size(); ++i) {
        EXPECT_EQ(kExamples[i].size(), sizes[i]);
        EXPECT_EQ(kExamples[i].back(), '\r');
        EXPECT_EQ(kExamples[i].find('\n'), std::string_view::npos);
    }
}

} // namespace
} // namespace velmora
