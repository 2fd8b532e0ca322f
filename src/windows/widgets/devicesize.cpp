#include "windows/widgets/devicesize.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace velmora {

void fitDeviceSize(QWidget *window, QSize pixels)
{
    if ((QSizeF(window->size()) * window->devicePixelRatioF()).toSize() == pixels)
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    // Qt takes the size the server reports back as the same logical size, and keeps it.
    const quint32 size[] = {static_cast<quint32>(pixels.width()),
                            static_cast<quint32>(pixels.height())};
    xcb_configure_window(x11->connection(), static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(x11->connection());
}

} // namespace velmora
