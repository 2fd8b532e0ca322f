#include "windows/testcases/casebatchrunner.h"

#include <QElapsedTimer>

namespace velmora {

namespace {

// A slice ends after this long, so that the window can paint and take input between slices.
constexpr qint64 kSliceMilliseconds = 15;
// Steps between two looks at the clock: a fraction of a millisecond.
constexpr std::uint64_t kStepsPerLook = 4096;

} // namespace

CaseBatchRunner::CaseBatchRunner(QObject *parent)
    : QObject(parent)
{
    // Zero: a slice on every pass of the event loop, after the events waiting.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &CaseBatchRunner::slice);
}

void CaseBatchRunner::start(Macchina program, std::vector<NumberedCase> cases)
{
    if (running())
        stop();
    program_ = std::move(program);
    cases_ = std::move(cases);
    next_ = 0;
    current_.reset();
    timer_.start();
}

void CaseBatchRunner::stop()
{
    if (!running())
        return;
    if (current_)
        Q_EMIT progressed(cases_[next_ - 1].first, current_->steps());
    finish(true);
}

void CaseBatchRunner::finish(bool stopped)
{
    timer_.stop();
    current_.reset();
    cases_.clear();
    Q_EMIT finished(stopped);
}

void CaseBatchRunner::slice()
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (!current_) {
            if (next_ == cases_.size()) {
                finish(false);
                return;
            }
            current_.emplace(program_, cases_[next_].second);
            ++next_;
            Q_EMIT caseStarted(cases_[next_ - 1].first);
            if (!running())
                return;
        }
        if (current_->advance(kStepsPerLook)) {
            const CaseResult result = current_->result();
            current_.reset();
            Q_EMIT caseFinished(cases_[next_ - 1].first, result);
        }
        // A receiver may have stopped the batch, as after caseStarted.
        if (!running())
            return;
    } while (clock.elapsed() < kSliceMilliseconds);
    if (current_)
        Q_EMIT progressed(cases_[next_ - 1].first, current_->steps());
}

} // namespace velmora
