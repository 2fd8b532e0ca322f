#pragma once

#include "machine/istruzione.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A state name or symbol as a DOT ID. Written as it stands when it is a plain identifier (ASCII
// letters, digits and "_", not starting with a digit, and no DOT keyword) or a numeral of up to
// 4096 bytes; otherwise as a quoted string with '"' and '\' escaped, so that no name can break
// the file or add attributes to it. Bytes that dot or its SVG cannot take (NUL, other control
// characters but tab, invalid UTF-8, U+FFFE and U+FFFF) are written as "\x" and two hex digits,
// and long runs are cut by a backslash and a line break, which dot drops: every name is kept
// whole and distinct names stay distinct.
std::string dotId(std::string_view name);

// The state diagram in the DOT language, every line ended by "\n": the current state a double
// circle, every instruction an edge from its state to its next state, labelled with the symbol
// read, the symbol written (an empty symbol shown as "_") and the move. A byte that is not UTF-8
// shows in a label as its Windows-1252 character; a state whose name holds one gets a line of
// its own after the edges that labels its node so.
std::string stateDiagramDot(const std::vector<TIStruzione> &instructions,
                            std::string_view currentState);

} // namespace velmora
