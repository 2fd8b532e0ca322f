// Writes the state diagram of any program, and of instructions whose every name is the whole
// input, then reads the DOT text back as dot's scanner does: the file must be in the DOT
// grammar within dot's limits, give back every name exactly (so distinct names stay distinct
// nodes), keep plain names as they stand, label every name and symbol with its text, a byte that
// is not UTF-8 shown as its Windows-1252 character, and hand dot only well-formed XML text for
// its SVG.
#include "export/dotgraph.h"
#include "fuzzcheck.h"
#include "machine/macchina.h"
#include "textrules/utf8.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// The longest run of bytes without a backslash that dot's scanner takes in one token.
constexpr std::size_t kDotTokenLimit = 16381;

constexpr std::string_view kHeader = "digraph finite_state_machine\n"
                                     "{\n"
                                     "graph [fontname = \"Verdana\"];\n"
                                     "node [fontname = \"Verdana\"];\n"
                                     "edge [fontname = \"Verdana\"];\n"
                                     "rankdir=LR;\n"
                                     "size=\"8,8\"\n"
                                     "node [shape = doublecircle];\n";

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isKeyword(std::string_view s)
{
    std::string lower(s);
    std::ranges::transform(lower, lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    static constexpr std::array<std::string_view, 6> kKeywords{"node",    "edge",   "graph",
                                                               "digraph", "strict", "subgraph"};
    return std::ranges::find(kKeywords, lower) != kKeywords.end();
}

// An unquoted ID of the DOT grammar, ASCII only: a name of letters, "_" and digits, not
// starting with a digit and no keyword, or a numeral [-]?(.[0-9]+|[0-9]+(.[0-9]*)?).
bool isUnquotedId(std::string_view s)
{
    if (!s.empty() && isAsciiLetter(s.front()))
        return std::ranges::all_of(s, [](char c) { return isAsciiLetter(c) || isAsciiDigit(c); }) &&
               !isKeyword(s);
    std::string_view rest = s.starts_with('-') ? s.substr(1) : s;
    const auto digits = [&] {
        const auto n =
            static_cast<std::size_t>(std::ranges::find_if_not(rest, isAsciiDigit) - rest.begin());
        rest.remove_prefix(n);
        return n;
    };
    const std::size_t whole = digits();
    if (!rest.starts_with('.'))
        return whole > 0 && rest.empty();
    rest.remove_prefix(1);
    const std::size_t fraction = digits();
    return (whole > 0 || fraction > 0) && rest.empty();
}

bool isXmlText(std::string_view s)
{
    for (std::size_t at = 0; at < s.size();) {
        const auto c = decodeUtf8(s, at);
        if (!c || (c->codePoint < 0x20 && c->codePoint != '\t') || c->codePoint == 0xFFFE ||
            c->codePoint == 0xFFFF)
            return false;
        at += c->length;
    }
    return true;
}

int hexDigit(char c)
{
    if (isAsciiDigit(c))
        return c - '0';
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The name that a quoted string's content stands for: the writer's escapes undone.
std::string unescape(std::string_view content)
{
    std::string name;
    for (std::size_t at = 0; at < content.size(); ++at) {
        if (content[at] != '\\') {
            name += content[at];
            continue;
        }
        require(at + 1 < content.size(), "no lone backslash at the end");
        if (content[at + 1] == '\\') {
            name += '\\';
            ++at;
            continue;
        }
        require(content[at + 1] == 'x' && at + 3 < content.size() &&
                    hexDigit(content[at + 2]) >= 0 && hexDigit(content[at + 3]) >= 0,
                "a backslash escapes a backslash or a byte");
        name += static_cast<char>(hexDigit(content[at + 2]) * 16 + hexDigit(content[at + 3]));
        at += 3;
    }
    return name;
}

// Reads the DOT text from the front, failing on anything the writer may not have written.
class Reader
{
public:
    explicit Reader(std::string_view text)
        : text_(text)
    {}

    void expect(std::string_view literal)
    {
        require(text_.starts_with(literal), "the fixed text of the diagram");
        text_.remove_prefix(literal.size());
    }

    bool atEnd() const { return text_.empty(); }
    bool startsWith(std::string_view s) const { return text_.starts_with(s); }

    // An ID, as the name it stands for: unquoted, or quoted as dot reads it and then with the
    // writer's escapes undone.
    std::string name()
    {
        if (!text_.starts_with('"')) {
            const std::size_t end = std::min(text_.find_first_of(" ;"), text_.size());
            const std::string_view id = text_.substr(0, end);
            require(isUnquotedId(id) && id.size() <= kDotTokenLimit, "an unquoted ID is valid");
            text_.remove_prefix(end);
            return std::string(id);
        }
        return unescape(quoted());
    }

    // A quoted string's content as dot's scanner reads it.
    std::string quoted()
    {
        expect("\"");
        std::string content;
        std::size_t run = 0;
        for (;;) {
            require(!text_.empty(), "every quoted string is closed");
            const char c = text_.front();
            text_.remove_prefix(1);
            require(c != '\0', "no NUL in the file");
            if (c == '"')
                break;
            if (c != '\\') {
                require(++run <= kDotTokenLimit, "no run longer than dot takes");
                content += c;
                continue;
            }
            run = 0;
            require(!text_.empty(), "a backslash is followed by something");
            // dot drops a backslash and line break, reads \" as '"', keeps \\ and any other
            // backslash as they stand.
            const char next = text_.front();
            if (next == '\n' || next == '"' || next == '\\')
                text_.remove_prefix(1);
            if (next == '"')
                content += '"';
            else if (next == '\\')
                content += "\\\\";
            else if (next != '\n')
                content += '\\';
        }
        require(isXmlText(content), "dot gets well-formed UTF-8 XML text only");
        return content;
    }

private:
    std::string_view text_;
};

std::string shown(const std::string &symbol)
{
    return symbol.empty() ? "_" : symbol;
}

// What a label shows of a text: every byte that is not UTF-8 as the character that Qt's
// Windows-1252 converter makes of it, where that is no control character.
std::string shownInLabel(std::string_view text)
{
    static QStringDecoder windows1252("windows-1252", QStringDecoder::Flag::Stateless);
    std::string label;
    for (std::size_t at = 0; at < text.size();) {
        if (const auto c = decodeUtf8(text, at)) {
            label += text.substr(at, c->length);
            at += c->length;
            continue;
        }
        const char byte = text[at++];
        const QString character = windows1252.decode(QByteArrayView(&byte, 1));
        require(character.size() == 1, "Qt converts Windows-1252");
        const bool control = character.front().category() == QChar::Other_Control;
        label += control ? std::string(1, byte) : character.toStdString();
    }
    return label;
}

// The current state, then the states of every instruction, as the diagram names its nodes.
std::vector<const std::string *> states(const std::vector<TIStruzione> &istruzioni,
                                        const std::string &stato)
{
    std::vector<const std::string *> all{&stato};
    for (const TIStruzione &i : istruzioni) {
        all.push_back(&i.StatoCorrente);
        all.push_back(&i.StatoFuturo);
    }
    return all;
}

void checkDiagram(const std::vector<TIStruzione> &istruzioni, const std::string &stato)
{
    const std::string dot = stateDiagramDot(istruzioni, stato);
    Reader reader(dot);
    reader.expect(kHeader);
    const auto name = [&](const std::string &expected) {
        const bool plain = expected.size() <= 4096 && isUnquotedId(expected);
        require(reader.startsWith(plain ? expected : "\""), "a plain name stands as it is");
        require(reader.name() == expected, "every ID gives back its name");
    };
    name(stato);
    reader.expect(";\nnode [shape = circle];\n");
    for (const TIStruzione &i : istruzioni) {
        name(i.StatoCorrente);
        reader.expect(" -> ");
        name(i.StatoFuturo);
        reader.expect(" [ label = ");
        const std::string label =
            shown(i.SimboloLetto) + "," + shown(i.SimboloScritto) + "," + i.Spostamento;
        require(unescape(reader.quoted()) == shownInLabel(label), "the label shows its texts");
        reader.expect("];\n");
    }
    // Then a label for each node whose name is not UTF-8, once, in the order they came.
    std::vector<std::string> labelled;
    for (const std::string *state : states(istruzioni, stato)) {
        if (isUtf8(*state) || std::ranges::find(labelled, *state) != labelled.end())
            continue;
        labelled.push_back(*state);
        name(*state);
        reader.expect(" [ label = ");
        require(unescape(reader.quoted()) == shownInLabel(*state), "a node's label shows its name");
        reader.expect("];\n");
    }
    reader.expect("}\n");
    require(reader.atEnd(), "nothing follows the graph");
}

} // namespace
} // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velmora;
    const std::string input(reinterpret_cast<const char *>(data), size);

    static Macchina m; // every compile starts from an empty program
    m.CompilaProgramma(input);
    checkDiagram(m.Istruzioni(), m.Stati().empty() ? std::string() : m.Stati().front());

    checkDiagram({{input, input, input, input, ">"}, {input, "", "", "", "-"}}, input);
    return 0;
}
