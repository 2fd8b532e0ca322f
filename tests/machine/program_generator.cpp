/*
 * Builds random program texts for the machine tests. Each call samples a small alphabet and state
 * set and may add a tape line first. It then joins up to 19 instruction statements, some malformed
 * or wrapped in stray text, with randomly chosen line breaks or semicolons. Finally it sprinkles
 * spaces and maybe a trailing separator. The caller's wrappedTapes counter is raised only in
 * tapeLine.
 */
#include "program_generator.h"

#include <algorithm>
#include <iterator>

namespace velmora {

// The three valid moves appear twice each, so they are drawn more often than any single invalid
// entry.
const std::vector<std::string> kMoves = {">", "<", "-", ">", "<", "-", "", "x", "><", ">,<", "\t>"};

namespace {

// Texts that states and symbols are drawn from: wildcards, blanks, the empty text, control
// characters, bytes from 128 up and parentheses, besides plain names.
const std::vector<std::string> kSymbolTexts = {
    "0",   "1",    "2",     "a",        "b",    "_",  "*",  "",    "\t",  "x\t",
    "\tx", "\x01", "\x1fy", "\xc3\xa9", "\x80", "(p", "q)", "*\t", "_\t", "\x7f"};
const std::vector<std::string> kStateTexts = {"A",  "B",   "C",  "D",  "q0",      "q1",
                                              "\t", "S\t", "(s", "t)", "\xc3\xa8"};
const std::vector<std::string> kSeparators = {"\r\n", "\n\r",   "\r",       "\n",  ";",
                                              ";;",   "\n\r\n", "\r\n\r\n", "\r\r"};
const std::vector<std::string> kMalformed = {"(A,0,B)",    "(A,0,B,1,>",  "I=1,2", "noparen",
                                             "(,0,A,1,>)", "(A,0,B,1),>", "I=",    "(("};

std::vector<std::string> sample(Random &random, const std::vector<std::string> &from, int count)
{
    std::vector<std::string> picked;
    // std::sample picks distinct entries in their original order; a count above the list size
    // takes the whole list.
    std::sample(from.begin(), from.end(), std::back_inserter(picked), count, random.engine());
    return picked;
}

std::string tapeLine(Random &random, const std::vector<std::string> &alphabet, int &wrappedTapes)
{
    static const std::vector<std::string> kPadding = {"", "", " ", "\t", "\x01", "\t\x1f"};
    const bool wraps = random.percent(1);
    wrappedTapes += wraps;
    // In the 1% wrapping case the line has 5000 to 5011 pieces; otherwise it has 0 to 13, where 0
    // leaves just "I=".
    const int pieces = wraps ? 5000 + random.below(12) : random.below(14);
    std::string line = "I=";
    for (int i = 0; i < pieces; ++i) {
        if (i > 0)
            line += ',';
        // 8% of pieces are padding alone, possibly empty, which gives blank cells.
        if (random.percent(8))
            line += random.pick(kPadding);
        else
            line += random.pick(kPadding) + random.pick(alphabet) + random.pick(kPadding);
    }
    // A trailing "," or ",," exercises how a final empty piece is read.
    if (random.percent(20))
        line += random.percent(50) ? "," : ",,";
    return line;
}

std::string field(Random &random, const std::vector<std::string> &names, int wildcardPercent,
                  int emptyPercent)
{
    // The wildcard is tried first and the empty text only otherwise; with 12 and 2, a field is "*"
    // 12% of the time and empty about 1.76%.
    if (random.percent(wildcardPercent))
        return "*";
    if (random.percent(emptyPercent))
        return "";
    return random.pick(names);
}

} // namespace

std::string smallProgram(Random &random, int &wrappedTapes)
{
    // Two to five symbols and one to three states.
    const auto alphabet = sample(random, kSymbolTexts, 2 + random.below(4));
    const auto states = sample(random, kStateTexts, 1 + random.below(3));

    std::vector<std::string> statements;
    if (random.percent(60)) {
        std::string line = tapeLine(random, alphabet, wrappedTapes);
        // Each prefix means the text no longer begins with "I=".
        if (random.percent(10))
            line = random.pick(std::vector<std::string>{";", "\n", "i", "\t"}) + line;
        statements.push_back(line);
    }
    const int count = random.below(20);
    for (int i = 0; i < count; ++i) {
        if (random.percent(8)) {
            statements.push_back(random.pick(kMalformed));
            continue;
        }
        // An optional "go" before the parenthesis, and "end" or ")x" after it, add stray text
        // around an instruction.
        std::string s = random.percent(8) ? "go" : "";
        s += "(" + field(random, states, 12, 2) + "," + field(random, alphabet, 15, 3) + "," +
             field(random, states, 10, 5) + "," + field(random, alphabet, 5, 5) + "," +
             random.pick(kMoves) + ")";
        if (random.percent(8))
            s += random.percent(50) ? "end" : ")x";
        statements.push_back(s);
    }

    std::string text;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (i > 0)
            text += random.pick(kSeparators);
        text += statements[i];
    }
    // Spaces anywhere, even inside a line break, must not change what is read.
    for (int spaces = random.below(4); spaces > 0; --spaces)
        text.insert(static_cast<std::size_t>(random.below(static_cast<int>(text.size()) + 1)), " ");
    // A final separator may leave an empty last statement.
    if (random.percent(30))
        text += random.pick(kSeparators);
    return text;
}

} // namespace velmora
