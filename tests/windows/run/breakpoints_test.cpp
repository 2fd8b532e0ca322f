// Breakpoints: where each kind of run stops and how it goes on, and how the user sets them on the
// grid and the state list of the main window, which keeps them through compiles and never saves
// them.
#include "machine/examples.h"
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/main/mainform.h"
#include "windows/run/instructiongrid.h"
#include "windows/run/machinesession.h"
#include "windows/run/runcontroller.h"
#include "windows/run/runstatuslabel.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace velmora {

namespace {

using Kind = RunController::Event::Kind;
using Mode = RunController::Mode;

enum class Run { FullSpeed, Timed, ToEnd };

// Example 1 applies the instructions 1, 2, 2, 3, 1, 5 and halts after 6 steps.
const QString kParity = QString::fromStdString(std::string(kExamples[0]));
const QString kParityWithoutInstruction2 =
    QString(kParity).remove(QStringLiteral("(DISPARI, 0, DISPARI, 0, >)"));

QString stoppedAt(int steps, const char *state, const char *symbol)
{
    return QStringLiteral("Passi: %1 — Fermo al punto di arresto: (%2, %3)")
        .arg(steps)
        .arg(state, symbol);
}

const QString kParityHalt = QStringLiteral("Passi: 6 — Fermo: nessuna istruzione per (FERMA, 1)");

} // namespace

class BreakpointsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsStopBeforeABreakpoint_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QList<int>>("breakpoints");
        // Compiled in turn after the breakpoints were set on example 1.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("firstStatus");
        // After the same run is started again.
        QTest::addColumn<QString>("secondStatus");

        const QString atSecondStep = stoppedAt(1, "DISPARI", "0");
        const QString atThirdStep = stoppedAt(2, "DISPARI", "0");
        QTest::addRow("full speed")
            << Run::FullSpeed << QList<int>{2} << QStringList() << atSecondStep << atThirdStep;
        QTest::addRow("timed") << Run::Timed << QList<int>{2} << QStringList() << atSecondStep
                               << atThirdStep;
        QTest::addRow("to the end")
            << Run::ToEnd << QList<int>{2} << QStringList() << atSecondStep << atThirdStep;
        QTest::addRow("on the first instruction applied, at full speed")
            << Run::FullSpeed << QList<int>{1} << QStringList() << stoppedAt(0, "PARI", "1")
            << stoppedAt(4, "PARI", "1");
        QTest::addRow("on the first instruction applied, to the end")
            << Run::ToEnd << QList<int>{1} << QStringList() << stoppedAt(0, "PARI", "1")
            << stoppedAt(4, "PARI", "1");
        QTest::addRow("on the last instruction applied, timed")
            << Run::Timed << QList<int>{5} << QStringList() << stoppedAt(5, "DISPARI", "_")
            << kParityHalt;
        QTest::addRow("on instructions never reached")
            << Run::ToEnd << QList<int>{0, 4} << QStringList() << kParityHalt << kParityHalt;
        QTest::addRow("kept by a compile that keeps the instruction")
            << Run::ToEnd << QList<int>{2} << QStringList{kParity + "(X,1,X,1,>)\n"} << atSecondStep
            << atThirdStep;
        QTest::addRow("gone with the instruction, also when it comes back")
            << Run::FullSpeed << QList<int>{2} << QStringList{kParityWithoutInstruction2, kParity}
            << kParityHalt << kParityHalt;
    }

    // The session and the run control as the window has them, with the status line; the steps
    // that a run asks for come back as "Passo", and the ticks are given by hand.
    void runsStopBeforeABreakpoint()
    {
        QFETCH(Run, run);
        QFETCH(QList<int>, breakpoints);
        QFETCH(QStringList, edits);
        QFETCH(QString, firstStatus);
        QFETCH(QString, secondStatus);
        MachineSession session;
        session.compile(kParity.toStdString());
        RunController runs(session);
        RunStatusLabel status;
        status.follow(session, runs);
        connect(&runs, &RunController::stepWanted, this, [&] { runs.handle({Kind::Step}); });
        for (const int instruction : std::as_const(breakpoints))
            session.toggleBreakpoint(std::size_t(instruction));
        for (const QString &edit : std::as_const(edits))
            session.compile(edit.toStdString());

        for (const QString &expected : {firstStatus, secondStatus}) {
            switch (run) {
            case Run::FullSpeed:
                runs.handle({Kind::Start, true});
                break;
            case Run::Timed:
                runs.handle({Kind::Start, false, 100});
                for (int ticks = 0; runs.mode() == Mode::Timed && ticks < 100; ++ticks)
                    runs.handle({Kind::Tick});
                break;
            case Run::ToEnd:
                runs.handle({Kind::RunToEnd});
                QTRY_VERIFY(runs.mode() != Mode::ToEnd);
                break;
            }
            QCOMPARE(runs.mode(), Mode::Idle);
            QVERIFY(!runs.indicatorGreen());
            QVERIFY(!session.machine().InEsecuzione());
            QTRY_COMPARE(status.text(), expected);
        }
    }

    // "Passo" takes a step that a run would stop before; a run started then stops at the next
    // breakpoint, not where the step left the machine.
    void passoStepsOverABreakpoint()
    {
        MachineSession session;
        session.compile(kParity.toStdString());
        RunController runs(session);
        connect(&runs, &RunController::stepWanted, this, [&] { runs.handle({Kind::Step}); });
        session.toggleBreakpoint(1);
        session.toggleBreakpoint(2);
        runs.handle({Kind::Step});
        QCOMPARE(session.history().steps(), std::uint64_t{1});
        QVERIFY(!session.breakpointStop());
        runs.handle({Kind::Start, true});
        QCOMPARE(session.history().steps(), std::uint64_t{1});
        QVERIFY(session.breakpointStop());
        runs.handle({Kind::Step});
        runs.handle({Kind::Step});
        QCOMPARE(session.history().steps(), std::uint64_t{3});
        runs.handle({Kind::Start, true});
        QCOMPARE(session.history().steps(), std::uint64_t{4});
    }

    void init()
    {
        window = showMainWindow();
        setProgramText(*window, kParity);
        clickPage(*window, 1);
        grid = child<InstructionGrid>(*window, "grdLog");
    }
    void cleanup() { window.reset(); }

    // F9 on the current row of the grid and a click in a row's mark toggle its breakpoint; the
    // row then shows a red dot, and says so to screen readers and in its tooltip. A click in the
    // mark leaves the marked instruction as it is; one beside it sets nothing.
    void theGridTogglesBreakpoints()
    {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(2, 1));
        QTest::keyClick(grid, Qt::Key_F9);
        QCOMPARE(breakpointRows(), QList<int>{2});
        QTest::keyClick(grid, Qt::Key_F9);
        QCOMPARE(breakpointRows(), QList<int>{});

        const QPoint mark = grid->breakpointMark(3).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, mark);
        QCOMPARE(breakpointRows(), QList<int>{3});
        QCOMPARE(grid->currentIndex().row(), 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(4, 0)).center());
        QCOMPARE(breakpointRows(), QList<int>{3});

        QVERIFY(redPixels(3) > 0);
        QCOMPARE(redPixels(4), 0);
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(table && table->tableInterface());
        QAccessibleInterface *cell = table->tableInterface()->cellAt(3, 0);
        QCOMPARE(cell->text(QAccessible::Name), QString("DISPARI, punto di arresto"));
        QVERIFY(cell->text(QAccessible::Description).startsWith("Punto di arresto"));
        QCOMPARE(table->tableInterface()->cellAt(4, 0)->text(QAccessible::Name), QString("PARI"));
        QVERIFY(grid->model()
                    ->data(grid->model()->index(3, 0), Qt::ToolTipRole)
                    .toString()
                    .startsWith("Punto di arresto"));

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, mark);
        QCOMPARE(breakpointRows(), QList<int>{});
    }

    // F9 on a state sets breakpoints on all its instructions unless all have one, and then takes
    // them all away; "*" is no state of its own.
    void theStateListTogglesTheInstructionsOfAState()
    {
        setProgramText(*window, kParity + "(*, x, DISPARI, x, -)\n");
        clickPage(*window, 1);
        auto *states = child<QListWidget>(*window, "lstStato");
        grid->setCurrentIndex(grid->model()->index(3, 0));
        QTest::keyClick(grid, Qt::Key_F9);
        states->setFocus();
        states->setCurrentRow(1); // DISPARI
        QTest::keyClick(states, Qt::Key_F9);
        QCOMPARE(breakpointRows(), (QList<int>{2, 3, 5}));
        QTest::keyClick(states, Qt::Key_F9);
        QCOMPARE(breakpointRows(), QList<int>{});
        states->setCurrentRow(2); // FERMA, without instructions
        QTest::keyClick(states, Qt::Key_F9);
        QCOMPARE(breakpointRows(), QList<int>{});
    }

    // "Ricomincia" compiles again and keeps them; saving a program writes none of them.
    void ricominciaKeepsThemAndTheFileStaysAsItWas()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("parita.vlm");
        // With the line ends that saving writes.
        const QByteArray bytes =
            QByteArray(kExamples[0].data(), qsizetype(kExamples[0].size())).replace('\r', '\n');
        writeBytes(path, bytes);
        clickPage(*window, 0);
        {
            const FileDialogAnswer answer(path);
            clickButton(*window, "btnLoad");
            QVERIFY(answer.opened());
        }
        clickPage(*window, 1);
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QTest::keyClick(grid, Qt::Key_F9);
        clickButton(*window, "btnRicomincia");
        QCOMPARE(breakpointRows(), QList<int>{2});
        clickButton(*window, "btnFine");
        QTRY_COMPARE(window->history().steps(), std::uint64_t{1});

        {
            const FileDialogAnswer answer(path, /*replaceExisting=*/true);
            clickButton(*window, "btnSave");
            QVERIFY(answer.opened());
        }
        QCOMPARE(readBytes(path), bytes);
    }

private:
    // The rows whose first cell tells of a breakpoint.
    QList<int> breakpointRows() const
    {
        QList<int> rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->data(grid->model()->index(row, 0), Qt::AccessibleTextRole).isValid())
                rows << row;
        }
        return rows;
    }

    // The pure red pixels of a row's mark as the grid paints it.
    int redPixels(int row) const
    {
        const QRect mark = grid->breakpointMark(row);
        const QImage painted = grid->viewport()->grab(mark).toImage();
        int red = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x)
                red += painted.pixelColor(x, y) == QColor(255, 0, 0);
        }
        return red;
    }

    std::unique_ptr<TfrmMain> window;
    InstructionGrid *grid = nullptr;
};

} // namespace velmora

QTEST_MAIN(velmora::BreakpointsTest)
#include "breakpoints_test.moc"
