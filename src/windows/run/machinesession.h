#pragma once

#include "machine/headrange.h"
#include "machine/runhistory.h"

#include <QFlags>
#include <QObject>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class FrameThrottle;

// The machine of the window and everything done to it: the one owner of the run's history and
// of the run that the latest compile ended, kept for its trace. The windows change the machine
// only through it, and show it by connecting once to its two signals: compiled when there is a
// new machine, with a new program or none, which changes everything; changed with what any
// other change touched. What changes during a run to the end is told at most once per frame of
// the screen; every other change at once.
//
// It also keeps the breakpoints, the instructions before which a run stops. A breakpoint belongs
// to its instruction's text as compiled, so it stays through a compile that keeps an instruction
// of that text and goes with the last one; breakpointsChanged tells of a toggle.
class MachineSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MachineSession)

public:
    enum class Change : unsigned {
        State = 1U << 0,   // the current state
        Head = 1U << 1,    // the cell under the head
        Cells = 1U << 2,   // what the cells hold
        Turn = 1U << 3,    // the tape turned with the head: the cells are numbered anew
        Applied = 1U << 4, // the instruction that the latest step applied
        Status = 1U << 5,  // the step count, or why the machine halted
    };
    Q_DECLARE_FLAGS(Changes, Change)
    static constexpr Changes everything()
    {
        return Changes(Change::State) | Change::Head | Change::Cells | Change::Turn |
               Change::Applied | Change::Status;
    }

    explicit MachineSession(QObject *parent = nullptr);
    ~MachineSession() override;

    const Macchina &machine() const { return history_.machine(); }
    const RunHistory &history() const { return history_; }
    // Whether a program was compiled since the machine was emptied; the grid shows no row until
    // then.
    bool hasProgram() const { return hasProgram_; }

    // Empties the machine: no program, no state, no run.
    void clear();
    // Compiles text into a new machine (also when it fails halfway: the history starts again
    // either way). The run that the compile ends stays for its trace when it made a step.
    void compile(std::string_view text);
    // Writes a test case's input from cell 0 over a cleared tape and starts again from there, as
    // the case starts.
    void startCase(const std::string &input);

    // One step, as Macchina::step; throws MachineError like it, changing nothing.
    StepOutcome step();
    // Takes back the latest step or change by hand; false at the earliest point kept.
    bool stepBack();
    // Changes by hand.
    void moveHead(int cells);
    void setHead(int cell);
    void rotateTape(int places);
    void selectState(std::optional<std::size_t> state);
    // Steps at the machine's own speed, as RunHistory::run, and stops where runStopsHere() would;
    // what it changed is told with the next frame, or at once by the next change or by showRun().
    RunResult run(std::uint64_t maxSteps, std::optional<HeadRange> view);
    // Tells at once what the runs since the latest frame changed.
    void showRun();
    // The tape view's own turns before a paint. They change nothing that any view shows, so
    // nobody is told.
    void rotateTapeForView(int places);
    // The run flag, which only the run control sets.
    void setInEsecuzione(bool running);

    // The latest run with steps: the one since the compile or, when that has none yet, the one
    // that the compile ended; none when neither made a step.
    const RunHistory *tracedRun() const;

    // How long a frame of the screen lasts, for the changes of a run to the end.
    void setFrameLength(std::function<std::chrono::nanoseconds()> frame);

    bool hasBreakpoint(std::size_t instruction) const
    {
        return instruction < stopBefore_.size() && stopBefore_[instruction];
    }
    void toggleBreakpoint(std::size_t instruction);
    // Toggles the breakpoints of every instruction of the state (not those of "*"): sets them all
    // unless all have one, and then takes them all away.
    void toggleStateBreakpoints(std::size_t state);
    // Whether a run stops before the next step: it applies an instruction with a breakpoint, and
    // the latest run has not stopped here already (then a new run goes on from here).
    bool runStopsHere() const;
    // A run stopped before the next step, at a breakpoint: told as a change of Status, and kept
    // until the next change.
    void stopAtBreakpoint();
    // Where the latest run stopped at a breakpoint, when nothing has changed since: the current
    // state and the symbol as the step reads them.
    const std::optional<Halt> &breakpointStop() const { return breakpointStop_; }

Q_SIGNALS:
    void compiled();
    void changed(velmora::MachineSession::Changes what);
    void breakpointsChanged();

private:
    using InstructionText = std::array<std::string, 5>;

    void tell(Changes what);
    // Marks the instructions whose texts have a breakpoint, and forgets the texts that no
    // instruction has any more.
    void placeBreakpoints();

    RunHistory history_;
    RunHistory previousRun_;
    bool hasProgram_ = false;
    Changes pending_;
    FrameThrottle *runFrames_;
    std::set<InstructionText> breakpoints_;
    // By instruction; empty when no instruction has a breakpoint, so that runs check nothing.
    std::vector<bool> stopBefore_;
    std::optional<Halt> breakpointStop_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MachineSession::Changes)

} // namespace velmora
