#include "export/dotquote.h"

#include "textrules/utf8.h"

#include <array>
#include <optional>
#include <string>

namespace velmora {
namespace {

// dot's SVG keeps bytes that are no XML text; it rejects a NUL outright.
bool isXmlText(char32_t c)
{
    return (c >= 0x20 || c == '\t') && c != 0xFFFE && c != 0xFFFF;
}

std::string_view shownSymbol(std::string_view symbol)
{
    return symbol.empty() ? std::string_view("_") : symbol;
}

// The UTF-8 of the character that a byte that is not UTF-8, so 0x80 or above, stands for in
// Windows-1252; empty for the five bytes that it leaves undefined.
std::string windows1252Character(unsigned char byte)
{
    static constexpr std::array<std::string_view, 32> kFrom80 = {
        "\u20AC", "",       "\u201A", "\u0192", "\u201E", "\u2026", "\u2020", "\u2021",
        "\u02C6", "\u2030", "\u0160", "\u2039", "\u0152", "",       "\u017D", "",
        "",       "\u2018", "\u2019", "\u201C", "\u201D", "\u2022", "\u2013", "\u2014",
        "\u02DC", "\u2122", "\u0161", "\u203A", "\u0153", "",       "\u017E", "\u0178"};
    if (byte < 0xA0)
        return std::string(kFrom80[byte - 0x80u]);
    // From 0xA0 on, the byte is the character's code, as in Latin-1.
    return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
}

} // namespace

QuotedText::QuotedText(std::string &out, Quoting quoting)
    : out_(out)
    , quoting_(quoting)
{
    out_ += '"';
}

QuotedText::~QuotedText()
{
    out_ += '"';
}

void QuotedText::append(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<Utf8Char> c = decodeUtf8(text, at);
        const std::string character =
            !c && quoting_ == Quoting::Label
                ? windows1252Character(static_cast<unsigned char>(text[at]))
                : std::string();
        if (!character.empty()) {
            appendCharacter(character);
            ++at;
        } else if (!c || !isXmlText(c->codePoint)) {
            const std::size_t length = c ? c->length : 1;
            for (std::size_t i = 0; i < length; ++i)
                appendHexEscape(static_cast<unsigned char>(text[at + i]));
            at += length;
        } else if (text[at] == '"' || text[at] == '\\') {
            out_ += '\\';
            out_ += text[at++];
            run_ = 0;
        } else {
            appendCharacter(text.substr(at, c->length));
            at += c->length;
        }
    }
}

void QuotedText::appendCharacter(std::string_view character)
{
    if (run_ + character.size() > kMaxDotRun) {
        out_ += "\\\n";
        run_ = 0;
    }
    out_ += character;
    run_ += character.size();
}

void QuotedText::lineBreak()
{
    out_ += "\\n";
    run_ = 1;
}

void QuotedText::appendHexEscape(unsigned char byte)
{
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    out_ += "\\x";
    out_ += kHex[byte >> 4];
    out_ += kHex[byte & 0xF];
    run_ = 3;
}

void appendInstructionLabel(QuotedText &label, const TIStruzione &istruzione)
{
    label.append(shownSymbol(istruzione.SimboloLetto));
    label.append(",");
    label.append(shownSymbol(istruzione.SimboloScritto));
    label.append(",");
    label.append(istruzione.Spostamento);
}

} // namespace velmora
