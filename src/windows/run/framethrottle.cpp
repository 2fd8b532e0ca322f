/*
 * Merges requests into one call of show_ per frame: request() either calls at once or arms the
 * single-shot pending_ timer for the rest of the frame, and showNow() restarts the clock that
 * sinceShown_ keeps.
 */
#include "windows/run/framethrottle.h"

namespace velmora {

namespace {

constexpr std::chrono::nanoseconds kSixtyHertz(1'000'000'000 / 60);

} // namespace

FrameThrottle::FrameThrottle(std::function<void()> show, QObject *parent)
    : QObject(parent)
    , show_(std::move(show))
    , frame_([] { return kSixtyHertz; })
{
    pending_.setSingleShot(true);
    pending_.setTimerType(Qt::PreciseTimer);
    connect(&pending_, &QTimer::timeout, this, &FrameThrottle::showNow);
}

void FrameThrottle::request()
{
    if (pending_.isActive())
        return;
    // Rounded up so the wait never ends early: 16 666 666 ns becomes 17 ms.
    const auto frame = std::chrono::ceil<std::chrono::milliseconds>(frame_());
    // Before the first show the elapsed time counts as a whole frame, so the first request shows
    // at once.
    const std::chrono::milliseconds since(sinceShown_.isValid() ? sinceShown_.elapsed()
                                                                : frame.count());
    if (since >= frame)
        showNow();
    else
        pending_.start(frame - since);
}

void FrameThrottle::showNow()
{
    sinceShown_.start();
    show_();
}

} // namespace velmora
