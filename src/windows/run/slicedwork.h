#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace velmora {

// Work done in slices between the events of the window, so that the window paints and takes
// input however long the work runs: on every pass of the event loop, after the events waiting,
// the unit of work is done again and again until the slice's time is up. A unit is a small,
// bounded piece of the work (a few thousand steps of a machine) and says when the work is over;
// it may also stop the work itself.
class SlicedWork final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlicedWork)

public:
    // unit returns true when there is no more work.
    SlicedWork(std::chrono::milliseconds sliceTime, std::function<bool()> unit,
               QObject *parent = nullptr);

    // Starts the slices from the next pass of the event loop; nothing while they run already.
    void start();
    // No more slices, also when called by a unit.
    void stop();
    bool running() const { return timer_.isActive(); }

Q_SIGNALS:
    // After each slice that did not end the work.
    void sliced();

private:
    void slice();

    std::chrono::milliseconds sliceTime_;
    std::function<bool()> unit_;
    QTimer timer_;
};

} // namespace velmora
