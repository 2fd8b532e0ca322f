#pragma once

#include <QString>
#include <QWidget>

namespace velmora {

// The window's widget of that type and object name; a missing one ends the program, naming it.
template<typename Widget>
Widget *child(const QWidget &window, const char *name)
{
    auto *widget = window.findChild<Widget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget named %s", name);
    return widget;
}

} // namespace velmora
