#pragma once

#include <QSize>

class QWidget;

namespace velmora {

// Makes a shown top-level window exactly pixels device pixels large where Qt cannot: with a
// scale factor such as 1.5 no whole logical size gives 640 device pixels (427 give 641). On X11
// the native window is resized; elsewhere, and when the logical size already fits, nothing
// changes.
void fitDeviceSize(QWidget *window, QSize pixels);

} // namespace velmora
