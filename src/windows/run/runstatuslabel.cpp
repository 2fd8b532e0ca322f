/*
 * Builds the status line from the session's history and the run mode, then fits it into the label.
 * Compiles, session changes and mode changes only ask the frame throttle, which calls showStatus
 * at most once per screen frame. setStatus keeps the whole text, and fitText, run again on each
 * resize and font change, shows as much of it as there is room for.
 */
#include "windows/run/runstatuslabel.h"

#include "windows/run/framethrottle.h"
#include "windows/run/machinesession.h"
#include "windows/run/runcontroller.h"
#include "windows/run/runtexts.h"
#include "windows/widgets/screenframe.h"

#include <QEvent>

namespace velmora {

RunStatusLabel::RunStatusLabel(QWidget *parent)
    : QLabel(parent)
    , throttle_(new FrameThrottle([this] { showStatus(); }, this))
{
    // The throttle takes its frame length from the screen this label shows on.
    throttle_->setFrameLength([this] { return screenFrame(*this); });
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void RunStatusLabel::follow(const MachineSession &session, const RunController &runs)
{
    session_ = &session;
    runs_ = &runs;
    connect(session_, &MachineSession::compiled, throttle_, &FrameThrottle::request);
    connect(session_, &MachineSession::changed, throttle_, &FrameThrottle::request);
    connect(runs_, &RunController::modeChanged, throttle_, &FrameThrottle::request);
}

void RunStatusLabel::showStatus()
{
    const RunHistory &history = session_->history();
    const RunController::Mode mode = runs_->mode();
    // A breakpoint stop takes the place of the run's own status; the Paused and InCycle modes tell
    // runStatusText whether a run to the end stopped short of a halt.
    setStatus(session_->breakpointStop()
                  ? breakpointStatusText(history.steps(), *session_->breakpointStop())
                  : runStatusText(history.steps(), history.halt(),
                                  mode == RunController::Mode::Paused, history.cycle(),
                                  mode == RunController::Mode::InCycle));
}

void RunStatusLabel::setStatus(const QString &status)
{
    // An unchanged status does nothing, so frames that bring no news do not redo the fitting.
    if (status == status_)
        return;
    status_ = status;
    setToolTip(status_);
    fitText();
}

void RunStatusLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitText();
}

void RunStatusLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitText();
}

void RunStatusLabel::fitText()
{
    // Before the first status the form's text stays.
    if (status_.isEmpty())
        return;
    if (fits(status_)) {
        setText(status_);
        return;
    }
    // The longest start of the status that fits with "…" after it.
    qsizetype shown = 0;
    qsizetype tooLong = status_.size();
    // Binary search keeps shown as a length that fits and tooLong as one that does not; for a
    // 40-character status it tries 20, then 10 or 30, until the two differ by one.
    while (tooLong - shown > 1) {
        const qsizetype middle = (shown + tooLong) / 2;
        (fits(status_.first(middle) + u'…') ? shown : tooLong) = middle;
    }
    // A high surrogate left at the end would show half a character, so the cut moves before it.
    if (shown > 0 && status_[shown - 1].isHighSurrogate())
        --shown;
    setText(status_.first(shown).trimmed() + u'…');
}

bool RunStatusLabel::fits(const QString &text) const
{
    const QRect room = contentsRect();
    // Measured with wrapping inside the label's own rectangle, so the text fits only if both its
    // width and its height stay within it.
    const QRect needed =
        fontMetrics().boundingRect(room, Qt::TextWordWrap | int(alignment()), text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

} // namespace velmora
