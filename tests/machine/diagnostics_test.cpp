/*
 * Tests the Diagnostics of program text in two ways. Tables of small texts pin down exact results:
 * the findings and their spans, each line's statements and text, the Italian messages, and the
 * summary line. Randomized runs built from smallProgram then check that diagnosing agrees with
 * Macchina's compiler through disagreementWithCompiler, and that update after each edit equals a
 * fresh diagnose through differenceBetween. Every randomized test also counts how often the
 * generator reached the cases it exists for, such as tape lines longer than the tape, and fails if
 * those counts stay low.
 */
#include "diagnostics_check.h"
#include "machine/examples.h"
#include "machine_test_support.h"
#include "program_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {

// GoogleTest finds this PrintTo next to Finding and uses it to show values in failed EXPECT_EQs;
// the span prints as half-open and the kind as its integer value.
void PrintTo(const Finding &f, std::ostream *os)
{
    *os << "{line " << f.line << ", [" << f.begin << ", " << f.end << "), kind "
        << static_cast<int>(f.kind) << ", detail " << f.detail << "}";
}

// Prints the tape flag, the compiled instruction's index if there is one, and the reason the
// statement was skipped if there is one, so a mismatch shows which of these differs.
void PrintTo(const Statement &s, std::ostream *os)
{
    *os << "{[" << s.begin << ", " << s.end << ")" << (s.tapeLine ? " tape" : "");
    if (s.instruction)
        *os << " instruction " << *s.instruction;
    if (s.ignoredBecause)
        *os << " ignored " << static_cast<int>(*s.ignoredBecause);
    *os << "}";
}

