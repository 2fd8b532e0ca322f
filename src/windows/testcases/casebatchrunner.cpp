#include "windows/testcases/casebatchrunner.h"

#include "windows/run/slicedwork.h"

namespace velmora {

namespace {

// A slice ends after this long, so that the window can paint and take input between slices.
constexpr std::chrono::milliseconds kSliceTime(15);
// Steps between two looks at the clock: a fraction of a millisecond.
constexpr std::uint64_t kStepsPerLook = 4096;

} // namespace

CaseBatchRunner::CaseBatchRunner(QObject *parent)
    : QObject(parent)
    , slices_(new SlicedWork(
          kSliceTime, [this] { return advance(); }, this))
{
    connect(slices_, &SlicedWork::sliced, this, [this] {
        if (current_)
            Q_EMIT progressed(cases_[next_ - 1].first, current_->steps());
    });
}

bool CaseBatchRunner::running() const
{
    return slices_->running();
}

void CaseBatchRunner::start(Macchina program, std::vector<NumberedCase> cases)
{
    if (running())
        stop();
    program_ = std::move(program);
    cases_ = std::move(cases);
    next_ = 0;
    current_.reset();
    slices_->start();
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
    slices_->stop();
    current_.reset();
    cases_.clear();
    Q_EMIT finished(stopped);
}

bool CaseBatchRunner::advance()
{
    if (!current_) {
        if (next_ == cases_.size()) {
            finish(false);
            return true;
        }
        current_.emplace(program_, cases_[next_].second);
        ++next_;
        // A receiver may stop the batch, which the slices then see.
        Q_EMIT caseStarted(cases_[next_ - 1].first);
        return false;
    }
    if (current_->advance(kStepsPerLook)) {
        const CaseResult result = current_->result();
        current_.reset();
        Q_EMIT caseFinished(cases_[next_ - 1].first, result);
    }
    return false;
}

} // namespace velmora
