#pragma once

#include "machine/istruzione.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// What a quoted DOT string stands for: a node's name, which must stay distinct from every other
// name, or a label, which only shows a text.
enum class Quoting { Name, Label };

// Writes a quoted DOT string at the end of out: the opening quote now, the closing one when it
// goes. '"' and '\' are escaped, which also keeps dot from reading "\N", "\l" and the like in a
// label as its own escapes. A byte that is not part of well-formed UTF-8 XML text becomes "\x"
// and two hex digits, which no escaped name holds, so distinct names stay distinct; dot draws
// that escape as it stands. A label shows a byte that is not UTF-8 as the character it stands
// for in Windows-1252, the encoding of older Western European texts, where it has one. A line
// break after a backslash, which dot drops, cuts long runs.
class QuotedText
{
public:
    QuotedText(std::string &out, Quoting quoting);
    ~QuotedText();
    QuotedText(const QuotedText &) = delete;
    QuotedText &operator=(const QuotedText &) = delete;

    void append(std::string_view text);
    // Ends a line of a label: dot draws what follows on a line of its own.
    void lineBreak();

private:
    void appendHexEscape(unsigned char byte);
    void appendCharacter(std::string_view character);

    std::string &out_;
    Quoting quoting_;
    std::size_t run_ = 0;
};

// dot's scanner fails on a quoted string that holds a run of more than 16381 bytes without a
// backslash; QuotedText cuts runs at this length.
inline constexpr std::size_t kMaxDotRun = 4096;

// An instruction's label: the symbol read, the symbol written (an empty symbol shown as "_")
// and the move, separated by ",".
void appendInstructionLabel(QuotedText &label, const TIStruzione &istruzione);

} // namespace velmora
