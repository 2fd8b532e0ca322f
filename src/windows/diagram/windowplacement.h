#pragma once

#include <QRect>
#include <QSize>

namespace velmora {

// Where a window of size (its frame) goes so that it leaves the rectangle avoid in sight, on a
// screen whose free area is screen: right of avoid where the room there is at least
// minimumWidth, narrowed to that room; otherwise left of it in the same way; over it only when
// neither side has room. Its top is level with avoid's, and it stays on the screen as far as
// its size allows.
QRect placeBeside(const QRect &avoid, QSize size, int minimumWidth, const QRect &screen);

} // namespace velmora
