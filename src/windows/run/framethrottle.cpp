#include "windows/run/framethrottle.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace velmora {

FrameThrottle::FrameThrottle(QWidget *shownOn, std::function<void()> show)
    : QObject(shownOn)
    , shownOn_(shownOn)
    , show_(std::move(show))
{
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &FrameThrottle::showNow);
}

void FrameThrottle::request()
{
    if (pending_.isActive())
        return;
    const int frame = frameMilliseconds();
    const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : frame;
    if (since >= frame)
        showNow();
    else
        pending_.start(static_cast<int>(frame - since));
}

void FrameThrottle::showNow()
{
    sinceShown_.start();
    show_();
}

int FrameThrottle::frameMilliseconds() const
{
    const QScreen *screen = shownOn_->screen();
    const qreal rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60.0;
    return static_cast<int>(std::ceil(1000.0 / rate));
}

} // namespace velmora
