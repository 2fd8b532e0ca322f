/*
 * Hands every control to the base style unchanged, except a header label. A header label's text is
 * first elided on the right to the width of the label's rectangle.
 */
#include "windows/widgets/elidedheaderstyle.h"

#include <QStyleOptionHeader>

namespace velmora {

void ElidedHeaderStyle::drawControl(ControlElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (element != CE_HeaderLabel || !header) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The option's rectangle is the label's, inside the section's margins.
    QStyleOptionHeader elided = *header;
    // Eliding in a copy leaves the caller's option untouched; a title that fits comes back as it
    // was.
    elided.text =
        header->fontMetrics.elidedText(header->text, Qt::ElideRight, header->rect.width());
    QProxyStyle::drawControl(element, &elided, painter, widget);
}

} // namespace velmora
