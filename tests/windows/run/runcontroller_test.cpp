#include "machine/examples.h"
#include "support/programs.h"
#include "windows/run/formtimer.h"
#include "windows/run/machinesession.h"
#include "windows/run/runcontroller.h"

#include <QTest>

#include <functional>

namespace velmora {

namespace {

using Event = RunController::Event;
using Kind = Event::Kind;
using Mode = RunController::Mode;

// The steps are not compared: a run to the end has taken over.
constexpr int kUnchecked = -1;

// Never halts: it reads anything and moves on to the right. Once it has written the whole ring,
// at step 5000, its configuration comes back at every step.
const char *const kEndless = "(A,*,A,x,>)";

// What the run control holds: the run flag, the timer with its interval, the indicator and who
// drives the steps.
struct RunState
{
    bool running;
    bool ticking;
    int interval;
    bool green;
    Mode mode;
    friend bool operator==(const RunState &, const RunState &) = default;
};

char *toString(const RunState &state)
{
    static const char *const modes[] = {"Idle", "FullSpeed", "Timed", "ToEnd", "Paused", "InCycle"};
    return QTest::toString(QStringLiteral("flag %1, timer %2 at %3 ms, %4, %5")
                               .arg(state.running)
                               .arg(state.ticking)
                               .arg(state.interval)
                               .arg(state.green ? "green" : "red")
                               .arg(modes[static_cast<int>(state.mode)]));
}

// An event given to the run control, from the test or, with atStep, from inside the loop of a
// run at full speed when it asks for that step.
struct Action
{
    Event event;
    int atStep = 0;
    // The state is recorded right after this action.
    bool observed = false;
};

Action at(int step, Event event, bool observed = false)
{
    return {event, step, observed};
}
Action observe(Event event)
{
    return {event, 0, true};
}

const Event avviaFullSpeed{Kind::Start, true, 0};
const Event avviaTimed{Kind::Start, false, 100};
const Event ferma{Kind::Stop};
const Event tick{Kind::Tick};
const Event passo{Kind::Step};
const Event fine{Kind::RunToEnd};
Event delay(int interval)
{
    return {Kind::DelayPicked, false, interval};
}

} // namespace

// The transitions of the run control, driven as the main window drives it: a step that a run
// asks for comes back as "Passo". Ticks are given by hand, so that no clock is involved.
class RunControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transitions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QList<Action>>("actions");
        QTest::addColumn<RunState>("expected");
        // Steps applied in all.
        QTest::addColumn<int>("steps");

