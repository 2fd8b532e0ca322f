#include "export/dotquote.h"

#include "textrules/utf8.h"
#include "textrules/windows1252.h"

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
