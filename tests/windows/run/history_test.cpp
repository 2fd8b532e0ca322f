#include "machine/examples.h"
#include "machine/macchina.h"
#include "machine/tracecsv.h"
#include "support/programs.h"
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/main/mainform.h"
#include "windows/run/runcontroller.h"
#include "windows/run/runstatuslabel.h"
#include "windows/tape/tapeview.h"
#include "windows/widgets/shapeindicator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace velmora {

namespace {

const QColor green(0, 128, 0);
const QColor red(255, 0, 0);

// Never halts: it walks to the right, writing as it goes.
const QString kWalker = "I=a\n(A,*,A,x,>)";
// Walks the same way in two states: once the ring is all "x", from step 5000, its configuration
// comes back every two steps.
const QString kTwoStepLoop = "I=a\n(A,*,B,x,>)\n(B,*,A,x,>)";

// Everything that the page "Esecuzione" shows of the machine.
struct Shown
{
    int gridRow;
    int stateRow;
    std::vector<std::string> cells;
    int head;
    QString status;
    QImage tape;
};

} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { window = showMainWindow(); }
    void cleanup() { window.reset(); }

    void stepBackShowsWhatWasShownBefore_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("actions");
        QTest::addRow("steps") << exampleText(0) << QStringList{"step", "step", "step"};
        QTest::addRow("head buttons")
            << exampleText(0) << QStringList{"step",           "btnRightH", "btnLeftLeftH",
                                             "btnRightRightH", "btnLeftH",  "step"};
        QTest::addRow("tape buttons")
            << exampleText(0) << QStringList{"step",         "btnRightRightN", "btnLeftN",
                                             "btnLeftLeftN", "btnRightN",      "step"};
        QTest::addRow("cell clicks")
            << exampleText(0) << QStringList{"step", "cell+3", "cell-2", "step"};
        QTest::addRow("state picks")
            << exampleText(0) << QStringList{"step", "state2", "state0", "step"};
        // The head leaves the view to the left, and later to the right at every step: each
        // paint turns the tape.
        QTest::addRow("rotations by the paint")
            << kWalker << (QStringList{"btnLeftLeftH", "step"} + QStringList(40, "step"));
        QTest::addRow("past a halt")
            << exampleText(0)
            << QStringList{"step", "step", "step", "step", "step", "step", "step"};
    }

    // Each action is recorded as the page showed it; stepping back through them all shows each
    // record again, back to the compile.
    void stepBackShowsWhatWasShownBefore()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, actions);
        compile(program);
        std::vector<Shown> records{shown()};
        int changes = 0;
        for (const QString &action : std::as_const(actions)) {
            const std::uint64_t before = window->history().steps();
            perform(action);
            // A step that halts changes nothing to step back over.
            if (action != "step" || window->history().steps() > before) {
                records.push_back(shown());
                ++changes;
            }
        }
        for (int i = changes; i > 0; --i) {
            clickButton(*window, "btnIndietro");
            expectShown(records[std::size_t(i - 1)]);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QString("after stepping back to record %1").arg(i - 1)));
        }
        // At the compile there is nothing left to take back.
        clickButton(*window, "btnIndietro");
        expectShown(records.front());
    }

    void stepBackAfterAHaltTellsTheStepsAgain()
    {
        compile(exampleText(0));
        for (int i = 0; i < 7; ++i)
            clickButton(*window, "btnStep");
        QTRY_COMPARE(status(), QString("Passi: 6 — Fermo: nessuna istruzione per (FERMA, 1)"));
        clickButton(*window, "btnIndietro");
        QTRY_COMPARE(status(), QString("Passi: 5"));
        QCOMPARE(states()->currentItem()->text(), QString("DISPARI"));
        QCOMPARE(indicator(), red);
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("status");
        QTest::addRow("compiled") << exampleText(0) << 0 << "Passi: 0";
        QTest::addRow("stepping") << exampleText(0) << 3 << "Passi: 3";
        QTest::addRow("halted on a blank")
            << "I=x\n(A,x,A,x,>)" << 2 << "Passi: 1 — Fermo: nessuna istruzione per (A, _)";
        QTest::addRow("thousands") << kWalker << 1234 << "Passi: 1.234";
        QTest::addRow("no program") << "I=1" << 2 << "Passi: 0";
    }

    void statusTexts()
    {
        QFETCH(QString, program);
        QFETCH(int, presses);
        QFETCH(QString, status);
        compile(program);
        for (int i = 0; i < presses; ++i)
            button("btnStep")->click();
        QTRY_COMPARE(this->status(), status);
        QCOMPARE(child<QLabel>(*window, "lblPassi")->toolTip(), status);
    }

    // During a run at full speed the line shows the count as often as the screen can, which is
    // far less often than a step, and the exact count at the end.
    void theStatusLineFollowsAFastRunAtTheScreensPace()
    {
        compile(kWalker);
        pickDelay(0);
        int steps = 0;
        connect(button("btnStep"), &QPushButton::clicked, this, [&] {
            if (++steps == 3000)
                button("btnStop")->click();
        });
        int paints = 0;
        PaintWatch watch(child<QLabel>(*window, "lblPassi"), [&paints] { ++paints; });
        clickButton(*window, "btnAvvia");
        QCOMPARE(steps, 3000);
        QTRY_COMPARE(status(), QString("Passi: 3.000"));
        QVERIFY2(paints * 10 < steps, qPrintable(QString("%1 paints").arg(paints)));
    }

    void ricominciaCompilesTheEditorsTextAgain()
    {
        compile(exampleText(0));
        const Shown atCompile = shown();
        for (int i = 0; i < 3; ++i)
            clickButton(*window, "btnStep");
        clickButton(*window, "btnRicomincia");
        expectShown(atCompile);
        QVERIFY(!window->history().canStepBack());

        setProgramText(*window, "I=7\n(Z,7,Z,8,>)");
        clickButton(*window, "btnRicomincia");
        QCOMPARE(grid()->model()->rowCount(), 2);
        QCOMPARE(states()->currentItem()->text(), QString("Z"));
        QCOMPARE(window->machine().Cella(window->machine().Testina()), std::string("7"));

        // A halt at the very first attempt leaves no step, and a restart forgets it too.
        setProgramText(*window, "I=7\n(Z,8,Z,8,>)");
        clickButton(*window, "btnRicomincia");
        clickButton(*window, "btnStep");
        QTRY_COMPARE(status(), QString("Passi: 0 — Fermo: nessuna istruzione per (Z, 7)"));
        QTest::qWait(50);
        clickButton(*window, "btnRicomincia");
        QTest::qWait(50);
        QCOMPARE(status(), QString("Passi: 0"));
    }

    void runToTheEndShowsWhatStepsShownOneByOneShow_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("status");
        QTest::addRow("Bit di Parità")
            << exampleText(0) << "Passi: 6 — Fermo: nessuna istruzione per (FERMA, 1)";
        QTest::addRow("Incrementa")
            << exampleText(1) << "Passi: 9 — Fermo: nessuna istruzione per (STOP, 1)";
        QTest::addRow("Somma") << exampleText(2)
                               << "Passi: 86 — Fermo: nessuna istruzione per (5, 0)";
        QTest::addRow("Compattatore")
            << exampleText(3) << "Passi: 125 — Fermo: nessuna istruzione per (FINE, A)";
        // Out of the view to the right, where the tape slides under the head, and a little way
        // back: one paint at the end alone would place the tape elsewhere.
        QTest::addRow("beyond the view and back")
            << "I=a" + QString(",0").repeated(40) +
                   ",b\n(R,a,R,a,>)\n(R,0,R,0,>)\n(R,b,L1,b,<)\n(L1,0,L2,0,<)\n"
                   "(L2,0,L3,0,<)\n(L3,0,H,0,<)"
            << "Passi: 45 — Fermo: nessuna istruzione per (H, 0)";
    }

    // Against a second window where every step is pressed and painted.
    void runToTheEndShowsWhatStepsShownOneByOneShow()
    {
        QFETCH(QString, program);
        QFETCH(QString, status);
        const auto stepped = showMainWindow();
        compileIn(*stepped, program);
        while (!stepped->history().halt()) {
            child<QPushButton>(*stepped, "btnStep")->click();
            QCoreApplication::processEvents();
        }
        // Its status line follows at the next frame too.
        QTRY_COMPARE(child<QLabel>(*stepped, "lblPassi")->text(), status);
        const Shown expected = shownBy(*stepped);
        stepped->close();

        compile(program);
        runToTheEnd();
        QTRY_COMPARE(this->status(), status);
        expectShown(expected);
    }

    // 16,777,214 steps; the count shows as the run goes, the page shows where the run ended, and
    // a step back works there. That the run ends where stepping ends, the core's tests prove.
    void runToTheEndOfALongCounter()
    {
        compile(QString::fromStdString(haltingCounter(22)));
        QStringList seen;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (seen.isEmpty() || seen.last() != status())
                seen << status();
        });
        watch.start(5);
        clickButton(*window, "btnFine");
        QCOMPARE(indicator(), green);
        QTRY_VERIFY_WITH_TIMEOUT(indicator() == red, 60000);
        // The status line follows at the next frame.
        QTRY_COMPARE(status(),
                     QString("Passi: 16.777.214 — Fermo: nessuna istruzione per (carry, #)"));
        watch.stop();
        // Counts between the first and the last showed while the run went on.
        QVERIFY2(seen.size() >= 3, qPrintable(seen.join(QStringLiteral(" | "))));

        QCOMPARE(states()->currentItem()->text(), QString("carry"));
        QCOMPARE(grid()->currentIndex().row(), grid()->model()->rowCount() - 1);
        const TapeLayout &layout = tapeView()->layout();
        QVERIFY(window->machine().Testina() >= layout.margin());
        QVERIFY(window->machine().Testina() <= layout.upperBound());

        clickButton(*window, "btnIndietro");
        QTRY_COMPARE(status(), QString("Passi: 16.777.213"));
        QCOMPARE(grid()->currentIndex().row(), 4); // (carry, 1, carry, 0, <)
    }

    void fermaOrIndietroEndARunToTheEnd_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("stepsTakenBack");
        QTest::addRow("Ferma") << "btnStop" << 0;
        QTest::addRow("Indietro") << "btnIndietro" << 1;
    }

    void fermaOrIndietroEndARunToTheEnd()
    {
        QFETCH(QString, button);
        QFETCH(int, stepsTakenBack);
        compile(kEndlessCounter);
        clickButton(*window, "btnFine");
        QTRY_VERIFY(window->history().steps() > 1'000'000);
        QCOMPARE(indicator(), green);
        QVERIFY(status().startsWith("Passi: "));
        clickButton(*window, button.toLatin1().constData());
        const std::uint64_t at = window->history().steps() + std::uint64_t(stepsTakenBack);
        QTRY_COMPARE(indicator(), red);
        QCOMPARE(window->history().steps() + std::uint64_t(stepsTakenBack), at);
        QTest::qWait(100);
        QCOMPARE(window->history().steps() + std::uint64_t(stepsTakenBack), at);
        QVERIFY(!window->machine().InEsecuzione());
        QTRY_COMPARE(
            status(),
            "Passi: " +
                QLocale(QLocale::Italian).toString(qulonglong(at - std::uint64_t(stepsTakenBack))));
    }

    // Esc with a list open closes the list and leaves the run to the end going.
    void escClosesAnOpenListFirst()
    {
        compile(QString::fromStdString(haltingCounter(40)));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        clickButton(*window, "btnFine");
        QTRY_VERIFY(window->history().steps() > 100'000);
        auto *delays = child<QComboBox>(*window, "cmbDelay");
        delays->showPopup();
        QWidget *list = delays->view();
        QTRY_VERIFY(list->isVisible());
        // Through the window system, as a key pressed on the keyboard comes.
        QTest::keyClick(list->window()->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QTest::qWait(50);
        QCOMPARE(indicator(), green);
        QVERIFY(window->machine().InEsecuzione());

        clickButton(*window, "btnStop");
        QTRY_COMPARE(indicator(), red);
    }

    // One run at a time: "Avvia" during a run to the end adds no run of its own, and "Fino alla
    // fine" during a full-speed run takes it over; either way no step is shown one by one after
    // the run to the end started, and it ends where stepping ends.
    void avviaAndFinoAllaFineNeverRunTogether_data()
    {
        QTest::addColumn<bool>("avviaFirst");
        QTest::addRow("Avvia during Fino alla fine") << false;
        QTest::addRow("Fino alla fine during Avvia") << true;
    }

    void avviaAndFinoAllaFineNeverRunTogether()
    {
        QFETCH(bool, avviaFirst);
        const std::string program = haltingCounter(20);
        compile(QString::fromStdString(program));
        pickDelay(0);
        int shownSteps = 0;
        bool finePressed = false;
        int shownAfterFine = 0;
        const QObject listening;
        connect(child<QPushButton>(*window, "btnStep"), &QPushButton::clicked, &listening, [&] {
            ++shownSteps;
            if (finePressed)
                ++shownAfterFine;
        });
        const auto pressFine = [&] {
            clickButton(*window, "btnFine");
            finePressed = true;
        };
        if (avviaFirst) {
            QTimer::singleShot(200, this, pressFine);
            clickButton(*window, "btnAvvia"); // returns when its loop ends
            QVERIFY(shownSteps > 0);
        } else {
            pressFine();
            clickButton(*window, "btnAvvia");
        }
        QCOMPARE(indicator(), green);
        QTRY_VERIFY_WITH_TIMEOUT(indicator() == red, 60000);
        QCOMPARE(shownAfterFine, 0);

        Macchina reference;
        reference.CompilaProgramma(program);
        std::uint64_t steps = 0;
        while (reference.step() == StepOutcome::Applied)
            ++steps;
        QCOMPARE(window->history().steps(), steps);
        QCOMPARE(ringFromHead(window->machine()), ringFromHead(reference));
    }

    // With a short allowance the pause is quick to reach; pressing again goes on as far again.
    void aRunToTheEndPausesAndGoesOnWhenPressedAgain()
    {
        window->findChild<RunController *>()->setStepsPerStart(5000);
        compile(kEndlessCounter);
        clickButton(*window, "btnFine");
        QTRY_COMPARE(indicator(), red);
        QCOMPARE(window->history().steps(), std::uint64_t{5000});
        QVERIFY(!window->machine().InEsecuzione());
        const QString paused =
            "Passi: 5.000 — In pausa: premere di nuovo «Fino alla fine» per proseguire";
        QTRY_COMPARE(status(), paused);

        clickButton(*window, "btnFine");
        QTRY_COMPARE(indicator(), red);
        QCOMPARE(window->history().steps(), std::uint64_t{10000});
        QTRY_COMPARE(status(), QString(paused).replace("5.000", "10.000"));
        clickButton(*window, "btnStep");
        QTRY_COMPARE(status(), QString("Passi: 10.001"));
    }

    // A machine that never halts: the run to the end stops at the step where its cycle was
    // confirmed and says so; a step back works from there, and pressed again the button runs
    // on to that step and says it again, without running on.
    void aRunToTheEndStopsAtACycle()
    {
        compile(kTwoStepLoop);
        runToTheEnd();
        const QString never = "Non si ferma: dal passo 5.000 ripete la stessa configurazione ogni "
                              "2 passi";
        QTRY_COMPARE(status(), never);
        QCOMPARE(child<QLabel>(*window, "lblPassi")->toolTip(), never);
        const std::uint64_t confirmed = window->history().steps();
        QCOMPARE(window->history().cycleConfirmedAt(), confirmed);
        QVERIFY(confirmed >= 5002 && confirmed <= 3 * 5002);
        QVERIFY(!window->machine().InEsecuzione());

        clickButton(*window, "btnIndietro");
        QTRY_COMPARE(status(), "Passi: " + QLocale(QLocale::Italian).toString(confirmed - 1) +
                                   " — in ciclo dal passo 5.000 (periodo 2)");
        for (int press = 0; press < 2; ++press) {
            runToTheEnd();
            QCOMPARE(window->history().steps(), confirmed);
            QTRY_COMPARE(status(), never);
        }
    }

    // "Avvia" runs on past the cycle, which the status line tells as soon as it is confirmed.
    void avviaTellsTheCycleAndRunsOn()
    {
        compile(kTwoStepLoop);
        pickDelay(0);
        QStringList seen;
        int steps = 0;
        connect(button("btnStep"), &QPushButton::clicked, this, [&] {
            if (++steps % 1000 == 0)
                seen << status();
            if (steps == 30000)
                button("btnStop")->click();
        });
        clickButton(*window, "btnAvvia");
        QCOMPARE(window->history().steps(), std::uint64_t{30000});
        QTRY_COMPARE(status(), QString("Passi: 30.000 — in ciclo dal passo 5.000 (periodo 2)"));
        // Nothing told of a cycle before the watch could have seen it.
        QVERIFY2(seen.size() > 5 && !seen[4].contains("ciclo"), qPrintable(seen.join(" | ")));
    }

    void shortcutsPressTheButtonsOnlyOnTheRunPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addRow("Passo") << "btnStep" << QKeySequence(Qt::Key_F10);
        QTest::addRow("Indietro") << "btnIndietro" << QKeySequence(Qt::SHIFT | Qt::Key_F10);
        QTest::addRow("Avvia") << "btnAvvia" << QKeySequence(Qt::Key_F5);
        QTest::addRow("Ferma") << "btnStop" << QKeySequence(Qt::Key_Escape);
        QTest::addRow("Ricomincia") << "btnRicomincia" << QKeySequence(Qt::CTRL | Qt::Key_R);
        QTest::addRow("Fino alla fine") << "btnFine" << QKeySequence(Qt::CTRL | Qt::Key_F5);
    }

    // Held down, a key presses its button at every repeat; its tooltip names it.
    void shortcutsPressTheButtonsOnlyOnTheRunPage()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        // Nothing to run, so that the buttons return at once.
        setProgramText(*window, QString());
        QPushButton *pressed = button(name.toLatin1().constData());
        QVERIFY(pressed->toolTip().endsWith("(" + keys.toString(QKeySequence::NativeText) + ")"));
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget *focus = child<QWidget>(*window, "lstStato");

        for (const int page : {0, 2}) {
            clickPage(*window, page);
            QTest::keySequence(window.get(), keys);
            QCOMPARE(clicks.count(), 0);
        }
        clickPage(*window, 1);
        focus->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keySequence(window.get(), keys);
        QCOMPARE(clicks.count(), 3);
    }

    // The strip of the run page lies beside the font-size box, follows the window's width and
    // shows only with its page.
    void theRunControlsShowOnlyWithTheRunPage()
    {
        const QRect fontSize = child<QWidget>(*window, "cmbFontSize")->geometry();
        QCOMPARE(fontSize, QRect(8, 630, 100, 27));
        const auto inWindow = [&](const char *name) {
            const QWidget *widget = child<QWidget>(*window, name);
            return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        };
        for (const int page : {0, 1, 2, 1}) {
            clickPage(*window, page);
            for (const char *name : {"btnIndietro", "btnRicomincia", "btnFine", "lblPassi"})
                QCOMPARE(child<QWidget>(*window, name)->isVisible(), page == 1);
            QCOMPARE(button("btnTraccia")->isVisible(), page == 2);
        }
        QVERIFY(inWindow("btnIndietro").left() > fontSize.right());
        // The status line takes the strip's height from the page to the window's edge, round the
        // buttons' row, so that it has room for two lines.
        QVERIFY(inWindow("lblPassi").top() <= fontSize.top());
        QVERIFY(inWindow("lblPassi").top() >
                child<QWidget>(*window, "pgControllo")->geometry().bottom());
        QVERIFY(inWindow("lblPassi").bottom() >= fontSize.bottom());
        QVERIFY(inWindow("lblPassi").bottom() < window->height());
        QVERIFY(inWindow("lblPassi").right() < window->width());
        for (const char *name : {"btnIndietro", "btnRicomincia", "btnFine"})
            QCOMPARE(inWindow(name).top(), fontSize.top());
        const int labelWidth = inWindow("lblPassi").width();
        window->resize(window->width() + 120, window->height() + 40);
        QTRY_COMPARE(inWindow("lblPassi").width(), labelWidth + 120);
        QCOMPARE(inWindow("btnFine").bottom(),
                 child<QWidget>(*window, "cmbFontSize")->geometry().bottom());
    }

    // At the window's default size the longest statuses show whole, at any size picked in the
    // font box; a status with far longer names ends with "…" and the tooltip holds all of it.
    void theWholeStatusShowsAtTheDefaultSize_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<bool>("whole");
        const QString count = "Passi: 1.000.000.000 — ";
        const QStringList statuses{
            count + "Fermo: nessuna istruzione per (RIPORTO_SX_2, SEPARATORE_X)",
            count + "Fermo: nessuna istruzione per (MMMMMMMMMMMM, MMMMMMMMMMMM)",
            count + "In pausa: premere di nuovo «Fino alla fine» per proseguire",
            "Non si ferma: dal passo 999.999.999 ripete la stessa configurazione ogni 999.999.999 "
            "passi",
            count + "in ciclo dal passo 999.999.999 (periodo 999.999.999)",
        };
        for (const char *size : {"8", "14", "42"}) {
            for (qsizetype i = 0; i < statuses.size(); ++i)
                QTest::addRow("status %lld at %s", i, size) << statuses[i] << QString(size) << true;
        }
        QTest::addRow("a name of 40 letters")
            << count + "Fermo: nessuna istruzione per (" + QString(40, u'M') + ", 1)"
            << "14" << false;
    }

    void theWholeStatusShowsAtTheDefaultSize()
    {
        QFETCH(QString, status);
        QFETCH(QString, fontSize);
        QFETCH(bool, whole);
        QCOMPARE(window->size(), QSize(783, 664));
        child<QComboBox>(*window, "cmbFontSize")->setEditText(fontSize);
        compile(exampleText(0));
        auto *label = child<RunStatusLabel>(*window, "lblPassi");
        label->setStatus(status);
        QCOMPARE(label->toolTip(), status);
        if (whole)
            QCOMPARE(label->text(), status);
        else
            QVERIFY2(label->text().endsWith(u'…') && status.startsWith(label->text().chopped(1)),
                     qPrintable(label->text()));
        // What the label shows fits its place, as Qt lays it out.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(QString("%1 of %2 pixels")
                                .arg(label->heightForWidth(label->width()))
                                .arg(label->height())));
    }

    // The run just watched is traced from the page "Varie", although reaching it compiled anew.
    void theTraceOfExample1()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("parita.csv");
        compile(exampleText(0));
        runToTheEnd();
        clickPage(*window, 2);
        {
            FileDialogAnswer answer(path);
            clickButton(*window, "btnTraccia");
            QVERIFY(answer.opened());
        }
        // The rows themselves are checked against the example's steps in the core's tests.
        RunHistory reference;
        reference.compile(kExamples[0]);
        reference.run(1000);
        QCOMPARE(readBytes(path), QByteArray::fromStdString(traceCsv(reference)));
        QCOMPARE(readBytes(path).count('\n'), 7);
        QCOMPARE(log().last(), "Traccia salvata: " + path + ", 6 passi");
    }

    void aTraceSaysWhatItLeftOut_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("logLine"); // after the path
        QTest::addColumn<int>("lines");
        QTest::addRow("no step") << exampleText(0) << "Nessun passo da salvare" << -1;
        // 2^21 - 2 steps.
        QTest::addRow("longer than a trace")
            << QString::fromStdString(haltingCounter(19))
            << ", passi da 1 a 1.000.000 di 2.097.150 (una traccia tiene al massimo 1.000.000 "
               "passi)"
            << 1'000'001;
    }

    void aTraceSaysWhatItLeftOut()
    {
        QFETCH(QString, program);
        QFETCH(QString, logLine);
        QFETCH(int, lines);
        QTemporaryDir folder;
        const QString path = folder.filePath("traccia.csv");
        compile(program);
        if (lines > 0)
            runToTheEnd(30000);
        clickPage(*window, 2);
        FileDialogAnswer answer(path);
        clickButton(*window, "btnTraccia");
        QCOMPARE(answer.opened(), lines > 0);
        if (lines < 0) {
            QCOMPARE(log().last(), logLine);
            QVERIFY(!QFile::exists(path));
            return;
        }
        QCOMPARE(log().last(), "Traccia salvata: " + path + logLine);
        QCOMPARE(readBytes(path).count('\n'), lines);
    }

