#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace velmora {

// Calls a function at most once per frame of the screen that a widget shows on: at once when
// the latest call was a frame or more ago, otherwise when that frame is over. Requests in
// between are merged into that one call, so that what changes at every step of a fast run is
// shown as often as the screen can show it, and no more often.
class FrameThrottle final : public QObject
{
    Q_OBJECT

public:
    FrameThrottle(QWidget *shownOn, std::function<void()> show);

    void request();

private:
    void showNow();
    int frameMilliseconds() const;

    QWidget *shownOn_;
    std::function<void()> show_;
    QTimer pending_;
    QElapsedTimer sinceShown_;
};

} // namespace velmora
