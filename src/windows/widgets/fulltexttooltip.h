#pragma once

#include <QStyledItemDelegate>

namespace velmora {

// Draws items as usual and shows an item's whole text as its tooltip where the view has room
// for part of it only, cut with "…".
class FullTextToolTipDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace velmora
