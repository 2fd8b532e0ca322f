#include "windows/run/formtimer.h"

#include <QStringList>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

namespace velmora {

using Change = std::function<void(FormTimer &)>;

// Timing is checked by order against a reference timer with wide margins, never by the clock.
class FormTimerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesWhileRunning_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("restarts");
        QTest::addRow("the same interval")
            << Change([](FormTimer &t) { t.setInterval(500); }) << false;
        QTest::addRow("another interval")
            << Change([](FormTimer &t) { t.setInterval(800); }) << true;
        QTest::addRow("enabled again") << Change([](FormTimer &t) { t.setEnabled(true); }) << false;
        QTest::addRow("disabled and enabled") << Change([](FormTimer &t) {
            t.setEnabled(false);
            t.setEnabled(true);
        }) << true;
    }

    // A 500 ms timer changed after 300 ms ticks at 500 ms when its rhythm is kept, and not
    // before 1100 ms when the change restarts it; the reference mark comes at 700 ms.
    void changesWhileRunning()
    {
        QFETCH(Change, change);
        QFETCH(bool, restarts);
        FormTimer timer(500, true);
        QStringList order;
        connect(&timer, &FormTimer::timeout, this, [&] { order << "tick"; });
        QTimer::singleShot(300, this, [&] { change(timer); });
        QTimer::singleShot(700, this, [&] { order << "mark"; });
        QTRY_VERIFY_WITH_TIMEOUT(order.contains("tick") && order.contains("mark"), 5000);
        QCOMPARE(order.first(), restarts ? QString("mark") : QString("tick"));
        QVERIFY(timer.enabled());
    }

    void anEnabledTimerWithIntervalZeroWaitsForAnInterval()
    {
        FormTimer timer(100, true);
        int ticks = 0;
        connect(&timer, &FormTimer::timeout, this, [&] { ++ticks; });
        timer.setInterval(0);
        QTest::qWait(400);
        QCOMPARE(ticks, 0);
        QVERIFY(timer.enabled());
        timer.setInterval(50);
        QTRY_VERIFY(ticks >= 2);
    }

    void ticksComeOnlyFromTheEventLoop()
    {
        FormTimer timer(20, true);
        int ticks = 0;
        connect(&timer, &FormTimer::timeout, this, [&] { ++ticks; });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QCOMPARE(ticks, 0);
        QCoreApplication::processEvents();
        QVERIFY(ticks >= 1);
    }
};

} // namespace velmora

QTEST_MAIN(velmora::FormTimerTest)
#include "formtimer_test.moc"
