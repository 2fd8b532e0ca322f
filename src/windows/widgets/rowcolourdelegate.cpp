#include "windows/widgets/rowcolourdelegate.h"

namespace velmora {

RowColourDelegate::RowColourDelegate(ColourHook hook, QObject *parent)
    : QStyledItemDelegate(parent)
    , hook_(std::move(hook))
{}

void RowColourDelegate::initStyleOption(QStyleOptionViewItem *option,
                                        const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const std::optional<QColor> fill = hook_(index.column(), index.row());
    if (!fill)
        return;
    option->backgroundBrush = *fill;
    option->palette.setColor(QPalette::Text, Qt::black);
    // The style would paint its selection highlight over the fill.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
}

} // namespace velmora
