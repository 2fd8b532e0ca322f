#pragma once

#include "istruzione.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A state name or symbol as a DOT ID. Written as it stands when it is a plain identifier (ASCII
// letters, digits and "_", not starting with a digit, and no DOT keyword) or a numeral;
// otherwise as a quoted string with '"' and '\' escaped, so that no name can break the file or
// add attributes to it.
std::string dotId(std::string_view name);

// The state diagram in the DOT language, every line ended by "\n": the current state a double
// circle, every instruction an edge from its state to its next state, labelled with the symbol
// read, the symbol written (an empty symbol shown as "_") and the move.
std::string stateDiagramDot(const std::vector<TIStruzione> &istruzioni,
                            std::string_view statoCorrente);

} // namespace velmora
