#include "machine/examples.h"
#include "support/windowtesting.h"
#include "windows/main/mainform.h"
#include "windows/run/formtimer.h"
#include "windows/widgets/shapeindicator.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace velmora {

namespace {

const QColor green(0, 128, 0);
const QColor red(255, 0, 0);

// Never halts: it reads anything and moves on to the right.
const QString kEndless = "(A,*,A,x,>)";

// The non-blank cells in ring order, read from the cell opposite the head so that a short
// tape around the head comes out whole whatever the rotations did.
std::string tapeText(const Macchina &machine)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += machine.Cella((machine.Testina() + 2500 + i) % 5000);
    return text;
}

// What a user sees of a run: the flag, the indicator and the timer.
struct RunState
{
    bool running;
    QColor indicator;
    bool timerOn;
    friend bool operator==(const RunState &, const RunState &) = default;
};

} // namespace

class RunControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        window = showMainWindow();
        steps = 0;
        connect(button("btnStep"), &QPushButton::clicked, this, [this] { ++steps; });
    }
    void cleanup() { window.reset(); }

    void avviaWithoutInstructionsDoesNothing()
    {
        compile("I=1");
        clickButton(*window, "btnAvvia");
        QCOMPARE(state(), (RunState{false, red, false}));
        pickDelay(0);
        clickButton(*window, "btnAvvia");
        QCOMPARE(state(), (RunState{false, red, false}));
    }

    void examplesRunToTheirHaltsAtFullSpeed_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<int>("applied");
        QTest::addColumn<QString>("finalState");
        QTest::addColumn<QString>("tape");
        QTest::addRow("Bit di Parità") << 0 << 6 << "FERMA"
                                       << "100111";
        QTest::addRow("Incrementa") << 1 << 9 << "STOP"
                                    << "10100";
        QTest::addRow("Somma") << 2 << 86 << "5"
                               << "10000";
        QTest::addRow("Compattatore") << 3 << 125 << "FINE"
                                      << "ABAB";
    }

    // The click returns once the machine has halted, and every step has been painted.
    void examplesRunToTheirHaltsAtFullSpeed()
    {
        QFETCH(int, example);
        QFETCH(int, applied);
        QFETCH(QString, finalState);
        QFETCH(QString, tape);
        compile(QString::fromStdString(std::string(kExamples[std::size_t(example)])));
        pickDelay(0);
        QList<RunState> duringPaints;
        PaintWatch watch(child<QWidget>(*window, "pnlNastro"), [&] {
            if (steps > 0)
                duringPaints << state();
        });

        clickButton(*window, "btnAvvia");
        QCOMPARE(steps, applied + 1);
        QVERIFY(duringPaints.size() >= applied);
        for (const RunState &seen : std::as_const(duringPaints))
            QCOMPARE(seen, (RunState{true, green, false}));
        QCOMPARE(state(), (RunState{false, red, false}));
        QCOMPARE(states()->currentItem()->text(), finalState);
        QCOMPARE(grid()->currentIndex().row(), grid()->model()->rowCount() - 1);
        QCOMPARE(QString::fromStdString(tapeText(window->machine())), tape);
    }

    // The first step comes with the first tick; the halting step leaves the indicator green
    // for one more interval, then the timer goes off and the indicator red.
    void aTimedRunStepsOnTicksAndShowsGreenOneIntervalAfterTheHalt()
    {
        compile(QString::fromStdString(std::string(kExamples[0])));
        pickDelay(1);
        clickButton(*window, "btnAvvia");
        QCOMPARE(steps, 0);
        QCOMPARE(state(), (RunState{true, green, true}));
        QCOMPARE(indicatorDescription(), QString("Esecuzione in corso"));
        QCOMPARE(child<FormTimer>(*window, "tmrDelay")->interval(), 100);

        QList<RunState> seen{state()};
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (state() != seen.last())
                seen << state();
        });
        watch.start(5);
        const RunState idle{false, red, false};
        QTRY_VERIFY_WITH_TIMEOUT(seen.last() == idle, 10000);
        QCOMPARE(seen, (QList<RunState>{{true, green, true}, {false, green, true}, idle}));
        QCOMPARE(indicatorDescription(), QString("Nessuna esecuzione in corso"));
        QCOMPARE(steps, 7);
        QCOMPARE(states()->currentItem()->text(), QString("FERMA"));
        QCOMPARE(tapeText(window->machine()), std::string("100111"));
    }

    void theDelayListGivesEachItsInterval()
    {
        auto *delays = child<QComboBox>(*window, "cmbDelay");
        const QStringList items{"0", "1", "3", "5", "10"};
        const int intervals[] = {0, 100, 300, 500, 1000};
        QCOMPARE(delays->count(), items.size());
        QCOMPARE(delays->currentIndex(), 1);
        QCOMPARE(child<FormTimer>(*window, "tmrDelay")->interval(), 100);
        for (int index = 0; index < items.size(); ++index) {
            pickDelay(index);
            QCOMPARE(delays->currentText(), items[index]);
            QCOMPARE(child<FormTimer>(*window, "tmrDelay")->interval(), intervals[index]);
        }
    }

    // Were the rhythm started again by the second press, the first step would come a whole
    // interval after it.
    void aSecondAvviaKeepsTheRhythmOfATimedRun()
    {
        compile(kEndless);
        pickDelay(4);
        QElapsedTimer clock;
        QList<qint64> stepTimes;
        const QObject listening;
        connect(button("btnStep"), &QPushButton::clicked, &listening,
                [&] { stepTimes << clock.elapsed(); });
        clock.start();
        clickButton(*window, "btnAvvia");
        QTest::qWait(500);
        const qint64 secondPress = clock.elapsed();
        clickButton(*window, "btnAvvia");
        QCOMPARE(state(), (RunState{true, green, true}));
        QTRY_VERIFY_WITH_TIMEOUT(!stepTimes.isEmpty() && stepTimes.last() > secondPress, 5000);
        const auto firstAfter = std::find_if(stepTimes.cbegin(), stepTimes.cend(),
                                             [&](qint64 at) { return at > secondPress; });
        QVERIFY(*firstAfter - secondPress < 1000);
        clickButton(*window, "btnStop");
    }

    void fermaEndsAFullSpeedRun_data()
    {
        QTest::addColumn<int>("presses");
        QTest::addRow("one loop") << 0;
        QTest::addRow("a second Avvia during it") << 1;
        QTest::addRow("hundreds of presses of Avvia during it") << 300;
    }

    // Presses of Avvia during the run change nothing a user sees and start no loop of their
    // own: each press's click returns at once, so no more than one is ever open.
    void fermaEndsAFullSpeedRun()
    {
        QFETCH(int, presses);
        compile(kEndless);
        pickDelay(0);
        int pressed = 0;
        int open = 0;
        int deepest = 0;
        QList<RunState> seenAfterPresses;
        RunState atFerma{};
        int stepsAtFirstPress = 0;
        int stepsAtFerma = 0;
        const auto ferma = [&] {
            atFerma = state();
            clickButton(*window, "btnStop");
            stepsAtFerma = steps;
        };
        // Each press comes from a timer of its own, made before the click: a press that started
        // a loop would still let the next one in, one level deeper.
        std::function<void()> press = [&] {
            if (pressed == presses) {
                QTimer::singleShot(100, this, ferma);
                return;
            }
            QTimer::singleShot(0, this, press);
            if (pressed == 0)
                stepsAtFirstPress = steps;
            ++pressed;
            deepest = std::max(deepest, ++open);
            clickButton(*window, "btnAvvia");
            --open;
            seenAfterPresses << state();
        };
        QTimer::singleShot(100, this, press);

        clickButton(*window, "btnAvvia");
        QCOMPARE(pressed, presses);
        QCOMPARE(deepest, std::min(presses, 1));
        QCOMPARE(seenAfterPresses, QList<RunState>(presses, RunState{true, green, false}));
        QCOMPARE(atFerma, (RunState{true, green, false}));
        QVERIFY(stepsAtFerma > stepsAtFirstPress + 10);
        QCOMPARE(steps, stepsAtFerma);
        QCOMPARE(state(), (RunState{false, red, false}));
    }

    void fermaEndsATimedRunAtTheNextTick()
    {
        compile(kEndless);
        clickButton(*window, "btnAvvia");
        QTRY_VERIFY(steps >= 2);
        clickButton(*window, "btnStop");
        const int stepsAtFerma = steps;
        QCOMPARE(state(), (RunState{false, green, true}));
        QTRY_COMPARE(state(), (RunState{false, red, false}));
        QTest::qWait(300);
        QCOMPARE(steps, stepsAtFerma);
    }

    // Picking "0" pauses the ticks with the run still on; another delay resumes them.
    void delayZeroPausesATimedRun()
    {
        compile(kEndless);
        clickButton(*window, "btnAvvia");
        QTRY_VERIFY(steps >= 1);
        pickDelay(0);
        const int paused = steps;
        QTest::qWait(400);
        QCOMPARE(steps, paused);
        QCOMPARE(state(), (RunState{true, green, true}));
        pickDelay(1);
        QTRY_VERIFY(steps > paused);
        clickButton(*window, "btnStop");
        QTRY_COMPARE(state(), (RunState{false, red, false}));
    }

    void aPageChangeRecompilesUnderAFullSpeedRun()
    {
        compile(kEndless);
        pickDelay(0);
        int stepsAtChange = 0;
        QTimer::singleShot(100, this, [&] {
            setProgramText(*window, "(B,*,B,y,>)");
            clickPage(*window, 2);
            stepsAtChange = steps;
        });
        int stepsAtFerma = 0;
        QTimer::singleShot(300, this, [&] {
            stepsAtFerma = steps;
            clickButton(*window, "btnStop");
        });

        clickButton(*window, "btnAvvia");
        QVERIFY(stepsAtChange > 0);
        QVERIFY(stepsAtFerma > stepsAtChange);
        QCOMPARE(states()->count(), 1);
        QCOMPARE(states()->currentItem()->text(), QString("B"));
        QVERIFY(tapeText(window->machine()).find('y') != std::string::npos);
        QCOMPARE(state(), (RunState{false, red, false}));
    }

    void aFailingStepEndsTheRunAndIsReportedOnce_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addRow("full speed") << 0;
        QTest::addRow("timed") << 1;
    }

    // Without a state the step cannot go on: the run ends at the first step, which is not tried
    // again, and the error is shown once.
    void aFailingStepEndsTheRunAndIsReportedOnce()
    {
        QFETCH(int, delay);
        DialogCatcher dialogs;
        compile("(*,*,*,x,>)");
        QCOMPARE(dialogs.texts.size(), 1);
        pickDelay(delay);
        clickButton(*window, "btnAvvia");
        QTRY_COMPARE(dialogs.texts.size(), 2);
        QTest::qWait(400);
        QCOMPARE(dialogs.texts.size(), 2);
        QCOMPARE(steps, 1);
        QCOMPARE(state(), (RunState{false, red, false}));
        QCOMPARE(window->machine().Cella(window->machine().Testina()), std::string());
    }

    // Runs last: it lets the application's event loop end, as closing the program does.
    void closingTheWindowEndsAFullSpeedRunAndTheProgram()
    {
        compile(kEndless);
        pickDelay(0);
        bool runReturned = false;
        QTimer::singleShot(0, this, [&] {
            clickButton(*window, "btnAvvia");
            runReturned = true;
        });
        QTimer::singleShot(200, this, [&] { window->close(); });
        // Only if the run outlives the window: end it so that the test can report.
        bool rescued = false;
        QTimer::singleShot(10000, this, [&] {
            rescued = true;
            clickButton(*window, "btnStop");
        });

        QApplication::exec();
        QVERIFY(!rescued);
        QVERIFY(runReturned);
        QVERIFY(steps > 0);
        QVERIFY(!window->isVisible());
        QVERIFY(!window->machine().InEsecuzione());
    }

private:
    void compile(const QString &program)
    {
        setProgramText(*window, program);
        clickPage(*window, 1);
    }
    // Picks a delay in the list with the keyboard, as a user can.
    void pickDelay(int index)
    {
        auto *delays = child<QComboBox>(*window, "cmbDelay");
        QTest::keyClick(delays, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(delays, Qt::Key_Down);
        QCOMPARE(delays->currentIndex(), index);
    }
    RunState state() const
    {
        return {window->machine().InEsecuzione(),
                child<ShapeIndicator>(*window, "shpRun")->brushColor(),
                child<FormTimer>(*window, "tmrDelay")->enabled()};
    }
    QString indicatorDescription() const
    {
        return child<QWidget>(*window, "shpRun")->accessibleDescription();
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(*window, name); }
    QListWidget *states() const { return child<QListWidget>(*window, "lstStato"); }
    QTableView *grid() const { return child<QTableView>(*window, "grdLog"); }

    std::unique_ptr<TfrmMain> window;
    int steps = 0;
};

} // namespace velmora

QTEST_MAIN(velmora::RunControlTest)
#include "runcontrol_test.moc"
