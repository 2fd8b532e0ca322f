#include "windows/widgets/tablefont.h"

#include <QHeaderView>
#include <QTableView>

namespace velmora {

void setTablePointSize(QTableView *table, int points)
{
    QFont font = table->font();
    font.setPointSize(points);
    table->setFont(font);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
}

} // namespace velmora
