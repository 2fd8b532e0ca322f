#pragma once

#include <QColor>

namespace velmora {

// The named colours of the windows, with the values of the component library they come from.
inline const QColor clYellow(255, 255, 0);
inline const QColor clRed(255, 0, 0);
inline const QColor clGreen(0, 128, 0);
// The fill of an ordinary tape cell.
inline const QColor kCellGrey(0xF0, 0xF0, 0xF0);

// The rows of the table of test cases, after the last run of their case, and a value that a case
// cannot hold. Pale, under black text; the result's words and signs tell the same without them.
inline const QColor kPassedFill(0xC6, 0xEF, 0xCE);
inline const QColor kFailedFill(0xFF, 0xC7, 0xCE);
inline const QColor kNotRunFill(0xE0, 0xE0, 0xE0);
inline const QColor kRunningFill(0xCF, 0xE2, 0xF3);
inline const QColor kProblemFill(0xFF, 0xD9, 0x66);

} // namespace velmora
