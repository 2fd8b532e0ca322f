#pragma once

#include <QString>

#include <string>

namespace velmora {

// A state or symbol as the grid and the state list show it. Qt lays out an item's whole text on
// every paint, also where it shows a few letters of it: a name of a million bytes took seconds
// per paint. No screen has room for more than kShownNameBytes of a name, so a longer one is cut
// there, at a character's start, and ends with "…".
inline constexpr std::size_t kShownNameBytes = 1000;

QString shownName(const std::string &name);

} // namespace velmora
