#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace velmora {

// Calls a function at most once per frame of a screen: at once when the latest call was a frame
// or more ago, otherwise when that frame is over. Requests in between are merged into that one
// call, so that what changes at every step of a fast run is shown as often as the screen can
// show it, and no more often.
class FrameThrottle final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrameThrottle)

public:
    using FrameLength = std::function<std::chrono::nanoseconds()>;

    explicit FrameThrottle(std::function<void()> show, QObject *parent = nullptr);

    // How long a frame of the screen lasts, asked at each request; a 60 Hz screen's unless set.
    void setFrameLength(FrameLength frame) { frame_ = std::move(frame); }
    void request();

private:
    void showNow();

    std::function<void()> show_;
    FrameLength frame_;
    QTimer pending_;
    QElapsedTimer sinceShown_;
};

} // namespace velmora
