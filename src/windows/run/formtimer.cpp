/*
 * Keeps a QTimer in step with an enabled flag and an interval: each setter returns early on an
 * unchanged value, so a running timer keeps its rhythm, and otherwise calls restart().
 */
#include "windows/run/formtimer.h"

namespace velmora {

FormTimer::FormTimer(int interval, bool enabled, QObject *parent)
    : QObject(parent)
    , interval_(interval)
    , enabled_(enabled)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FormTimer::timeout);
    restart();
}

void FormTimer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void FormTimer::setInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    restart();
}

void FormTimer::restart()
{
    // An interval of 0 or less stops the timer while enabled_ stays true.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace velmora
