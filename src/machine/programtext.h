#pragma once

#include "machine/istruzione.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The textual side of the program format: normalising, splitting into statements,
// reading an instruction and trimming tape pieces. Pure functions over byte strings.
namespace velmora {

// The wildcard state or symbol, and the blank as programs write it.
inline constexpr std::string_view kWildcard = "*";
inline constexpr std::string_view kBlank = "_";

// Applies the five replace-all passes: "\r\n", "\n\r", "\r", "\n" each become ";",
// then every space is removed.
std::string normaliseText(std::string_view text);

// Splits at every ";", keeping empty statements: k separators give k + 1 views into text.
std::vector<std::string_view> splitStatements(std::string_view text);

// Removes leading and trailing bytes below 33; bytes from 128 up are kept.
std::string_view trimControls(std::string_view s);

// Reads an instruction statement into r. For anything else r.StatoCorrente is left empty.
void LeggiIstruzione(std::string_view statement, TIStruzione &r);

// The list of tape pieces when statement is a tape line ("I=" first), otherwise nothing.
std::optional<std::string_view> tapeLineBody(std::string_view statement);

// Calls visit(piece) for each ","-separated piece of a tape line's body, trimmed, in order.
// A "," at the very end adds no piece.
template<typename Visitor>
void forEachTapePiece(std::string_view body, Visitor &&visit)
{
    while (!body.empty()) {
        const auto comma = body.find(',');
        const std::string_view piece = body.substr(0, comma);
        body = comma == std::string_view::npos ? std::string_view{} : body.substr(comma + 1);
        visit(trimControls(piece));
    }
}

} // namespace velmora
