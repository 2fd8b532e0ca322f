#pragma once

#include "export/dotrenderer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <string_view>

class QProcess;

namespace velmora {

// Lays out a diagram with Graphviz dot in the background: dot, found as the export finds it,
// reads the DOT text on its standard input and writes SVG on its standard output, while the
// event loop goes on. A run still going after the time limit is killed.
class DotLayout final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DotLayout)

public:
    explicit DotLayout(std::chrono::seconds timeLimit = kDotTimeLimit, QObject *parent = nullptr);
    ~DotLayout() override;

    // Starts laying out dotText; a run still going is stopped first, and reports nothing.
    void start(std::string_view dotText);
    // Stops a run still going; it reports nothing.
    void stop();
    bool running() const { return !process_.isNull(); }

signals:
    // The end of the run last started: with Produced, svg holds the drawing; otherwise
    // DotNotFound, DotFailed or DotTimedOut, with what went wrong, and svg is empty.
    void finished(const velmora::RenderOutcome &outcome, const QByteArray &svg);

private:
    void finish(const RenderOutcome &outcome, const QByteArray &svg);

    std::chrono::seconds timeLimit_;
    // Counts the runs started and stopped, so that a report due to an earlier one is dropped.
    quint64 runs_ = 0;
    QPointer<QProcess> process_;
    QTimer deadline_;
};

} // namespace velmora
