#pragma once

#include <QProxyStyle>

namespace velmora {

// The style of a table's header whose titles end in "…" where their section is too narrow for
// them, as the table's cells do; Qt's own styles cut such a title off at both ends.
class ElidedHeaderStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace velmora
