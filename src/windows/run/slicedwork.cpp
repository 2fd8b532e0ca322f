#include "windows/run/slicedwork.h"

namespace velmora {

SlicedWork::SlicedWork(std::chrono::milliseconds sliceTime, std::function<bool()> unit,
                       QObject *parent)
    : QObject(parent)
    , sliceTime_(sliceTime)
    , unit_(std::move(unit))
{
    // Zero: a slice on every pass of the event loop, after the events waiting.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &SlicedWork::slice);
}

void SlicedWork::start()
{
    if (!running())
        timer_.start();
}

void SlicedWork::stop()
{
    timer_.stop();
}

void SlicedWork::slice()
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (unit_()) {
            stop();
            return;
        }
        // A unit may have stopped the work, and a receiver of its signals started another.
        if (!running())
            return;
    } while (std::chrono::nanoseconds(clock.nsecsElapsed()) < sliceTime_);
    Q_EMIT sliced();
}

} // namespace velmora
