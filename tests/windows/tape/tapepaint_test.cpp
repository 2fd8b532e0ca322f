#include "windows/run/machinesession.h"
#include "windows/tape/tapeview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace velmora {

namespace {

// Every paint that is due, including the whole-view paint that a partial one may ask for.
void paintPending()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QImage asRgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The view repaints only the cells that changed and draws from caches; what it leaves on
// screen must be what a new view, without caches, draws of the whole tape.
class TapePaintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theScreenShowsWhatANewViewDraws_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("actions");
        // Writes as it goes right: the head and one symbol change per step, no slide.
        QTest::addRow("steps in view") << "I=a\n(A,*,A,x,>)" << QStringList(8, "step");
        // The same cell turns from one symbol to another and back, the head staying on it.
        QTest::addRow("a cell rewritten in place")
            << "I=a\n(A,a,B,bbb,-)\n(B,bbb,A,a,-)" << QStringList(5, "step");
        // Cells change away from the head, where no head comes or goes.
        QTest::addRow("several steps between paints")
            << "I=a\n(A,*,A,x,>)" << QStringList{"step", "run5", "step", "run3"};
        QTest::addRow("head set by hand")
            << "I=a,b,c" << QStringList{"head+2", "head-1", "head+7", "head-8"};
        // Far enough right that the tape slides under the head at every step.
        QTest::addRow("steps that slide the tape") << "I=a\n(A,*,A,x,>)" << QStringList(60, "step");
        QTest::addRow("a larger font between steps")
            << "I=a\n(A,*,A,x,>)"
            << QStringList{"step", "step", "font20", "step", "font11", "step", "step"};
    }

    void theScreenShowsWhatANewViewDraws()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, actions);
        MachineSession session;
        session.compile(program.toStdString());
        TapeView view;
        QFont font = view.font();
        font.setPointSize(14);
        view.setFont(font);
        view.resize(609, 180);
        view.follow(session);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        paintPending();

        for (const QString &action : std::as_const(actions)) {
            if (action == "step") {
                QCOMPARE(session.step(), StepOutcome::Applied);
            } else if (action.startsWith("run")) {
                QCOMPARE(session.run(action.mid(3).toULongLong(), std::nullopt).applied,
                         action.mid(3).toULongLong());
            } else if (action.startsWith("head")) {
                session.setHead(session.machine().Testina() + action.mid(4).toInt());
            } else {
                font.setPointSize(action.mid(4).toInt());
                view.setFont(font);
            }
            view.refresh();
            paintPending();
            const QImage onScreen =
                asRgb(QGuiApplication::primaryScreen()->grabWindow(view.winId()).toImage());
            TapeView fresh;
            fresh.setFont(font);
            fresh.resize(view.size());
            fresh.follow(session);
            const QImage whole = asRgb(fresh.grab().toImage());
            QCOMPARE(onScreen.size(), whole.size());
            QVERIFY2(onScreen == whole, qPrintable("after " + action));
        }
    }
};

} // namespace velmora

QTEST_MAIN(velmora::TapePaintTest)
#include "tapepaint_test.moc"
