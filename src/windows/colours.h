#pragma once

#include <QColor>

namespace velmora {

// The named colours of the windows, with the values of the component library they come from.
inline const QColor clYellow(255, 255, 0);
inline const QColor clRed(255, 0, 0);
inline const QColor clGreen(0, 128, 0);
// The fill of an ordinary tape cell.
inline const QColor kCellGrey(0xF0, 0xF0, 0xF0);

} // namespace velmora
