#include "export/dotquote.h"

#include "textrules/utf8.h"

#include <optional>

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

QuotedText::QuotedText(std::string &out)
    : out_(out)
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
            if (run_ + c->length > kMaxDotRun) {
                out_ += "\\\n";
                run_ = 0;
            }
            out_.append(text.substr(at, c->length));
            run_ += c->length;
            at += c->length;
        }
    }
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