        const QString endless = kEndless;
        const QString parity = QString::fromStdString(std::string(kExamples[0]));
        QTest::addRow("Avvia without instructions changes nothing")
            << "I=1" << QList<Action>{observe(avviaTimed)}
            << RunState{false, false, 100, false, Mode::Idle} << 0;
        QTest::addRow("a delay picked while idle")
            << endless << QList<Action>{observe(delay(500))}
            << RunState{false, false, 500, false, Mode::Idle} << 0;
        QTest::addRow("Avvia timed") << endless << QList<Action>{observe(avviaTimed)}
                                     << RunState{true, true, 100, true, Mode::Timed} << 0;
        QTest::addRow("a tick steps") << endless << QList<Action>{{avviaTimed}, observe(tick)}
                                      << RunState{true, true, 100, true, Mode::Timed} << 1;
        QTest::addRow("Ferma: the timed run ends at the next tick")
            << endless << QList<Action>{{avviaTimed}, observe(ferma)}
            << RunState{false, true, 100, true, Mode::Timed} << 0;
        QTest::addRow("the tick after Ferma")
            << endless << QList<Action>{{avviaTimed}, {ferma}, observe(tick)}
            << RunState{false, false, 100, false, Mode::Idle} << 0;
        QTest::addRow("Avvia again before that tick")
            << endless << QList<Action>{{avviaTimed}, {ferma}, observe(avviaTimed)}
            << RunState{true, true, 100, true, Mode::Timed} << 0;
        QTest::addRow("a halting step stays green until the next tick")
            << "(A,1,B,1,>)" << QList<Action>{{avviaTimed}, observe(tick)}
            << RunState{false, true, 100, true, Mode::Timed} << 0;
        QTest::addRow("delay 0 pauses a timed run")
            << endless << QList<Action>{{avviaTimed}, observe(delay(0))}
            << RunState{true, true, 0, true, Mode::Timed} << 0;
        QTest::addRow("another delay resumes it")
            << endless << QList<Action>{{avviaTimed}, {delay(0)}, observe(delay(300))}
            << RunState{true, true, 300, true, Mode::Timed} << 0;
        QTest::addRow("Ferma while paused")
            << endless << QList<Action>{{avviaTimed}, {delay(0)}, observe(ferma)}
            << RunState{false, true, 0, true, Mode::Timed} << 0;
        QTest::addRow("a delay after that lets one tick through")
            << endless
            << QList<Action>{{avviaTimed}, {delay(0)}, {ferma}, {delay(100)}, observe(tick)}
            << RunState{false, false, 100, false, Mode::Idle} << 0;
        QTest::addRow("Avvia at full speed while paused finishes the run")
            << parity << QList<Action>{{avviaTimed}, {delay(0)}, observe(avviaFullSpeed)}
            << RunState{false, false, 0, false, Mode::Idle} << 6;
        QTest::addRow("at full speed to the halt")
            << parity << QList<Action>{observe(avviaFullSpeed)}
            << RunState{false, false, 100, false, Mode::Idle} << 6;
        QTest::addRow("during the loop")
            << endless << QList<Action>{{avviaFullSpeed}, at(3, ferma, true)}
            << RunState{false, false, 100, true, Mode::FullSpeed} << 3;
        QTest::addRow("Ferma ends the loop")
            << endless << QList<Action>{observe(avviaFullSpeed), at(3, ferma)}
            << RunState{false, false, 100, false, Mode::Idle} << 3;
        QTest::addRow("Avvia during the loop starts no loop of its own")
            << endless << QList<Action>{{avviaFullSpeed}, at(2, avviaFullSpeed, true), at(4, ferma)}
            << RunState{true, false, 100, true, Mode::FullSpeed} << 4;
        QTest::addRow("a timed Avvia during the loop adds ticks")
            << endless << QList<Action>{{avviaFullSpeed}, at(2, avviaTimed, true), at(4, ferma)}
            << RunState{true, true, 100, true, Mode::FullSpeed} << 4;
        QTest::addRow("Fino alla fine takes the loop over")
            << endless << QList<Action>{{avviaFullSpeed}, at(2, fine, true)}
            << RunState{true, false, 100, true, Mode::ToEnd} << kUnchecked;
        QTest::addRow("Fino alla fine takes a timed run over")
            << endless << QList<Action>{{avviaTimed}, observe(fine)}
            << RunState{true, false, 100, true, Mode::ToEnd} << 0;
        QTest::addRow("Avvia during a run to the end adds nothing")
            << endless << QList<Action>{{fine}, observe(avviaFullSpeed)}
            << RunState{true, false, 100, true, Mode::ToEnd} << 0;
        QTest::addRow("Indietro ends the loop")
            << endless << QList<Action>{observe(avviaFullSpeed), at(5, {Kind::StepBack})}
            << RunState{false, false, 100, false, Mode::Idle} << 4;
        QTest::addRow("closing ends the loop")
            << endless << QList<Action>{observe(avviaFullSpeed), at(5, {Kind::Close})}
            << RunState{false, false, 100, false, Mode::Idle} << 5;
        QTest::addRow("Passo between two ticks")
            << endless << QList<Action>{{avviaTimed}, {tick}, observe(passo)}
            << RunState{true, true, 100, true, Mode::Timed} << 2;
        QTest::addRow("Passo that halts while idle")
            << "(A,1,B,1,>)" << QList<Action>{observe(passo)}
            << RunState{false, false, 100, false, Mode::Idle} << 0;
    }

    void transitions()
    {
        QFETCH(QString, program);
        QFETCH(QList<Action>, actions);
        QFETCH(RunState, expected);
        QFETCH(int, steps);
        MachineSession session;
        session.compile(program.toStdString());
        RunController runs(session);
        std::optional<RunState> seen;
        const auto perform = [&](const Action &action) {
            runs.handle(action.event);
            if (action.observed)
                seen = state(session, runs);
        };
        // The loop's steps, with the actions given to them.
        connect(&runs, &RunController::stepWanted, this, [&] {
            runs.handle(passo);
            for (const Action &action : std::as_const(actions)) {
                if (action.atStep > 0 && action.atStep == int(session.history().steps()))
                    perform(action);
            }
        });
        for (const Action &action : std::as_const(actions)) {
            if (action.atStep == 0)
                perform(action);
        }
        QVERIFY(seen);
        QCOMPARE(*seen, expected);
        if (steps != kUnchecked)
            QCOMPARE(int(session.history().steps()), steps);
        runs.handle(ferma);
    }

    // The run to the end steps in slices on the event loop, and stops at the halt, at Ferma, at
    // the cycle of a machine that never halts, or after its steps; the last two hold their mode
    // until the machine changes or the program is compiled anew.
    void aRunToTheEnd_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("ferma");
        QTest::addColumn<Mode>("ending");
        QTest::addColumn<bool>("halted");
        QTest::addRow("to the halt")
            << QString::fromStdString(std::string(kExamples[2])) << false << Mode::Idle << true;
        QTest::addRow("to Ferma") << kEndless << true << Mode::Idle << false;
        QTest::addRow("to its cycle") << kEndless << false << Mode::InCycle << false;
        QTest::addRow("to its pause") << kEndlessCounter << false << Mode::Paused << false;
    }

    void aRunToTheEnd()
    {
        QFETCH(QString, program);
        QFETCH(bool, ferma);
        QFETCH(Mode, ending);
        QFETCH(bool, halted);
        MachineSession session;
        session.compile(program.toStdString());
        RunController runs(session);
        runs.setStepsPerStart(100'000);
        QList<bool> indicator;
        connect(&runs, &RunController::indicatorChanged, this,
                [&](bool green) { indicator << green; });
        runs.handle(fine);
        QCOMPARE(runs.mode(), Mode::ToEnd);
        if (ferma)
            runs.handle({Kind::Stop});
        QTRY_VERIFY(runs.mode() != Mode::ToEnd);
        QCOMPARE(runs.mode(), ending);
        QCOMPARE(indicator, (QList<bool>{true, false}));
        QCOMPARE(session.history().halt().has_value(), halted);
        QVERIFY(!session.machine().InEsecuzione());
        if (ending == Mode::Paused)
            QCOMPARE(session.history().steps(), std::uint64_t{100'000});
        if (ending == Mode::InCycle) {
            // It stands where the cycle was confirmed; pressed again, it stays there.
            QCOMPARE(session.history().cycle(), (Cycle{5000, 1}));
            const std::uint64_t confirmed = session.history().steps();
            QCOMPARE(session.history().cycleConfirmedAt(), confirmed);
            runs.handle(fine);
            QTRY_COMPARE(runs.mode(), Mode::InCycle);
            QCOMPARE(session.history().steps(), confirmed);
            // A step back leaves the stop: from there the run goes to the same step again.
            runs.handle({Kind::StepBack});
            QCOMPARE(runs.mode(), Mode::Idle);
            runs.handle(fine);
            QTRY_COMPARE(runs.mode(), Mode::InCycle);
            QCOMPARE(session.history().steps(), confirmed);
        }
        if (ending == Mode::Paused || ending == Mode::InCycle) {
            session.compile(kEndless);
            QCOMPARE(runs.mode(), Mode::Idle);
        }
    }

    // A step that fails ends any run, and is not tried again.
    void aFailingStepEndsTheRun()
    {
        MachineSession session;
        session.compile("(*,*,*,x,>)");
        RunController runs(session);
        runs.handle(avviaTimed);
        QVERIFY_THROWS_EXCEPTION(MachineError, runs.handle(passo));
        QCOMPARE(state(session, runs), (RunState{false, false, 100, false, Mode::Idle}));
    }

private:
    static RunState state(const MachineSession &session, const RunController &runs)
    {
        return {session.machine().InEsecuzione(), runs.delayTimer().enabled(),
                runs.delayTimer().interval(), runs.indicatorGreen(), runs.mode()};
    }
};

} // namespace velmora

QTEST_GUILESS_MAIN(velmora::RunControllerTest)
#include "runcontroller_test.moc"
