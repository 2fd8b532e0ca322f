#include "export/dotgraph.h"

#include "textrules/utf8.h"

#include <algorithm>
#include <array>
#include <optional>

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

// dot's scanner fails on a quoted string that holds a NUL or a run of more than 16381 bytes
// without a backslash, and its SVG keeps bytes that are no XML text. It drops a backslash
// before a line break, and keeps every other backslash in names.
constexpr std::size_t kMaxRun = 4096;

// Writes the inside of a quoted DOT string: '"' and '\' escaped, which also keeps dot from
// reading "\N", "\l" and the like in a label as its own escapes. A byte that is not part of
// well-formed UTF-8 XML text becomes "\x" and two hex digits, which no escaped name holds, so
// distinct names stay distinct. A line break after a backslash cuts long runs.
class QuotedText
{
public:
    explicit QuotedText(std::string &out)
        : out_(out)
    {
        out_ += '"';
    }
    ~QuotedText() { out_ += '"'; }
    QuotedText(const QuotedText &) = delete;
    QuotedText &operator=(const QuotedText &) = delete;

    void append(std::string_view text)
    {
        for (std::size_t at = 0; at < text.size();) {
            const std::optional<Utf8Char> c = decodeUtf8(text, at);
            if (!c || !isXmlText(c->codePoint)) {
                const std::size_t length = c ? c->length : 1;
                for (std::size_t i = 0; i < length; ++i)
                    appendHexEscape(static_cast<unsigned char>(text[at + i]));
                at += length;
            } else if (text[at] == '"' || text[at] == '\\') {
                out_ += '\\';
                out_ += text[at++];
                run_ = 0;
            } else {
                if (run_ + c->length > kMaxRun) {
                    out_ += "\\\n";
                    run_ = 0;
                }
                out_.append(text.substr(at, c->length));
                run_ += c->length;
                at += c->length;
            }
        }
    }

private:
    static bool isXmlText(char32_t c)
    {
        return (c >= 0x20 || c == '\t') && c != 0xFFFE && c != 0xFFFF;
    }

    void appendHexEscape(unsigned char byte)
    {
        static constexpr std::string_view kHex = "0123456789ABCDEF";
        out_ += "\\x";
        out_ += kHex[byte >> 4];
        out_ += kHex[byte & 0xF];
        run_ = 3;
    }

    std::string &out_;
    std::size_t run_ = 0;
};

std::string_view shownSymbol(std::string_view symbol)
{
    return symbol.empty() ? std::string_view("_") : symbol;
}

} // namespace

std::string dotId(std::string_view name)
{
    if (name.size() <= kMaxRun && (isPlainIdentifier(name) || isNumeral(name)))
        return std::string(name);
    std::string quoted;
    QuotedText(quoted).append(name);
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
            QuotedText label(dot);
            label.append(shownSymbol(instruction.SimboloLetto));
            label.append(",");
            label.append(shownSymbol(instruction.SimboloScritto));
            label.append(",");
            label.append(instruction.Spostamento);
        }
        dot += "];\n";
    }
    dot += "}\n";
    return dot;
}

} // namespace velmora
