#pragma once

#include <QString>

#include <optional>

class QTableView;
class QWidget;

namespace velmora {

// The font size in points that a text of the size box asks for: a whole decimal number from 8
// to 100, with optional leading blanks and sign and nothing after its digits; none otherwise.
std::optional<int> fontSizeOf(const QString &text);

void setPointSize(QWidget *widget, int points);
// Sets the font size of a table's cells, in points; its rows grow with the font, as its column
// titles do.
void setTablePointSize(QTableView *table, int points);

} // namespace velmora