namespace {

using K = FindingKind;

// Takes kind before the span, but the aggregate's field order is line, begin, end, kind, severity,
// detail. The severity comes from severityOf, so the tables below never state it.
Finding at(std::size_t line, K kind, std::size_t begin, std::size_t end, std::size_t detail = 0)
{
    return {line, begin, end, kind, severityOf(kind), detail};
}

// A fresh object diagnosed once; the update tests compare against this.
Diagnostics diagnosed(const std::string &text)
{
    Diagnostics d;
    d.diagnose(text);
    return d;
}

// One table row: name labels a failure, and findings lists every expected finding in order.
struct FindingsCase
{
    std::string name;
    std::string text;
    std::vector<Finding> findings;
};

// Builds a tape line with one value more than the tape has cells. The loop runs kTapeCells + 1
// times, and the expected TapeWraps finding carries that count as its detail.
std::string wrappingTape()
{
    std::string text = "I=";
    for (int i = 0; i <= kTapeCells; ++i)
        text += "x,";
    return text;
}

// Every finding of each text, in order, with its span in the text as written.
const FindingsCase kFindingsCases[] = {
    {"the typo of a missing comma", "(INV, 0, INV, 1 >)", {at(1, K::TooFewCommas, 0, 18, 3)}},
    {"no parenthesis", "  INV,0,INV,1,>  ", {at(1, K::NoOpenParenthesis, 2, 15)}},
    {"no closing parenthesis", "(A,0,A,1,>", {at(1, K::NoCloseParenthesis, 0, 10)}},
    {"a state of spaces only", "( ,0,B,1,>)", {at(1, K::EmptyState, 0, 11)}},
    {"a tape line on the second line", "(A,0,A,0,>)\nI=1,0", {at(2, K::LateTapeLine, 0, 5)}},
    {"a tape line after an empty first statement", " ;I=1", {at(1, K::LateTapeLine, 2, 5)}},
    {"a tape line that is an instruction too",
     "I=1,(A,0,A,0,>)",
     {at(1, K::TapeLineAndInstruction, 0, 15)}},
    {"a tape line longer than the tape",
     wrappingTape(),
     {at(1, K::TapeWraps, 0, wrappingTape().size(), kTapeCells + 1)}},
    {"text around the parentheses",
     "go(A,0,A,0,>)x",
     {at(1, K::IgnoredText, 0, 2), at(1, K::IgnoredText, 13, 14)}},
    {"two instructions without a semicolon",
     "(A,0,A,0,>) (A,1,A,1,<)",
     {at(1, K::IgnoredText, 12, 23)}},
    {"a move with spaces inside", "(A, 0, A, 0, > <)", {at(1, K::UnknownMove, 13, 16)}},
    {"a missing move marks the parenthesis", "(A,0,A,0,)", {at(1, K::UnknownMove, 9, 10, 1)}},
    {"a fifth comma belongs to the move", "(A,0,A,0,>,<)", {at(1, K::TooManyFields, 9, 12)}},
    {"a sixth field",
     "(A,1,B,1,> , extra)",
     {at(1, K::StateWithoutRules, 5, 6), at(1, K::TooManyFields, 9, 18)}},
    {"a wildcard written", "(A,0,A,*,>)", {at(1, K::WildcardWritten, 7, 8)}},
    {"rules that earlier ones cover",
     "(A,0,B,1,>)\n(A,0,A,0,<)\n(A,*,A,1,>)\n(B,*,A,1,>)\n(B,1,B,1,-)\n"
     "(*,2,A,2,>)\n(B,2,A,0,>)\n(*,*,A,0,-)\n(*,3,A,1,>)",
     {at(2, K::ShadowedRule, 0, 11, 0), at(5, K::ShadowedRule, 0, 11, 3),
      at(7, K::ShadowedRule, 0, 11, 3), at(9, K::ShadowedRule, 0, 11, 7)}},
    {"rules reading the empty symbol",
     "(A,,A,0,>)\n(A, ,A,1,>)",
     {at(1, K::ReadsEmptySymbol, 3, 4), at(2, K::ReadsEmptySymbol, 4, 5)}},
    {"a symbol read with a tab", "(A,\t0,A,0,>)", {at(1, K::ReadsPaddedSymbol, 3, 5)}},
    {"wildcards as both states", "(*,0,*,1,>)", {at(1, K::NoState, 0, 11)}},
    {"a state nothing enters and one without rules",
     "(A,0,B,1,>)\n(C,0,A,0,>)",
     {at(1, K::StateWithoutRules, 5, 6), at(2, K::UnreachableState, 1, 2)}},
    {"the empty next state", "(A,0,,1,>)", {at(1, K::StateWithoutRules, 5, 6, 1)}},
    {"a wildcard next state enters nothing",
     "(A,0,*,1,>)\n(B,0,*,0,<)",
     {at(2, K::UnreachableState, 1, 2)}},
    {"a wildcard state gives every state a rule", "(A,0,B,1,>)\n(*,1,*,1,<)", {}},
    {"a state that only its own rule enters",
     "(A,1,A,1,>)\n(D,1,D,1,>)",
     {at(2, K::UnreachableState, 1, 2, kEnteredInVain)}},
    {"a cycle that the start does not lead into",
     "(A,0,A,0,>)\n(C,0,D,0,>)\n(D,0,C,0,>)",
     {at(2, K::UnreachableState, 1, 2, kEnteredInVain),
      at(3, K::UnreachableState, 1, 2, kEnteredInVain)}},
    {"states entered only by rules that never apply",
     "(A,1,A,1,>)\n(A,1,B,1,>)\n(B,0,A,0,<)\n(A,,C,0,>)\n(A, 1 ,FINE,1,>)\n(A,1,,1,>)",
     {at(2, K::ShadowedRule, 0, 11, 0), at(3, K::UnreachableState, 1, 2, kEnteredInVain),
      at(4, K::ReadsEmptySymbol, 3, 4), at(4, K::UnreachableState, 4, 5, kNoRulesEither),
      at(5, K::ShadowedRule, 0, 16, 0), at(5, K::UnreachableState, 7, 11, kNoRulesEither),
      at(6, K::ShadowedRule, 0, 10, 0), at(6, K::UnreachableState, 5, 6, kEmptyStateInVain)}},
    {"the start state is reached, and a wildcard state leads on from it",
     "(*,0,S,0,>)\n(S,1,S,1,>)\n(*,1,T,1,<)\n(T,2,U,2,-)\n(U,2,*,0,-)",
     {}},
    {"the unreachable part of a program",
     "(A,1,B,1,>)\n(B,1,A,1,<)\n(C,1,D,1,>)\n(D,1,E,1,>)",
     {at(3, K::UnreachableState, 1, 2, kNothingEnters),
      at(4, K::UnreachableState, 1, 2, kEnteredInVain),
      at(4, K::UnreachableState, 5, 6, kNoRulesEither)}},
    {"several statements on a line, with a UTF-8 name",
     "(q0,0,\xc3\xa9,1,>);  (\xc3\xa9,0,q0,0,?);(\xc3\xa9,1,A)",
     {at(1, K::UnknownMove, 27, 28), at(1, K::TooFewCommas, 30, 38, 2)}},
    {"mixed line ends",
     "(A,0,A,0,>)\r\n\r(B,0,A,0,>)\n\r(C,x)\r",
     {at(3, K::UnreachableState, 1, 2), at(5, K::TooFewCommas, 0, 5, 1)}},
};

// Compares the whole list, so an extra, missing or reordered finding fails as surely as a wrong
// span.
TEST(Diagnostics, FindingsOfEachKindWhereTheyStand)
{
    for (const auto &c : kFindingsCases) {
        const Diagnostics d = diagnosed(c.text);
        EXPECT_EQ(d.findings(), c.findings) << c.name;
    }
}

// lines holds one vector per editor line, in order; an empty vector is a line with no statements.
struct StatementsCase
{
    std::string text;
    std::vector<std::vector<Statement>> lines;
};

// A statement that compiled to the instruction with this index, not part of a tape line.
Statement compiled(std::size_t begin, std::size_t end, std::size_t instruction)
{
    return {begin, end, false, instruction, std::nullopt};
}

// A statement that was not compiled, with the finding kind that explains why.
Statement skipped(std::size_t begin, std::size_t end, K why)
{
    return {begin, end, false, std::nullopt, why};
}

// Each line's statements with their columns in the text as written; "\n\r" is two lines in the
// editor but one separator for the compiler.
const StatementsCase kStatementsCases[] = {
    {"I=1, 0;(A,0,B,1,>) ;x\n\n(B , 1,A,0,<);;(A,0,B,1,>)\r",
     {{{0, 6, true, std::nullopt, std::nullopt},
       compiled(7, 18, 0),
       skipped(20, 21, K::NoOpenParenthesis)},
      {},
      {compiled(0, 13, 1), compiled(15, 26, 2)},
      {}}},
    {"I=(A,0,A,0,>)\n\r x ; ",
     {{{0, 13, true, 0, std::nullopt}}, {}, {skipped(1, 2, K::NoOpenParenthesis)}}},
    {"", {{}}},
};

TEST(Diagnostics, StatementsOfEachLine)
{
    for (const auto &c : kStatementsCases) {
        const Diagnostics d = diagnosed(c.text);
        // ASSERT rather than EXPECT, because the loop below indexes c.lines by line number and
        // would go out of range on a count mismatch.
        ASSERT_EQ(d.lineCount(), c.lines.size()) << ::testing::PrintToString(c.text);
        for (std::size_t line = 1; line <= d.lineCount(); ++line)
            EXPECT_EQ(d.statementsOn(line), c.lines[line - 1])
                << ::testing::PrintToString(c.text) << " line " << line;
        // A line one past the end gives an empty list rather than failing.
        EXPECT_TRUE(d.statementsOn(d.lineCount() + 1).empty());
    }
}

TEST(Diagnostics, TextOfEachLine)
{
    // "\r\n" and a lone "\r" each end one line, "\n\r" ends two, and the trailing "\n" leaves an
    // empty sixth line; line text never includes line-end bytes.
    const Diagnostics d = diagnosed("a\r\nb\rc\n\rd;e\n");
    const std::vector<std::string_view> lines{"a", "b", "c", "", "d;e", ""};
    ASSERT_EQ(d.lineCount(), lines.size());
    for (std::size_t line = 1; line <= lines.size(); ++line)
        EXPECT_EQ(d.lineText(line), lines[line - 1]) << line;
}

TEST(Diagnostics, FindingsOnALine)
{
    const Diagnostics d = diagnosed("(A,0,A,0,>)\ngo(A,1,A,*,x)\n(A,0,A,0,>)");
    const auto onTwo = d.findingsOn(2);
    ASSERT_EQ(onTwo.size(), 3u);
    EXPECT_EQ(onTwo.front().kind, K::IgnoredText);
    EXPECT_EQ(onTwo.back().kind, K::UnknownMove);
    EXPECT_EQ(d.findingsOn(3).size(), 1u);
    EXPECT_TRUE(d.findingsOn(1).empty());
    EXPECT_TRUE(d.findingsOn(4).empty());
}

struct MessageCase
{
    std::string text;
    std::string message;
    // Defaults to 0, so only rows whose message belongs to a later finding need to set it.
    std::size_t finding = 0; // its index among the text's findings
};

// Each message quotes the statement exactly as typed, spaces included. In the last case, 59 ASCII
// bytes are followed by a two-byte UTF-8 character; the quote ends before that character and adds
// an ellipsis instead of splitting it.
const MessageCase kMessageCases[] = {
    {"(INV, 0, INV, 1 >)", "«(INV, 0, INV, 1 >)» è ignorata: dopo la «(» ci sono solo 3 virgole, "
                           "ne servono 4 per separare i cinque campi."},
    {"(A 0 A 0 >)", "«(A 0 A 0 >)» è ignorata: dopo la «(» non c'è nessuna virgola, ne servono 4 "
                    "per separare i cinque campi."},
    {"(A,0,A,0,>)\n(A,0,B,0,<)", "Regola mai applicabile: la regola alla riga 1 vale già in tutti "
                                 "i casi di questa, e si applica sempre la prima che vale."},
    {"(A,0,,0,>)", "Nello stato vuoto non vale nessuna regola: la macchina si ferma quando ci "
                   "arriva."},
    {"(A,0,FINE ,0,>)", "Nello stato «FINE» non vale nessuna regola: la macchina si ferma quando "
                        "ci arriva."},
    {"(A,0,A,0, >x)", "Lo spostamento «>x» non esiste e vale «-»: la testina resta ferma. Gli "
                      "spostamenti sono «>», «<» e «-»."},
    {"(A,1,A,1,> ,extra)", "L'istruzione ha più di cinque campi: lo spostamento va dalla quarta "
                           "virgola fino alla «)», virgole comprese, quindi è «>,extra», che non è "
                           "uno spostamento e vale «-»: la testina resta ferma."},
    {"(A,1,A,1,>)\n(D,1,D,1,>)",
     "Lo stato «D» non si raggiunge dallo stato iniziale «A»: le regole che vi portano non si "
     "applicano mai o partono da stati che non si raggiungono. Le sue regole valgono solo se lo si "
     "sceglie a mano."},
    {"(A,0,A,0,>)\n(A,0,FINE,0,>)",
     "Lo stato «FINE» non si raggiunge dallo stato iniziale «A»: le regole che vi portano non si "
     "applicano mai o partono da stati che non si raggiungono.",
     1},
    {"(A,0,A,0,>)\n(A,0,,0,>)",
     "Lo stato vuoto non si raggiunge dallo stato iniziale «A»: le regole che vi portano non si "
     "applicano mai o partono da stati che non si raggiungono.",
     1},
    // The start state's name is empty here.
    {"(*,0,,0,>)\n(X,0,X,0,>)",
     "Lo stato «X» non si raggiunge dallo stato iniziale: le regole che vi portano non si "
     "applicano mai o partono da stati che non si raggiungono. Le sue regole valgono solo se lo "
     "si sceglie a mano.",
     1},
    // A long statement is cut, and never inside a character.
    {std::string(59, 'a') + "\xc3\xa8xyz",
     "«" + std::string(59, 'a') + "…» è ignorata: manca la «(» che apre l'istruzione."},
};

TEST(Diagnostics, MessagesQuoteTheTextAsWritten)
{
    for (const auto &c : kMessageCases) {
        const Diagnostics d = diagnosed(c.text);
        // Guards the index used on the next line.
        ASSERT_GT(d.findings().size(), c.finding) << c.text;
        EXPECT_EQ(d.message(d.findings()[c.finding]), c.message);
    }
}

struct SummaryCase
{
    std::string text;
    std::string summary;
};

const SummaryCase kSummaryCases[] = {
    {"", "0 istruzioni"},
    // The halting state is only a note.
    {"(A,0,B,1,>)", "1 istruzione"},
    {"(A,0,A,1,>)\n(A,1,A,0,>)", "2 istruzioni"},
    {"(A,0,A,0,>)\nx\n(A,1,A,1,>)\ny;z\n(A,0,A,1,<)\n(A,_,A,*,>)",
     "4 istruzioni · 2 righe ignorate (2, 4) · 1 regola mai applicabile (5) · 1 avviso (6)"},
    {"a\nb\nc\nd\ne", "0 istruzioni · 5 righe ignorate (1, 2, 3, …)"},
    {"x\n(*,0,*,1,>)", "1 istruzione · 1 riga ignorata (1) · 1 errore (2)"},
};

TEST(Diagnostics, SummaryLine)
{
    for (const auto &c : kSummaryCases)
        EXPECT_EQ(summaryText(diagnosed(c.text)), c.summary) << ::testing::PrintToString(c.text);
}

// Every shipped example must raise at most Information findings, and its summary must be the bare
// instruction count with no ignored lines, warnings or errors.
TEST(Diagnostics, ExamplesHaveNothingWrong)
{
    for (const auto example : kExamples) {
        const Diagnostics d = diagnosed(std::string(example));
        for (const Finding &f : d.findings())
            EXPECT_EQ(f.severity, Severity::Information) << d.message(f);
        EXPECT_EQ(summaryText(d), std::to_string(d.summary().instructions) + " istruzioni");
    }
}

TEST(Diagnostics, AgreeWithTheCompilerOnRandomPrograms)
{
    // smallProgram increments this when it writes a tape line longer than the tape.
    int wrappedTapes = 0;
    // How often each reason for an unreachable state came up.
    std::map<std::size_t, int> unreachable;
    // One machine and one diagnosis are reused across all seeds, so each compile and diagnose must
    // not depend on what the previous text left behind.
    Macchina m;
    Diagnostics d;
    for (std::uint32_t seed = 0; seed < 3000; ++seed) {
        Random random(seed);
        const std::string text = smallProgram(random, wrappedTapes);
        m.CompilaProgramma(text);
        d.diagnose(text);
        ASSERT_EQ(disagreementWithCompiler(d, m, text), "")
            << "seed " << seed << " text " << ::testing::PrintToString(text);
        for (const Finding &f : d.findings())
            unreachable[f.detail] += f.kind == K::UnreachableState;
    }
    EXPECT_GT(wrappedTapes, 5);
    // Each of the four reasons for an unreachable state must come up more than 50 times in the
    // 3000 programs.
    for (const std::size_t detail :
         {kNothingEnters, kEnteredInVain, kNoRulesEither, kEmptyStateInVain})
        EXPECT_GT(unreachable[detail], 50) << detail;
}

// Inserts, removes or replaces a few bytes, mostly ones that change how lines and statements
// are cut, or pastes a piece of another program.
std::string edited(const std::string &text, Random &random, int &wrappedTapes)
{
    // Line-end variants, separators, tape-line prefixes, parentheses, commas, the wildcard, a
    // two-byte UTF-8 character and whole rules: the bytes that most often move where lines and
    // statements are cut.
    static const std::vector<std::string> kPieces = {
        "\r", "\n", "\r\n", "\n\r", ";", " ",        "I=",          "I=1,",       "(",
        ",",  ")",  "*",    "A",    "0", "\xc3\xa9", "(A,0,B,1,>)", "(B,1,A,0,<)"};
    const auto position = [&] {
        // below(size + 1) yields 0 through size, so an edit can also land at the very end.
        return static_cast<std::size_t>(random.below(static_cast<int>(text.size()) + 1));
    };
    std::size_t from = position();
    std::size_t to = position();
    // After ordering, [from, to) is a valid range to remove.
    if (from > to)
        std::swap(from, to);
    // 60% of edits remove at most two bytes, clamped to the text's end: from 10 in an 11-byte text
    // removes at most one.
    if (random.percent(60))
        to = std::min(text.size(), from + static_cast<std::size_t>(random.below(3)));
    std::string inserted;
    // 10% insert a prefix of another program, possibly empty, and 72% insert one piece. The
    // remaining 18% insert nothing and only delete.
    if (random.percent(10)) {
        const std::string other = smallProgram(random, wrappedTapes);
        inserted = other.substr(
            0, static_cast<std::size_t>(random.below(static_cast<int>(other.size()) + 1)));
    } else if (random.percent(80)) {
        inserted = random.pick(kPieces);
    }
    return text.substr(0, from) + inserted + text.substr(to);
}

TEST(Diagnostics, UpdatesGiveWhatAFreshDiagnosisGives)
{
    int wrappedTapes = 0;
    int linesChanged = 0;
    // 300 seeds of 40 edits each, with every edit applied to the kept diagnosis through update
    // rather than a new diagnose.
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        Random random(seed);
        std::string text = smallProgram(random, wrappedTapes);
        Diagnostics kept;
        kept.diagnose(text);
        for (int edit = 0; edit < 40; ++edit) {
            const std::string before = text;
            text = edited(text, random, wrappedTapes);
            kept.update(text);
            const Diagnostics fresh = diagnosed(text);
            // Counts edits that changed the number of lines, so the 2000 lower bound below makes
            // sure edits that split or join lines are well exercised.
            linesChanged += fresh.lineCount() != diagnosed(before).lineCount();
            ASSERT_EQ(differenceBetween(kept, fresh), "")
                << "seed " << seed << " edit " << edit << " from "
                << ::testing::PrintToString(before) << " to " << ::testing::PrintToString(text);
        }
    }
    EXPECT_GT(linesChanged, 2000);
}

