#include "export/dotgraph.h"
#include "machine/examples.h"
#include "machine/macchina.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

std::string startStateDot(std::string_view program)
{
    Macchina machine;
    machine.CompilaProgramma(program);
    return stateDiagramDot(machine.Istruzioni(), machine.Stati().at(*machine.currentState()));
}

TEST(StateDiagramDotTest, ParityExampleGivesItsExactBytes)
{
    const std::string expected = "digraph finite_state_machine\n"
                                 "{\n"
                                 "graph [fontname = \"Verdana\"];\n"
                                 "node [fontname = \"Verdana\"];\n"
                                 "edge [fontname = \"Verdana\"];\n"
                                 "rankdir=LR;\n"
                                 "size=\"8,8\"\n"
                                 "node [shape = doublecircle];\n"
                                 "PARI;\n"
                                 "node [shape = circle];\n"
                                 "PARI -> PARI [ label = \"0,0,>\"];\n"
                                 "PARI -> DISPARI [ label = \"1,1,>\"];\n"
                                 "DISPARI -> DISPARI [ label = \"0,0,>\"];\n"
                                 "DISPARI -> PARI [ label = \"1,1,>\"];\n"
                                 "PARI -> FERMA [ label = \"_,0,-\"];\n"
                                 "DISPARI -> FERMA [ label = \"_,1,-\"];\n"
                                 "}\n";
    const std::string dot = startStateDot(kExamples[0]);
    EXPECT_EQ(dot.size(), 417u);
    EXPECT_EQ(dot, expected);
}

// Every name and symbol of the examples is a plain identifier or a numeral, so their files
// hold them as they stand: "state -> next [ label = \"read,written,move\"];". The lines before
// these are those of the parity example.
TEST(StateDiagramDotTest, ExamplesKeepTheirNamesUnquoted)
{
    for (const std::string_view example : kExamples) {
        Macchina machine;
        machine.CompilaProgramma(example);
        std::string lines;
        for (const TIStruzione &i : machine.Istruzioni()) {
            lines += i.StatoCorrente + " -> " + i.StatoFuturo + " [ label = \"" + i.SimboloLetto +
                     "," + i.SimboloScritto + "," + i.Spostamento + "\"];\n";
        }
        const std::string dot = startStateDot(example);
        EXPECT_TRUE(dot.ends_with("\nnode [shape = doublecircle];\n" + machine.Stati().front() +
                                  ";\nnode [shape = circle];\n" + lines + "}\n"))
            << dot;
    }
}

TEST(StateDiagramDotTest, EdgeLinesQuoteWhatNeedsIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {"(*,*,X,*,<)", "\"*\" -> X [ label = \"*,*,<\"];"},
        {"(A,1,,0,>)", "A -> \"\" [ label = \"1,0,>\"];"},
        {"(A,,B,,-)", "A -> B [ label = \"_,_,-\"];"},
        {"(A,_,B,_,-)", "A -> B [ label = \"_,_,-\"];"},
        {"(a\"b,\",c\\d,\\,q)", "\"a\\\"b\" -> \"c\\\\d\" [ label = \"\\\",\\\\,-\"];"},
        {"(node,x,Graph,y,>)", "\"node\" -> \"Graph\" [ label = \"x,y,>\"];"},
        {"(-1.5,\\N,.5,\\l,>)", "-1.5 -> .5 [ label = \"\\\\N,\\\\l,>\"];"},
    };
    for (const auto &[program, line] : cases) {
        Macchina machine;
        machine.CompilaProgramma(program);
        const std::string dot = stateDiagramDot(machine.Istruzioni(), "S");
        EXPECT_NE(dot.find("\nnode [shape = circle];\n" + line + "\n}\n"), std::string::npos)
            << program << "\n"
            << dot;
    }
}

