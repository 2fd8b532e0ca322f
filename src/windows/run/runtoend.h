#pragma once

#include "machine/headrange.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace velmora {

class RunHistory;

// "Fino alla fine": runs the machine at its own speed, without showing each step, in slices
// between the window's events, so that the window stays responsive and "Ferma" is heard. The run
// goes on while the machine's run flag is set, and ends when the machine halts, when the flag is
// cleared, or when a billion steps have passed since start(); then it pauses, clearing the flag,
// and a new start() goes on.
class RunToEnd final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::uint64_t kStepsPerStart = 1'000'000'000;

    enum class Ending {
        Halted,  // no instruction applies
        Stopped, // the run flag was cleared or the program emptied
        Paused,  // the steps per start have passed
        Failed,  // a step failed, changing nothing; the error is being reported
    };

    // Errors of a step are reported on window.
    RunToEnd(RunHistory &history, QWidget *window);

    // Where the tape view keeps the head while it shows: the run turns the tape after each step
    // as the view would, had it painted every step.
    void setView(std::function<std::optional<HeadRange>()> view) { view_ = std::move(view); }

    // The steps after which a run pauses; kStepsPerStart unless set.
    void setStepsPerStart(std::uint64_t steps) { stepsPerStart_ = steps; }

    // Sets the run flag and runs from the next pass of the event loop on; nothing more while a
    // run goes on already.
    void start();
    bool running() const { return slices_.isActive(); }

Q_SIGNALS:
    // After each slice that did not end the run.
    void progressed();
    void ended(velmora::RunToEnd::Ending ending);

private:
    void slice();
    void end(Ending ending);
    // Sizes the next slice from the time this one took.
    void adapt(std::uint64_t applied, std::chrono::nanoseconds took);

    RunHistory &history_;
    QWidget *window_;
    std::function<std::optional<HeadRange>()> view_;
    QTimer slices_;
    std::uint64_t stepsPerStart_ = kStepsPerStart;
    std::uint64_t left_ = 0;
    std::uint64_t sliceSteps_ = 0;
};

} // namespace velmora