// "Pulisci" or a small program loaded after a large one: the small one is read afresh, and the
// edits after it are diagnosed as ever.
TEST(Diagnostics, UpdatesAfterALargeProgramGiveWhatAFreshDiagnosisGives)
{
    int wrappedTapes = 0;
    Random random(7);
    std::string large;
    // More than a million bytes of generated programs, to test an update that shrinks the text
    // drastically.
    while (large.size() < 1'000'000)
        large += smallProgram(random, wrappedTapes) + "\n";
    Diagnostics kept;
    kept.diagnose(large);
    // First the empty text, as after clearing, then a small program. After each one's edits, the
    // diagnosis is updated back to the large text and checked again.
    for (std::string text : {std::string(), smallProgram(random, wrappedTapes)}) {
        kept.update(text);
        ASSERT_EQ(differenceBetween(kept, diagnosed(text)), "");
        for (int edit = 0; edit < 40; ++edit) {
            text = edited(text, random, wrappedTapes);
            kept.update(text);
            ASSERT_EQ(differenceBetween(kept, diagnosed(text)), "")
                << "edit " << edit << " to " << ::testing::PrintToString(text);
        }
        kept.update(large);
        ASSERT_EQ(differenceBetween(kept, diagnosed(large)), "");
    }
}

// The editor only ever updates its diagnosis. Each edit here types a new name, into a rule and
// into the tape line; the names edited away must not stay behind.
TEST(Diagnostics, UpdatesDropTheNamesNoLineUses)
{
    // The name n appears in the tape line, as the current state of the third rule and as the next
    // state of the fourth, so each update replaces it in three places.
    const auto program = [](int n) {
        const std::string name = "n" + std::to_string(n);
        return "I=0," + name + ",1\n(A,0,B,1,>)\n(" + name + ",1,A,0,<)\n(B,_," + name + ",1,-)";
    };
    Diagnostics d;
    d.diagnose(program(0));
    // 2000 updates, each introducing a new name and dropping the previous one.
    for (int n = 1; n <= 2000; ++n)
        d.update(program(n));
    const Diagnostics fresh = diagnosed(program(2000));
    EXPECT_EQ(fresh.heldNames(), 8u); // "*", "", n2000, A, B, 0, 1 and _
    // Equal counts show that none of the 2000 earlier names stayed held after the lines using them
    // changed.
    EXPECT_EQ(d.heldNames(), fresh.heldNames());
    EXPECT_EQ(differenceBetween(d, fresh), "");
}

} // namespace
} // namespace velmora
