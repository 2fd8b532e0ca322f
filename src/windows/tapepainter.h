#pragma once

class QFont;
class QPainter;
class QSize;

namespace velmora {

class Macchina;
struct TapeView;

// One paint of the tape view in a client area of the given size: lays the cells out in rows,
// turns the machine's tape until the head lies in view, then draws every placed cell, the
// head's in bold on yellow with a thicker outline.
void paintTape(QPainter &painter, const QFont &font, QSize clientSize, Macchina &machine,
               TapeView &view);

} // namespace velmora
