#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace velmora {

// Paints the cells for which a colour hook returns a colour with that fill and black text;
// every other cell keeps the view's own colours.
class RowColourDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using ColourHook = std::function<std::optional<QColor>(int column, int row)>;

    RowColourDelegate(ColourHook hook, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ColourHook hook_;
};

} // namespace velmora
