#pragma once

#include <QLabel>
#include <QString>

namespace velmora {

class FrameThrottle;
class MachineSession;
class RunController;

// The run's status line: "Passi: N" and why the machine stands still, when it halted, a run to
// the end paused or the machine never halts, or the cycle it runs in. It follows the session and
// the run control, and shows their changes at most once per frame of the screen, which is as
// often as a run at full speed can be watched. A run stopped at a breakpoint is told too, with
// where it stopped.
//
// The line wraps onto as many lines as its height holds, so that the whole status shows in the
// strip at the window's size; a status that still has no room there (names far longer than a
// state's usual ones, a narrow window) ends with "…", and its whole text is the tooltip.
class RunStatusLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunStatusLabel)

public:
    explicit RunStatusLabel(QWidget *parent = nullptr);

    void follow(const MachineSession &session, const RunController &runs);

    // Shows status, or as much of it as there is room for; the tooltip holds all of it.
    void setStatus(const QString &status);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showStatus();
    // Shows as much of the whole status as the label has room for.
    void fitText();
    bool fits(const QString &text) const;

    const MachineSession *session_ = nullptr;
    const RunController *runs_ = nullptr;
    FrameThrottle *throttle_;
    QString status_;
};

} // namespace velmora
