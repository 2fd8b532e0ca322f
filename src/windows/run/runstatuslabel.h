#pragma once

#include <QLabel>

namespace velmora {

class FrameThrottle;
class MachineSession;
class RunController;

// The run's status line: "Passi: N" and why the machine stands still, when it halted, a run to
// the end paused or the machine never halts, or the cycle it runs in. It follows the session and
// the run control, and shows their changes at most once per frame of the screen, which is as often
// as a run at full speed can be watched.
class RunStatusLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunStatusLabel)

public:
    explicit RunStatusLabel(QWidget *parent = nullptr);

    void follow(const MachineSession &session, const RunController &runs);

private:
    void showStatus();

    const MachineSession *session_ = nullptr;
    const RunController *runs_ = nullptr;
    FrameThrottle *throttle_;
};

} // namespace velmora
