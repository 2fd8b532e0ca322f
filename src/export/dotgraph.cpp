#include "export/dotgraph.h"

#include "export/dotquote.h"
#include "textrules/utf8.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace velmora {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isIdentifierChar(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// DOT's keywords are case-insensitive and cannot stand as unquoted IDs.
bool isKeyword(std::string_view name)
{
    static constexpr std::array<std::string_view, 6> kKeywords{"node",    "edge",   "graph",
                                                               "digraph", "strict", "subgraph"};
    return std::ranges::any_of(kKeywords, [&](std::string_view keyword) {
        return std::ranges::equal(name, keyword, {}, lowerAscii);
    });
}

bool isPlainIdentifier(std::string_view name)
{
    return !name.empty() && !isDigit(name.front()) && std::ranges::all_of(name, isIdentifierChar) &&
           !isKeyword(name);
}

std::size_t skipDigits(std::string_view s, std::size_t at)
{
    while (at < s.size() && isDigit(s[at]))
        ++at;
    return at;
}

// [-]?( .[0-9]+ | [0-9]+(.[0-9]*)? )
bool isNumeral(std::string_view name)
{
    std::size_t at = name.starts_with('-') ? 1 : 0;
    const std::size_t integerEnd = skipDigits(name, at);
    if (integerEnd > at) {
        at = integerEnd;
        if (at < name.size() && name[at] == '.')
            at = skipDigits(name, at + 1);
        return at == name.size();
    }
    if (at >= name.size() || name[at] != '.')
        return false;
    const std::size_t fractionEnd = skipDigits(name, at + 1);
    return fractionEnd > at + 1 && fractionEnd == name.size();
}

} // namespace

std::string dotId(std::string_view name)
{
    if (name.size() <= kMaxDotRun && (isPlainIdentifier(name) || isNumeral(name)))
        return std::string(name);
    std::string quoted;
    QuotedText(quoted, Quoting::Name).append(name);
    return quoted;
}

std::string stateDiagramDot(const std::vector<TIStruzione> &instructions,
                            std::string_view currentState)
{
    std::string dot = "digraph finite_state_machine\n"
                      "{\n"
                      "graph [fontname = \"Verdana\"];\n"
                      "node [fontname = \"Verdana\"];\n"
                      "edge [fontname = \"Verdana\"];\n"
                      "rankdir=LR;\n"
                      "size=\"8,8\"\n"
                      "node [shape = doublecircle];\n";
    dot += dotId(currentState);
    dot += ";\n"
           "node [shape = circle];\n";
    for (const TIStruzione &instruction : instructions) {
        dot += dotId(instruction.StatoCorrente);
        dot += " -> ";
        dot += dotId(instruction.StatoFuturo);
        dot += " [ label = ";
        {
            QuotedText label(dot, Quoting::Label);
            appendInstructionLabel(label, instruction);
        }
        dot += "];\n";
    }
    // dot draws a node with its name, where a byte that is not UTF-8 shows as its escape; such a
    // node gets the name as its label as well.
    std::unordered_set<std::string_view> labelled;
    const auto labelNode = [&](std::string_view name) {
        if (isUtf8(name) || !labelled.insert(name).second)
            return;
        dot += dotId(name);
        dot += " [ label = ";
        QuotedText(dot, Quoting::Label).append(name);
        dot += "];\n";
    };
    labelNode(currentState);
    for (const TIStruzione &instruction : instructions) {
        labelNode(instruction.StatoCorrente);
        labelNode(instruction.StatoFuturo);
    }
    dot += "}\n";
    return dot;
}

} // namespace velmora
