/*
 * Runs a body and shows any standard exception it throws in a critical message box titled with the
 * application's display name.
 */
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
        // Only exceptions derived from std::exception are caught here, and their text is read as
        // UTF-8.
        reportError(parent, QString::fromUtf8(error.what()));
    }
}

void reportError(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), message);
}

} // namespace velmora
