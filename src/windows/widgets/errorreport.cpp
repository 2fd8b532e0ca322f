#include "windows/widgets/errorreport.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <exception>

namespace velmora {

void reportErrors(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
    } catch (const std::exception &error) {
        QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(),
                              QString::fromUtf8(error.what()));
    }
}

} // namespace velmora
