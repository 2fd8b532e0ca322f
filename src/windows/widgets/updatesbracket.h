#pragma once

#include <QWidget>

namespace velmora {

// Holds back a window's painting and layout until the scope ends, also on an exception.
class UpdatesBracket
{
public:
    explicit UpdatesBracket(QWidget *window)
        : window_(window)
    {
        window_->setUpdatesEnabled(false);
    }
    ~UpdatesBracket() { window_->setUpdatesEnabled(true); }
    UpdatesBracket(const UpdatesBracket &) = delete;
    UpdatesBracket &operator=(const UpdatesBracket &) = delete;

private:
    QWidget *window_;
};

} // namespace velmora
