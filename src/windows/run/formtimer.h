#pragma once

#include <QObject>
#include <QTimer>

namespace velmora {

// A timer with the rules the windows rely on, which QTimer alone does not keep:
// setting the interval it already has changes nothing, while another interval restarts it;
// enabling an enabled timer keeps its rhythm; an enabled timer with interval 0 stays enabled
// but does not tick until it gets a non-zero interval; ticks come only from the event loop.
class FormTimer final : public QObject
{
    Q_OBJECT

public:
    explicit FormTimer(int interval, bool enabled, QObject *parent = nullptr);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int interval() const { return interval_; }
    void setInterval(int milliseconds);

Q_SIGNALS:
    void timeout();

private:
    void restart();

    QTimer timer_;
    int interval_;
    bool enabled_;
};

} // namespace velmora
