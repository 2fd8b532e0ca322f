// What the desktop test needs beyond xdotool: of the X server, a picture of one window, where
// the pixels of one colour lie in part of it, and the close request a window manager sends when
// the user clicks a window's close box; of the form, where a control was designed.
//
//   windowtool shot WINDOW FILE.png
//   windowtool find WINDOW X Y WIDTH HEIGHT RRGGBB   prints "count x y width height"
//   windowtool close WINDOW
//   windowtool form FORM.ui NAME                     prints "x y width height anchors"
#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

QImage grab(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    XImage *image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xff000000u);
    XDestroyImage(image);
    return picture;
}

// How many pixels of the colour the area holds, and the smallest rectangle around them.
std::pair<long, QRect> findPixels(const QImage &picture, const QRect &area, QRgb colour)
{
    long count = 0;
    QRect bounds;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (picture.pixel(x, y) == colour) {
                ++count;
                bounds |= QRect(x, y, 1, 1);
            }
    return {count, bounds};
}

void sendDeleteWindow(Display *display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// A control as the form designs it: its rectangle in its parent (for a page, which has none,
// 0, 0 and its design size) and the parent's edges it keeps its distance to.
struct DesignedControl
{
    QRect geometry;
    QString anchors = QStringLiteral("left|top");
};

std::optional<DesignedControl> designedControl(const QString &formPath, const QString &name)
{
    QFile file(formPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader form(&file);
    int depth = 0;
    int controlDepth = 0; // of the control's element, once found
    QString property;
    QHash<QString, int> numbers;
    DesignedControl control;
    while (!form.atEnd()) {
        const QXmlStreamReader::TokenType token = form.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (depth-- == controlDepth)
                break;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (controlDepth == 0) {
            if (form.name() == u"widget" && form.attributes().value(QStringLiteral("name")) == name)
                controlDepth = depth;
        } else if (depth == controlDepth + 1) {
            property = form.name() == u"property"
                           ? form.attributes().value(QStringLiteral("name")).toString()
                           : QString();
        } else if (depth == controlDepth + 2 && property == u"anchors") {
            control.anchors = form.readElementText();
            --depth; // the text was read with its end
        } else if (depth == controlDepth + 3 &&
                   (property == u"geometry" || property == u"designSize")) {
            numbers[form.name().toString()] = form.readElementText().toInt();
            --depth;
        }
    }
    if (controlDepth == 0 || form.hasError())
        return std::nullopt;
    control.geometry =
        QRect(numbers.value(QStringLiteral("x")), numbers.value(QStringLiteral("y")),
              numbers.value(QStringLiteral("width")), numbers.value(QStringLiteral("height")));
    return control;
}

int usage()
{
    std::fputs("usage: windowtool shot WINDOW FILE.png\n"
               "       windowtool find WINDOW X Y WIDTH HEIGHT RRGGBB\n"
               "       windowtool close WINDOW\n"
               "       windowtool form FORM.ui NAME\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return usage();
    const QString command = QString::fromLocal8Bit(argv[1]);
    if (command == QLatin1String("form") && argc == 4) {
        const auto control =
            designedControl(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        if (!control) {
            std::fprintf(stderr, "windowtool: the form %s has no control %s\n", argv[2], argv[3]);
            return 1;
        }
        const QRect &g = control->geometry;
        std::printf("%d %d %d %d %s\n", g.x(), g.y(), g.width(), g.height(),
                    qPrintable(control->anchors));
        return 0;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::fputs("windowtool: cannot open the display\n", stderr);
        return 1;
    }

    if (command == QLatin1String("close") && argc == 3) {
        sendDeleteWindow(display.get(), window);
        return 0;
    }
    if (command == QLatin1String("shot") && argc == 4) {
        const QImage picture = grab(display.get(), window);
        if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            std::fprintf(stderr, "windowtool: cannot save window %s to %s\n", argv[2], argv[3]);
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("find") && argc == 8) {
        const QImage picture = grab(display.get(), window);
        const QColor colour(QLatin1Char('#') + QString::fromLocal8Bit(argv[7]));
        if (picture.isNull() || !colour.isValid()) {
            std::fprintf(stderr, "windowtool: cannot read window %s or colour %s\n", argv[2],
                         argv[7]);
            return 1;
        }
        const QRect area(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                         std::atoi(argv[6]));
        const auto [count, bounds] = findPixels(picture, area, colour.rgb());
        std::printf("%ld %d %d %d %d\n", count, bounds.x(), bounds.y(), bounds.width(),
                    bounds.height());
        return 0;
    }
    return usage();
}
