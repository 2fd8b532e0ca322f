/*
 * Runs dot as a child process that turns dot text into an SVG drawing, one run at a time, and
 * reports the end of the current run through finished. Each start first stops the run before it.
 * stop bumps runs_, disconnects and kills the process, so that its late signals and queued reports
 * are dropped. finish clears process_ before it emits. A single-shot deadline ends a run that
 * outlasts timeLimit_ with DotTimedOut.
 */
#include "windows/diagram/dotlayout.h"

#include <QProcess>

namespace velmora {

DotLayout::DotLayout(std::chrono::seconds timeLimit, QObject *parent)
    : QObject(parent)
    , timeLimit_(timeLimit)
{
    deadline_.setSingleShot(true);
    // stop comes before the emit, so that a handler that starts a new run does not have it stopped
    // straight after.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        RenderOutcome outcome;
        outcome.format = PictureFormat::Svg;
        outcome.result = RenderOutcome::Result::DotTimedOut;
        outcome.failure = stoppedAtTimeLimit(timeLimit_);
        stop();
        emit finished(outcome, {});
    });
}

DotLayout::~DotLayout()
{
    // Runs that were stopped may not have been reaped yet. Killed, they end at once.
    for (QProcess *dot : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        // Disconnected first, so that the killed process's signals reach none of the lambdas;
        // waitForFinished reaps it before the children go.
        dot->disconnect(this);
        dot->kill();
        dot->waitForFinished();
    }
}

void DotLayout::start(std::string_view dotText)
{
    stop();
    RenderOutcome outcome;
    outcome.format = PictureFormat::Svg;
    const QString program = findDot();
    // The outcome is reported with only its format set.
    if (program.isEmpty()) {
        // Reported from the event loop, like every other end of a run, unless another has
        // started by then.
        QMetaObject::invokeMethod(
            this,
            [this, outcome, run = runs_] {
                // Any start or stop in between bumps runs_, so a report for an abandoned run is
                // dropped.
                if (run == runs_)
                    emit finished(outcome, {});
            },
            Qt::QueuedConnection);
        return;
    }

    auto *dot = new QProcess(this);
    process_ = dot;
    connect(dot, &QProcess::errorOccurred, this,
            [this, dot, outcome](QProcess::ProcessError error) {
                // Other errors still end in finished, which reports them.
                if (error == QProcess::FailedToStart && dot == process_)
                    finish(outcome, {});
            });
    connect(dot, &QProcess::finished, this, [this, dot, outcome]() mutable {
        if (dot != process_)
            return;
        const QByteArray svg = dot->readAllStandardOutput();
        // Success needs a normal exit, exit code 0 and some output.
        if (dot->exitStatus() == QProcess::NormalExit && dot->exitCode() == 0 && !svg.isEmpty()) {
            outcome.result = RenderOutcome::Result::Produced;
            finish(outcome, svg);
        } else {
            outcome.result = RenderOutcome::Result::DotFailed;
            outcome.failure = dotFailure(*dot);
            finish(outcome, {});
        }
    });
    // Armed before the process starts, because a failure to start can finish the run inside
    // start(), and finish stops the deadline.
    deadline_.start(timeLimit_);
    dot->start(program, {QStringLiteral("-Tsvg")});
    if (dot != process_)
        return; // it could not start, and that has been reported
    // The write channel is closed, so that dot sees the end of its input.
    dot->write(dotText.data(), static_cast<qint64>(dotText.size()));
    dot->closeWriteChannel();
}

void DotLayout::stop()
{
    ++runs_;
    deadline_.stop();
    QProcess *dot = process_;
    if (!dot)
        return;
    process_.clear();
    dot->disconnect(this);
    dot->kill();
    // Reaped without blocking: deleted once the killed process has ended.
    connect(dot, &QProcess::finished, dot, &QObject::deleteLater);
    if (dot->state() == QProcess::NotRunning)
        dot->deleteLater();
}

void DotLayout::finish(const RenderOutcome &outcome, const QByteArray &svg)
{
    deadline_.stop();
    // process_ is cleared before the emit, so that a handler calling start or stop finds no run to
    // kill.
    if (QProcess *dot = process_) {
        process_.clear();
        dot->deleteLater();
    }
    emit finished(outcome, svg);
}

} // namespace velmora
