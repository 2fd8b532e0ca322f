#include "windows/run/runtoend.h"

#include "machine/runhistory.h"
#include "windows/widgets/errorreport.h"

#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>

namespace velmora {

namespace {

// How long one slice keeps the window's events waiting: half a frame of a common screen.
constexpr std::chrono::nanoseconds kSliceTime = std::chrono::milliseconds(8);
constexpr std::uint64_t kFirstSlice = 1 << 14;
constexpr std::uint64_t kSmallestSlice = 1 << 10;

} // namespace

RunToEnd::RunToEnd(RunHistory &history, QWidget *window)
    : QObject(window)
    , history_(history)
    , window_(window)
{
    // Every pass of the event loop runs a slice.
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &RunToEnd::slice);
}

void RunToEnd::start()
{
    history_.setInEsecuzione(true);
    if (running())
        return;
    left_ = stepsPerStart_;
    sliceSteps_ = kFirstSlice;
    slices_.start();
}

void RunToEnd::slice()
{
    reportErrors(window_, [this] {
        const Macchina &machine = history_.machine();
        // A new compile may leave nothing to run.
        if (!machine.InEsecuzione() || machine.Istruzioni().empty()) {
            history_.setInEsecuzione(false);
            end(Ending::Stopped);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        RunResult result;
        try {
            result = history_.run(std::min(sliceSteps_, left_), view_ ? view_() : std::nullopt);
        } catch (...) {
            history_.setInEsecuzione(false);
            end(Ending::Failed);
            throw;
        }
        left_ -= result.applied;
        if (result.halted) {
            end(Ending::Halted);
        } else if (left_ == 0) {
            history_.setInEsecuzione(false);
            end(Ending::Paused);
        } else {
            adapt(result.applied, std::chrono::nanoseconds(clock.nsecsElapsed()));
            Q_EMIT progressed();
        }
    });
}

void RunToEnd::end(Ending ending)
{
    slices_.stop();
    Q_EMIT ended(ending);
}

void RunToEnd::adapt(std::uint64_t applied, std::chrono::nanoseconds took)
{
    if (applied < sliceSteps_)
        return;
    // At most twice or half the last size, so that one slow or quick slice does not swing it.
    const double factor =
        std::clamp(static_cast<double>(kSliceTime.count()) /
                       static_cast<double>(std::max<std::int64_t>(took.count(), 1)),
                   0.5, 2.0);
    sliceSteps_ = std::max(kSmallestSlice,
                           static_cast<std::uint64_t>(static_cast<double>(sliceSteps_) * factor));
}

} // namespace velmora
