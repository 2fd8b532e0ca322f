#pragma once

#include "machine/macchina.h"
#include "testcases/caserun.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

class SlicedWork;

// Runs test cases one after the other on copies of one program, in slices of a few milliseconds
// on the event loop, so that the window answers between them however long a case runs. Cases
// are known by the number their caller gave them.
class CaseBatchRunner final : public QObject
{
    Q_OBJECT

public:
    using NumberedCase = std::pair<int, TestCase>;

    explicit CaseBatchRunner(QObject *parent = nullptr);

    // Starts the cases; a batch still running is stopped first.
    void start(Macchina program, std::vector<NumberedCase> cases);
    // Ends the batch where it is; finished follows at once.
    void stop();
    bool running() const;

Q_SIGNALS:
    void caseStarted(int number);
    // Now and then while a case runs, and when a batch is stopped in the middle of it.
    void progressed(int number, std::uint64_t steps);
    void caseFinished(int number, const velmora::CaseResult &result);
    void finished(bool stopped);

private:
    // Runs a few thousand steps of the case under way, or starts the next; true when every case
    // has finished.
    bool advance();
    void finish(bool stopped);

    Macchina program_;
    std::vector<NumberedCase> cases_;
    std::size_t next_ = 0;
    std::optional<CaseRun> current_;
    SlicedWork *slices_;
};

} // namespace velmora
