#include "windows/diagram/cycleinstructions.h"

#include "machine/runhistory.h"
#include "windows/run/slicedwork.h"

#include <algorithm>

namespace velmora {

namespace {

// Half a frame of a common screen per slice, and a fraction of a millisecond per unit.
constexpr std::chrono::milliseconds kSliceTime(8);
constexpr std::uint64_t kStepsPerUnit = 1 << 14;

} // namespace

CycleInstructions::CycleInstructions(QObject *parent)
    : QObject(parent)
    , search_(new SlicedWork(
          kSliceTime, [this] { return searchUnit(); }, this))
{}

CycleInstructions::~CycleInstructions() = default;

void CycleInstructions::follow(const RunHistory &history, bool search)
{
    const std::optional<Cycle> &cycle = history.cycle();
    if (cycle_ && cycle != cycle_) {
        search_->stop();
        cycle_.reset();
        instructions_.clear();
        applied_.clear();
        machine_ = Macchina();
    }
    // Every step from the cycle's start on stands in it; before that the copy would leave it out.
    if (!search || !cycle || cycle == cycle_ || history.steps() < cycle->start)
        return;
    cycle_ = cycle;
    machine_ = history.machine();
    stepsLeft_ = cycle->period;
    applied_.assign(machine_.Istruzioni().size(), false);
    search_->start();
}

bool CycleInstructions::searchUnit()
{
    for (std::uint64_t done = 0; done < kStepsPerUnit && stepsLeft_ > 0; ++done, --stepsLeft_) {
        // The run went through these steps already: they apply, and cannot fail.
        if (machine_.step() != StepOutcome::Applied)
            break;
        if (const std::optional<std::size_t> applied = machine_.appliedInstruction())
            applied_[*applied] = true;
    }
    if (stepsLeft_ > 0)
        return false;
    for (std::size_t i = 0; i < applied_.size(); ++i) {
        if (applied_[i])
            instructions_.push_back(i);
    }
    applied_.clear();
    machine_ = Macchina(); // the copy may be a large program
    Q_EMIT found();
    return true;
}

} // namespace velmora
