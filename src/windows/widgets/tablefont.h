#pragma once

class QTableView;

namespace velmora {

// Sets the font size of a table's cells, in points; its rows grow with the font, as its column
// titles do.
void setTablePointSize(QTableView *table, int points);

} // namespace velmora
