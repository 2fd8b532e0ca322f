#pragma once

#include "machine/headrange.h"
#include "machine/macchina.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora {

class FormTimer;
class MachineSession;
class SlicedWork;

// The one owner of the machine's runs: "Avvia" at full speed or on the ticks of the timer
// tmrDelay, "Ferma", the delay, "Fino alla fine" (the run to the end, in slices between the
// window's events, which stops at the cycle of a machine that never halts and pauses after a
// billion steps), the step of "Passo" and what ends a run: a halt, a failed step, a step back,
// the window closing. It holds the run flag (through the session, the only place the flag is
// set from), the timer, the run to the end and the indicator, and every press, pick, tick and
// end of a run goes through one switch, handle().
//
// A run at full speed is a loop in the press of "Avvia": it asks for a step, then lets all the
// pending events of the window run, paints included, so that each step is shown and any press
// can come between two steps; the press returns when the run has ended. A second "Avvia" during
// it starts no loop of its own, and "Fino alla fine" takes the run over.
//
// Every run stops before a step that would apply an instruction with a breakpoint, but a run
// started where the latest one stopped at a breakpoint, nothing having changed since, takes that
// step and goes on from there. "Passo" never stops.
class RunController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunController)

public:
    static constexpr std::uint64_t kStepsPerStart = 1'000'000'000;

    // Who drives the steps now.
    enum class Mode {
        Idle,      // nobody
        FullSpeed, // the loop of "Avvia", maybe with ticks of the timer beside it
        Timed,     // the ticks of the timer
        ToEnd,     // the slices of "Fino alla fine"
        Paused,    // nobody: a run to the end paused after its steps, and nothing changed since
        InCycle,   // nobody: a run to the end stopped at the cycle it found, nothing changed since
    };

    // How a run to the end came to its end.
    enum class Ending {
        Halted,  // no instruction applies
        Stopped, // the run flag was cleared or the program emptied
        Paused,  // the steps per start have passed
        Cycle,   // a configuration came back: the machine never halts
        Failed,  // a step failed, changing nothing; failed() tells why
        // before an instruction with a breakpoint
        Breakpoint,
    };

    struct Event
    {
        enum class Kind {
            Start,       // "Avvia": fullSpeed with the delay "0", else interval
            Stop,        // "Ferma"
            DelayPicked, // a delay picked: interval
            Tick,        // the timer ticked
            Step,        // "Passo", or the step that a run asks for
            RunToEnd,    // "Fino alla fine"
            StepBack,    // "Indietro"
            Close,       // the window closes
        };
        Kind kind;
        bool fullSpeed = false;
        int interval = 0;
    };

    // The pause between two steps of a timed run, in milliseconds, from the delay's text.
    static int delayInterval(const QString &delay) { return delay.toInt() * 100; }

    explicit RunController(MachineSession &session, QObject *parent = nullptr);
    ~RunController() override;

    // Everything that happens to a run; see Event.
    void handle(const Event &event);

    Mode mode() const;
    bool indicatorGreen() const { return green_; }
    FormTimer &delayTimer() const { return *tmrDelay; }

    // Where the tape view keeps the head while it shows: a run to the end turns the tape after
    // each step as the view would, had it painted every step.
    void setView(std::function<std::optional<HeadRange>()> view) { view_ = std::move(view); }
    // The steps after which a run to the end pauses; kStepsPerStart unless set.
    void setStepsPerStart(std::uint64_t steps) { stepsPerStart_ = steps; }

Q_SIGNALS:
    // A run asks for a step, which the window makes as the button "Passo" does.
    void stepWanted();
    void indicatorChanged(bool green);
    // The mode changed, or the step count at which a run to the end stopped.
    void modeChanged();
    // A step of a run to the end failed with this message; the run has ended.
    void failed(const QString &message);

private:
    void runAtFullSpeed();
    // Whether the run stops before the step it would take now, at a breakpoint; ends it then.
    bool stopsAtBreakpoint();
    void step();
    // One unit of a run to the end; true when it ended.
    bool slice();
    void endRunToEnd(Ending ending);
    void setRunning(bool running);
    void setGreen(bool green);
    bool hasProgram() const;
    bool running() const;

    MachineSession &session_;
    FormTimer *tmrDelay;
    SlicedWork *toEnd_;
    std::function<std::optional<HeadRange>()> view_;
    bool green_ = false;
    bool loop_ = false;
    std::uint64_t stepsPerStart_ = kStepsPerStart;
    std::uint64_t left_ = 0;
    // Where a run to the end stopped short of a halt (Paused or InCycle) and at which step
    // count, until the next compile.
    struct Stop
    {
        Mode mode;
        std::uint64_t steps;
    };
    std::optional<Stop> stoppedAt_;
};

} // namespace velmora