private:
    void compile(const QString &program) { compileIn(*window, program); }
    // On the page "Esecuzione", the tape view painted once.
    static void compileIn(TfrmMain &shownIn, const QString &program)
    {
        setProgramText(shownIn, program);
        clickPage(shownIn, 0);
        clickPage(shownIn, 1);
        QCoreApplication::processEvents();
    }
    void runToTheEnd(int timeout = 10000)
    {
        clickButton(*window, "btnFine");
        QTRY_VERIFY_WITH_TIMEOUT(indicator() == red, timeout);
        QCoreApplication::processEvents();
    }
    void pickDelay(int index)
    {
        auto *delays = child<QComboBox>(*window, "cmbDelay");
        QTest::keyClick(delays, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(delays, Qt::Key_Down);
    }
    // "step", a button's name, "cell+N" (the cell N places from the head) or "stateN".
    void perform(const QString &action)
    {
        if (action == "step") {
            clickButton(*window, "btnStep");
        } else if (action.startsWith("cell")) {
            const int cell = window->machine().Testina() + action.mid(4).toInt();
            const CellRect &r = tapeView()->layout().Celle[std::size_t(cell)];
            QTest::mousePress(tapeView(), Qt::LeftButton, {},
                              QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        } else if (action.startsWith("state")) {
            const QRect item = states()->visualItemRect(states()->item(action.mid(5).toInt()));
            QTest::mouseClick(states()->viewport(), Qt::LeftButton, {}, item.center());
        } else {
            clickButton(*window, action.toLatin1().constData());
        }
    }
    Shown shown() const { return shownBy(*window); }
    static Shown shownBy(const TfrmMain &shownIn)
    {
        // Paint, and let the status line catch up with the count; a line that never does fails
        // the comparison of the status afterwards.
        QCoreApplication::processEvents();
        const QString count =
            "Passi: " + QLocale(QLocale::Italian).toString(qulonglong(shownIn.history().steps()));
        const auto *label = child<QLabel>(shownIn, "lblPassi");
        static_cast<void>(QTest::qWaitFor(
            [&] { return label->text().split(u' ').mid(0, 2).join(u' ') == count; }));
        QTest::qWait(20);
        Shown seen;
        seen.gridRow = child<QTableView>(shownIn, "grdLog")->currentIndex().row();
        seen.stateRow = child<QListWidget>(shownIn, "lstStato")->currentRow();
        for (int i = 0; i < 5000; ++i)
            seen.cells.push_back(shownIn.machine().Cella(i));
        seen.head = shownIn.machine().Testina();
        seen.status = child<QLabel>(shownIn, "lblPassi")->text();
        // A click on a cell gives the view the focus and its frame, which no step back restores.
        auto *tape = child<TapeView>(shownIn, "pnlNastro");
        tape->clearFocus();
        seen.tape = tape->grab().toImage();
        return seen;
    }
    void expectShown(const Shown &expected)
    {
        const Shown actual = shown();
        QCOMPARE(actual.gridRow, expected.gridRow);
        QCOMPARE(actual.stateRow, expected.stateRow);
        QCOMPARE(actual.head, expected.head);
        for (std::size_t i = 0; i < actual.cells.size(); ++i)
            QCOMPARE(actual.cells[i], expected.cells[i]);
        QCOMPARE(actual.status, expected.status);
        QVERIFY(actual.tape == expected.tape);
    }
    static std::vector<std::string> ringFromHead(const Macchina &machine)
    {
        std::vector<std::string> cells;
        for (int i = 0; i < 5000; ++i)
            cells.push_back(machine.Cella((machine.Testina() + i) % 5000));
        return cells;
    }
    QStringList log() const
    {
        return child<QPlainTextEdit>(*window, "txtLogVarie")->toPlainText().split('\n');
    }
    QString status() const { return child<QLabel>(*window, "lblPassi")->text(); }
    QColor indicator() const { return child<ShapeIndicator>(*window, "shpRun")->brushColor(); }
    QPushButton *button(const char *name) const { return child<QPushButton>(*window, name); }
    QListWidget *states() const { return child<QListWidget>(*window, "lstStato"); }
    QTableView *grid() const { return child<QTableView>(*window, "grdLog"); }
    TapeView *tapeView() const { return child<TapeView>(*window, "pnlNastro"); }

    std::unique_ptr<TfrmMain> window;
};

} // namespace velmora

QTEST_MAIN(velmora::HistoryTest)
#include "history_test.moc"
