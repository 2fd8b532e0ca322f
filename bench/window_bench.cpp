#include "machine/examples.h"
#include "machine/macchina.h"
#include "ratios.h"
#include "support/child.h"
#include "windows/diagramwindow.h"
#include "windows/mainform.h"
#include "windows/programeditor.h"
#include "windows/tapeview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <functional>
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

// The program editor at the program page's size holding text, wrapped as the program page wraps
// it, with the caret at position, in view.
void inEditor(benchmark::State &state, const QString &text, QTextOption::WrapMode wrap,
              int position, const std::function<void(ProgramEditor &)> &work)
{
    ProgramEditor editor;
    editor.resize(746, 511);
    editor.setWordWrapMode(wrap);
    editor.setPlainText(text);
    showExposed(editor);
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
    editor.centerCursor();
    QCoreApplication::processEvents();
    if (!editor.viewport()->rect().contains(editor.cursorRect()))
        state.SkipWithError("the caret is not in view");
    const int characters = editor.document()->characterCount();
    for (auto _ : state)
        work(editor);
    if (editor.document()->characterCount() != characters)
        state.SkipWithError("the work changed the text");
}

// One line of range(0) characters, which the program page wraps anywhere, the caret in its
// middle.
void inLine(benchmark::State &state, const std::function<void(ProgramEditor &)> &work)
{
    inEditor(state, QString(qsizetype(state.range(0)), u'a'), QTextOption::WrapAnywhere,
             int(state.range(0) / 2), work);
}

// A letter typed at the caret, then taken back, each with the paint after it.
void typeAndTakeBack(ProgramEditor &editor)
{
    for (const auto &[key, text] : {std::pair{Qt::Key_X, QStringLiteral("x")},
                                    std::pair{Qt::Key_Backspace, QStringLiteral("\b")}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&editor, &press);
        editor.viewport()->repaint();
    }
}

// What a blink of the caret asks for: a repaint of the caret's rectangle.
void BM_CaretBlink(benchmark::State &state)
{
    inLine(state, [](ProgramEditor &editor) {
        editor.viewport()->repaint(editor.cursorRect().adjusted(-1, -1, 1, 1));
    });
}
BENCHMARK(BM_CaretBlink)->Arg(100)->Arg(1'000'000);

void BM_KeyInLine(benchmark::State &state)
{
    inLine(state, typeAndTakeBack);
}
BENCHMARK(BM_KeyInLine)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A letter typed at the end of a program of lines of 1 KiB that is 1 KiB short of range(0) MiB:
// the editor counts the program's bytes for every letter once it is near the load limit.
void BM_KeyInProgram(benchmark::State &state)
{
    const QString text = (QString(1023, u'x') + u'\n').repeated(state.range(0) * 1024 - 1);
    inEditor(state, text, QTextOption::WrapAtWordBoundaryOrAnywhere, int(text.size()),
             typeAndTakeBack);
}
BENCHMARK(BM_KeyInProgram)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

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
            {"BM_CaretBlink/1000000", "BM_CaretBlink/100", Quantity::Time, Bound::AtMost, 30},
        });
}
