#include "files/editortext.h"
#include "machine/diagnostics.h"
#include "machine/examples.h"
#include "machine/macchina.h"
#include "ratios.h"
#include "support/child.h"
#include "windows/diagnosisbutton.h"
#include "windows/diagramwindow.h"
#include "windows/mainform.h"
#include "windows/programdiagnosis.h"
#include "windows/programeditor.h"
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
    Macchina machine;
    machine.CompilaProgramma(kExamples[0]);
    view.setMachine(&machine);
    showExposed(view);
    view.repaint();
    for (auto _ : state) {
        machine.setHead(head);
        view.repaint();
    }
    const TapeLayout &layout = view.layout();
    if (machine.Testina() < layout.margin() || machine.Testina() > layout.upperBound())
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

// The largest program that loads, 5 MiB, one instruction a line, every fourth line skipped for
// a missing comma: the view always has findings to mark.
QString largestProgramWithTypos()
{
    constexpr qsizetype kLargestFile = 5 * 1024 * 1024;
    QString text;
    for (int i = 0;; ++i) {
        const QString line = QStringLiteral("(s%1,%2,s%3,%4%5>)\n")
                                 .arg(i)
                                 .arg(i % 2)
                                 .arg(i + 1)
                                 .arg((i + 1) % 2)
                                 .arg(i % 4 == 0 ? QLatin1Char(' ') : QLatin1Char(','));
        if (text.size() + line.size() > kLargestFile)
            return text;
        text += line;
    }
}

// The program editor at its size in the window, with that program, diagnosed, and the cursor in
// its middle; the summary beside it.
struct LargestProgram
{
    LargestProgram()
    {
        editor.resize(746, 511);
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSize(16);
        editor.setFont(font);
        showExposed(editor);
        editor.setPlainText(largestProgramWithTypos());
        QTextCursor middle(editor.document()->findBlockByNumber(editor.blockCount() / 2));
        middle.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 3);
        editor.setTextCursor(middle);
        diagnosis.refresh();
        QCoreApplication::processEvents();
    }

    // One letter typed into a state's name, or deleted again, and the editor's own work for it
    // (its repaint) done.
    void type(bool letter)
    {
        QTextCursor cursor = editor.textCursor();
        if (letter)
            cursor.insertText(QStringLiteral("x"));
        else
            cursor.deletePreviousChar();
        QCoreApplication::processEvents();
    }

    ProgramEditor editor;
    DiagnosisButton summary;
    ProgramDiagnosis diagnosis{&editor, &summary};
};

// The whole of what a pause in typing costs, wherever it runs: after a letter typed in the
// middle (untimed), the diagnostics brought up to date and the text in view marked.
void BM_EditorKeystroke5MB(benchmark::State &state)
{
    LargestProgram program;
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        program.type(typed = !typed);
        state.ResumeTiming();
        program.diagnosis.refresh();
    }
    if (program.editor.extraSelections().isEmpty())
        state.SkipWithError("nothing was marked");
}
BENCHMARK(BM_EditorKeystroke5MB)->Unit(benchmark::kMillisecond);

// The same pause as the window takes it: the diagnosis runs in the background, and the CPU time
// (of this thread) is what the event loop pays, the copy of the text and the marks.
void BM_EditorPause5MB(benchmark::State &state)
{
    LargestProgram program;
    bool typed = false;
    bool shown = false;
    QObject::connect(&program.diagnosis, &ProgramDiagnosis::shown, &program.editor,
                     [&shown] { shown = true; });
    for (auto _ : state) {
        state.PauseTiming();
        program.type(typed = !typed);
        shown = false;
        state.ResumeTiming();
        program.diagnosis.diagnoseInBackground();
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (program.editor.extraSelections().isEmpty())
        state.SkipWithError("nothing was marked");
}
BENCHMARK(BM_EditorPause5MB)->Unit(benchmark::kMillisecond);

// What the window would pay without the incremental update: the editor's text diagnosed afresh.
void BM_EditorDiagnoseAfresh5MB(benchmark::State &state)
{
    LargestProgram program;
    for (auto _ : state) {
        Diagnostics fresh;
        fresh.diagnose(editorTextToBytes(program.editor.toPlainText()));
        benchmark::DoNotOptimize(fresh.findings().data());
    }
}
BENCHMARK(BM_EditorDiagnoseAfresh5MB)->Unit(benchmark::kMillisecond);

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
            {"BM_FullSpeedRun", "BM_BareRepaintLoop", Quantity::Rate, Bound::AtLeast, 0.6},
            {"BM_FullSpeedRunWithDiagram", "BM_FullSpeedRun", Quantity::Rate, Bound::AtLeast, 0.9},
            {"BM_EditorKeystroke5MB", "BM_EditorDiagnoseAfresh5MB", Quantity::Time, Bound::AtMost,
             0.25},
            {"BM_EditorPause5MB", "BM_EditorKeystroke5MB", Quantity::Time, Bound::AtMost, 0.5},
        });
}
