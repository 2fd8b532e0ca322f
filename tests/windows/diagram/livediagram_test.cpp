#include "machine/examples.h"
#include "machine/macchina.h"
#include "windows/diagram/livediagram.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Place = LiveDiagram::Place;

LiveDiagram diagramOf(std::string_view program)
{
    Macchina macchina;
    macchina.CompilaProgramma(program);
    return liveDiagram(macchina.Istruzioni(), macchina.Stati());
}

struct DiagramCase
{
    const char *name;
    std::string program;
    std::size_t states;
    std::size_t edges;
    std::vector<Place> places;
    std::vector<std::string> lines;  // lines that the DOT text holds
    std::vector<std::string> absent; // texts that it does not hold
};

const DiagramCase kCases[] = {
    {"ParityExample",
     std::string(kExamples[0]),
     3,
     6,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
     {"start [id=\"start\", shape=point, style=invis];", "start -> s0 [id=\"entry\"];",
      "s0 [id=\"s0\", label=\"PARI\"];", "s1 [id=\"s1\", label=\"DISPARI\"];",
      "s2 [id=\"s2\", label=\"FERMA\", shape=octagon];", "s0 -> s0 [id=\"e0\", label=\"0,0,>\"];",
      "s0 -> s1 [id=\"e1\", label=\"1,1,>\"];", "s1 -> s2 [id=\"e5\", label=\"_,1,-\"];"},
     {"any", "doublecircle"}},
    // One edge per pair of states, one label line per instruction in program order; a
    // duplicate keeps its own line.
    {"SameStatesShareAnEdge",
     "(A,0,A,0,>);(A,1,A,1,<);(A,_,B,,-);(A,0,A,0,>);(B,0,A,0,<)",
     2,
     3,
     {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {2, 0}},
     {"s0 -> s0 [id=\"e0\", label=\"0,0,>\\n1,1,<\\n0,0,>\"];",
      "s0 -> s1 [id=\"e1\", label=\"_,_,-\"];", "s1 -> s0 [id=\"e2\", label=\"0,0,<\"];",
      "s1 [id=\"s1\", label=\"B\"];"},
     {"octagon"}},
    // "*" as next state keeps the state: a loop. "*" as state: a node of its own, and then the
    // machine can go on from every state, so none is drawn as a halting state.
    {"Wildcards",
     "(A,0,*,1,>);(A,1,B,1,>);(*,_,*,_,-);(*,x,A,x,-);(*,y,*,y,-)",
     2,
     4,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 1}},
     {"s0 -> s0 [id=\"e0\", label=\"0,1,>\"];", "any [id=\"any\", label=\"*\", style=dashed];",
      "any -> any [id=\"e2\", label=\"_,_,-\\ny,y,-\"];", "any -> s0 [id=\"e3\", label=\"x,x,-\"];",
      "s1 [id=\"s1\", label=\"B\"];"},
     {"octagon"}},
    // Names go into quoted labels, escaped as the export escapes them; the empty state too.
    {"NamesAreLabels",
     "(a\"b,1,,x,>);(\\N,1,node,,<)",
     4,
     2,
     {{0, 0}, {1, 0}},
     {"s0 [id=\"s0\", label=\"a\\\"b\"];", "s1 [id=\"s1\", label=\"\", shape=octagon];",
      "s2 [id=\"s2\", label=\"\\\\N\"];", "s3 [id=\"s3\", label=\"node\", shape=octagon];",
      "s0 -> s1 [id=\"e0\", label=\"1,x,>\"];", "s2 -> s3 [id=\"e1\", label=\"1,_,<\"];"},
     {}},
    {"NoStartStateWithoutStates",
     "(*,0,*,1,>)",
     0,
     1,
     {{0, 0}},
     {"any -> any [id=\"e0\", label=\"0,1,>\"];"},
     {"start"}},
    {"NoInstructions", "I=1,2", 0, 0, {}, {"}"}, {"start", "any", "->"}},
};

class LiveDiagramTest : public ::testing::TestWithParam<DiagramCase>
{};

TEST_P(LiveDiagramTest, DrawsOneEdgePerPairOfStates)
{
    const DiagramCase &c = GetParam();
    const LiveDiagram diagram = diagramOf(c.program);
    EXPECT_EQ(diagram.states, c.states);
    EXPECT_EQ(diagram.edges, c.edges);
    EXPECT_EQ(diagram.places, c.places);
    EXPECT_TRUE(diagram.dot.starts_with("digraph diagramma\n{\n")) << diagram.dot;
    EXPECT_TRUE(diagram.dot.ends_with("\n}\n")) << diagram.dot;
    for (const std::string &line : c.lines)
        EXPECT_NE(diagram.dot.find("\n" + line + "\n"), std::string::npos) << line << "\n"
                                                                           << diagram.dot;
    for (const std::string &text : c.absent)
        EXPECT_EQ(diagram.dot.find(text), std::string::npos) << text << "\n" << diagram.dot;
}

INSTANTIATE_TEST_SUITE_P(Programs, LiveDiagramTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LiveDiagram, RefusesAStateThatIsNotAmongTheStates)
{
    const std::vector<TIStruzione> istruzioni{{"A", "0", "B", "0", ">"}};
    EXPECT_THROW(liveDiagram(istruzioni, {"A"}), std::invalid_argument);
}

} // namespace
} // namespace velmora