// A label shows a byte that is not UTF-8 as its Windows-1252 character, and a node whose name
// holds one is labelled so after the edges, once; names keep their escapes. Bytes that stand
// for nothing there, and characters that are no XML text, keep theirs in labels too.
TEST(StateDiagramDotTest, LabelsShowBytesThatAreNotUtf8AsCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"(St\xE8,\xE8,B,\x80\x96,>)\n(B,\xC3(,St\xE8,\xE0,<)",
         "\"St\\xE8\" -> B [ label = \"\u00E8,\u20AC\u2013,>\"];\n"
         "B -> \"St\\xE8\" [ label = \"\u00C3(,\u00E0,<\"];\n"
         "\"St\\xE8\" [ label = \"St\u00E8\"];\n"},
        {"(A,\x81\x8D\x8F\x90\x9D,\xFF,\x01\xEF\xBF\xBE,-)",
         "A -> \"\\xFF\" [ label = \"\\x81\\x8D\\x8F\\x90\\x9D,\\x01\\xEF\\xBF\\xBE,-\"];\n"
         "\"\\xFF\" [ label = \"\u00FF\"];\n"},
        {"(Parit\xC3\xA0,\xC3\xA0,P,a\\\xE8\"b,>)",
         "\"Parit\xC3\xA0\" -> P [ label = \"\xC3\xA0,a\\\\\u00E8\\\"b,>\"];\n"},
    };
    for (const auto &[program, lines] : cases) {
        Macchina machine;
        machine.CompilaProgramma(program);
        const std::string dot = stateDiagramDot(machine.Istruzioni(), machine.Stati().front());
        EXPECT_TRUE(dot.ends_with("\nnode [shape = circle];\n" + lines + "}\n")) << dot;
    }
}

struct IdCase
{
    std::string name;
    std::string id;
};

class DotIdTest : public ::testing::TestWithParam<IdCase>
{};

TEST_P(DotIdTest, QuotesAllButPlainIdentifiersAndNumerals)
{
    EXPECT_EQ(dotId(GetParam().name), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DotIdTest,
    ::testing::Values(
        // as they stand
        IdCase{"PARI", "PARI"}, IdCase{"_", "_"}, IdCase{"_1a", "_1a"}, IdCase{"LettoA", "LettoA"},
        IdCase{"0", "0"}, IdCase{"42", "42"}, IdCase{"-5", "-5"}, IdCase{"5.", "5."},
        IdCase{"3.14", "3.14"}, IdCase{".5", ".5"}, IdCase{"-.5", "-.5"}, IdCase{"nodes", "nodes"},
        IdCase{"edge_", "edge_"},
        // quoted
        IdCase{"", "\"\""}, IdCase{"*", "\"*\""}, IdCase{"-", "\"-\""}, IdCase{".", "\".\""},
        IdCase{"-.", "\"-.\""}, IdCase{"1.2.3", "\"1.2.3\""}, IdCase{"5a", "\"5a\""},
        IdCase{"1e5", "\"1e5\""}, IdCase{"--5", "\"--5\""}, IdCase{"+", "\"+\""},
        IdCase{"#", "\"#\""}, IdCase{"@", "\"@\""}, IdCase{"node", "\"node\""},
        IdCase{"EDGE", "\"EDGE\""}, IdCase{"Digraph", "\"Digraph\""},
        IdCase{"subGraph", "\"subGraph\""}, IdCase{"strict", "\"strict\""},
        IdCase{"graph", "\"graph\""}, IdCase{"Parit\xC3\xA0", "\"Parit\xC3\xA0\""},
        IdCase{"a\tb", "\"a\tb\""}, IdCase{"a\"b", "\"a\\\"b\""}, IdCase{"a\x7F", "\"a\x7F\""},
        IdCase{"end\\", "\"end\\\\\""}, IdCase{"x];y", "\"x];y\""},
        IdCase{"a[shapefile=\"/etc/passwd\"]", "\"a[shapefile=\\\"/etc/passwd\\\"]\""},
        // bytes that dot rejects (NUL) or that are no XML text in its SVG, as "\x" and hex;
        // a name that holds such text itself keeps its backslash escaped, so both stay distinct
        IdCase{std::string("a\0b", 3), "\"a\\x00b\""}, IdCase{"\\x00", "\"\\\\x00\""},
        IdCase{"\xE0", "\"\\xE0\""}, IdCase{"\xC3(", "\"\\xC3(\""},
        IdCase{"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""}, IdCase{"\x01\x1F", "\"\\x01\\x1F\""},
        IdCase{"\xEF\xBF\xBE", "\"\\xEF\\xBF\\xBE\""},
        // a run of over 4096 bytes is cut by a backslash and line break, which dot drops,
        // never inside a character; a plain name that long is quoted for that
        IdCase{std::string(4096, 'a'), std::string(4096, 'a')},
        IdCase{std::string(4097, 'a'), "\"" + std::string(4096, 'a') + "\\\na\""},
        IdCase{std::string(4095, 'a') + "\xC3\xA0",
               "\"" + std::string(4095, 'a') + "\\\n\xC3\xA0\""},
        IdCase{std::string(4096, 'a') + "\\" + std::string(4096, 'b'),
               "\"" + std::string(4096, 'a') + "\\\\" + std::string(4096, 'b') + "\""}));

} // namespace
} // namespace velmora
