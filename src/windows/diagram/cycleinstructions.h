#pragma once

#include "machine/cyclewatch.h"
#include "machine/macchina.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

class RunHistory;
class SlicedWork;

// The instructions that a run's cycle applies, at steps μ to μ + λ - 1, for the diagram to show.
// They are found by stepping a copy of the machine once round the cycle from a step inside it,
// in slices between the window's events, so that a period of a billion steps never holds the
// window up; the search starts only when asked, as the diagram window asks while it shows.
class CycleInstructions final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CycleInstructions)

public:
    explicit CycleInstructions(QObject *parent = nullptr);
    ~CycleInstructions() override;

    // Follows history's cycle: forgets what was found for another one or none, and with search,
    // starts the search when the machine stands in a cycle whose instructions are not known yet.
    void follow(const RunHistory &history, bool search);
    // The instructions of the cycle last followed, by index, in program order; empty while they
    // are not known.
    const std::vector<std::size_t> &instructions() const { return instructions_; }

Q_SIGNALS:
    void found();

private:
    // One unit of the search; true when it ended.
    bool searchUnit();

    std::optional<Cycle> cycle_; // the cycle searched or found
    std::vector<std::size_t> instructions_;
    Macchina machine_; // the copy that goes round the cycle
    std::uint64_t stepsLeft_ = 0;
    std::vector<bool> applied_; // by instruction, during the search
    SlicedWork *search_;
};

} // namespace velmora
