#include "denseloop.h"
#include "machine/examples.h"
#include "machine/runhistory.h"
#include "ratios.h"
#include "support/child.h"
#include "windows/diagramwindow.h"
#include "windows/mainform.h"
#include "windows/tapeview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace velmora {
namespace {

// Never halts: the head sweeps to and fro between "a" and "b" over 40 cells, wider than the
// view keeps the head in, so the paints turn the tape too.
std::string bouncer()
{
    std::string text = "I=a";
    for (int i = 0; i < 40; ++i)
        text += ",0";
    text += ",b\n(L,a,R,a,>)\n(R,0,R,0,>)\n(R,b,L,b,<)\n(L,0,L,0,<)\n";
    return text;
}

void showExposed(QWidget &widget)
{
    widget.show();
    while (!widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The main window showing the bouncer on the page "Esecuzione", painted once, delay "0".
std::unique_ptr<TfrmMain> runningWindow()
{
    auto window = std::make_unique<TfrmMain>();
    showExposed(*window);
    child<QPlainTextEdit>(*window, "txtProgramma")->setPlainText(QString::fromStdString(bouncer()));
    child<QTabWidget>(*window, "pgControllo")->setCurrentIndex(1);
    child<QComboBox>(*window, "cmbDelay")->setCurrentIndex(0);
    QCoreApplication::processEvents();
    return window;
}

// The tape view's paint alone, at the design size and font, with the head set to head before
// each paint.
void paintWithHeadAt(benchmark::State &state, int head)
{
    TapeView view;
    QFont font = view.font();
    font.setPointSize(14);
    view.setFont(font);
    view.resize(609, 180);
    RunHistory history;
    history.compile(kExamples[0]);
    view.setHistory(&history);
    showExposed(view);
    view.repaint();
    for (auto _ : state) {
        history.setHead(head);
        view.repaint();
    }
    const TapeLayout &layout = view.layout();
    const int shown = history.machine().Testina();
    if (shown < layout.margin() || shown > layout.upperBound())
        state.SkipWithError("the head was not brought into view");
}

void BM_PaintHeadNear(benchmark::State &state)
{
    paintWithHeadAt(state, 10);
}
BENCHMARK(BM_PaintHeadNear);

void BM_PaintHeadFar(benchmark::State &state)
{
    paintWithHeadAt(state, 2501);
}
BENCHMARK(BM_PaintHeadFar);

// What a full-speed run cannot go below: the tape view repainted, and the pending events run.
void BM_BareRepaintLoop(benchmark::State &state)
{
    const auto window = runningWindow();
    QWidget *panel = child<QWidget>(*window, "pnlNastro");
    for (auto _ : state) {
        panel->update();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BareRepaintLoop);

// One iteration per step of a real full-speed run: every step ends the iteration before it,
// and the last one presses "Ferma".
void runAtFullSpeed(benchmark::State &state, TfrmMain &window)
{
    QPushButton *stop = child<QPushButton>(window, "btnStop");
    bool done = false;
    QObject::connect(child<QPushButton>(window, "btnStep"), &QPushButton::clicked, stop,
                     [&state, &done, stop] {
                         done = !state.KeepRunning();
                         if (done)
                             stop->click();
                     });
    child<QPushButton>(window, "btnAvvia")->click();
    if (!done)
        state.SkipWithError("the run ended before its steps were counted");
}

void BM_FullSpeedRun(benchmark::State &state)
{
    runAtFullSpeed(state, *runningWindow());
}
BENCHMARK(BM_FullSpeedRun);

// The same run with the diagram window open beside it, following every step.
void BM_FullSpeedRunWithDiagram(benchmark::State &state)
{
    const auto window = runningWindow();
    child<QPushButton>(*window, "btnDiagramma")->click();
    TfrmDiagramma *diagram = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        diagram = diagram ? diagram : qobject_cast<TfrmDiagramma *>(widget);
    QElapsedTimer waited;
    waited.start();
    while (diagram && diagram->shownSvg().isEmpty() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (!diagram || diagram->shownSvg().isEmpty()) {
        state.SkipWithError("the diagram was not drawn (is Graphviz installed?)");
        return;
    }
    const QByteArray before = diagram->shownSvg();
    runAtFullSpeed(state, *window);
    // The drawing follows the run, the latest step at the latest one frame later.
    waited.restart();
    while (diagram->shownSvg() == before && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (diagram->shownSvg() == before)
        state.SkipWithError("the diagram did not follow the run");
}
BENCHMARK(BM_FullSpeedRunWithDiagram);

using bench::BM_ReferenceDenseLoop;
BENCHMARK(BM_ReferenceDenseLoop);

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using velmora::bench::Bound;
    using velmora::bench::Quantity;
    return velmora::bench::runAndCompare(
        argc, argv,
        {
            {"BM_PaintHeadFar", "BM_PaintHeadNear", Quantity::Time, Bound::AtMost, 1.5},
            {"BM_PaintHeadNear", "BM_ReferenceDenseLoop", Quantity::Time, Bound::AtMost, 8000},
            {"BM_FullSpeedRun", "BM_BareRepaintLoop", Quantity::Rate, Bound::AtLeast, 0.6},
            {"BM_FullSpeedRun", "BM_ReferenceDenseLoop", Quantity::Time, Bound::AtMost, 15000},
            {"BM_FullSpeedRunWithDiagram", "BM_FullSpeedRun", Quantity::Rate, Bound::AtLeast, 0.9},
        });
}
