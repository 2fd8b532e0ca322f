#pragma once

#include <QWidget>

namespace velmora {

// A page of a tab widget that reports changes of its size.
class TabPage final : public QWidget
{
    Q_OBJECT

public:
    explicit TabPage(QWidget *parent = nullptr);

Q_SIGNALS:
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace velmora
