#include "denseloop.h"
#include "files/editortext.h"
#include "machine/diagnostics.h"
#include "machine/examples.h"
#include "machine/macchina.h"
#include "ratios.h"
#include "support/child.h"
#include "support/windowtesting.h"
#include "windows/diagram/diagramview.h"
#include "windows/diagram/diagramwindow.h"
#include "windows/editor/diagnosisbutton.h"
#include "windows/editor/programdiagnosis.h"
#include "windows/editor/programeditor.h"
#include "windows/main/mainform.h"
#include "windows/run/machinesession.h"
#include "windows/tape/tapeview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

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

// Runs the event loop until done() or for at most limitMs milliseconds, asleep while no event
// comes; true when done.
bool waitFor(const std::function<bool()> &done, int limitMs)
{
    QTimer wake; // ends each wait for events in time to check the limit
    wake.start(100);
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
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
    MachineSession session;
    session.compile(kExamples[0]);
    view.follow(session);
    showExposed(view);
    view.repaint();
    for (auto _ : state) {
        session.setHead(head);
        view.repaint();
    }
    const TapeLayout &layout = view.layout();
    const int shown = session.machine().Testina();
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
    if (!diagram || !waitFor([diagram] { return !diagram->shownSvg().isEmpty(); }, 30000)) {
        state.SkipWithError("the diagram was not drawn (is Graphviz installed?)");
        return;
    }
    const QByteArray before = diagram->shownSvg();
    runAtFullSpeed(state, *window);
    // The drawing follows the run, the latest step at the latest one frame later.
    if (!waitFor([diagram, &before] { return diagram->shownSvg() != before; }, 1000))
        state.SkipWithError("the diagram did not follow the run");
}
BENCHMARK(BM_FullSpeedRunWithDiagram);

// Where a run is: the current state, the instruction just applied and the one that applies next.
// Recolours the diagram of program in the diagram window as it opens, fitted to the window, once
// per iteration: back and forth between two steps of its run, `at` and the one after it, each
// time until the window has painted. The fit shows the first of them from the start.
void recolour(benchmark::State &state, const std::string &program, std::uint64_t at)
{
    MachineSession session;
    session.compile(program);
    for (std::uint64_t i = 0; i < at; ++i)
        session.step();
    TfrmDiagramma diagram;
    diagram.follow(session);
    showExposed(diagram);
    // The button to save the picture turns on once the drawing is shown.
    const auto *save = child<QPushButton>(diagram, "btnSalvaImmagine");
    if (!waitFor([save] { return save->isEnabled(); }, 60000)) {
        state.SkipWithError("the diagram was not drawn (is Graphviz installed?)");
        return;
    }
    // The first paint draws the drawing itself, once.
    diagram.repaint();
    QCoreApplication::processEvents();

    int paints = 0;
    const PaintWatch watch(child<DiagramView>(diagram, "pnlDiagramma")->viewport(),
                           [&paints] { ++paints; });
    bool forth = true;
    for (auto _ : state) {
        const int before = paints;
        if (forth)
            session.step();
        else
            session.stepBack();
        forth = !forth;
        if (!waitFor([&paints, before] { return paints != before; }, 5000)) {
            state.SkipWithError("the window did not paint the new marks");
            return;
        }
    }
}

// Each recolour waits for the window's spacing of recolours, which costs time but no CPU.
constexpr int kRecolours = 60;

// Example 1, between DISPARI and PARI.
void BM_RecolourSmallDiagram(benchmark::State &state)
{
    recolour(state, std::string(kExamples[0]), 3);
}
BENCHMARK(BM_RecolourSmallDiagram)->Iterations(kRecolours);

// A chain of 2000 states, each leading to the next, around its middle: fitted, the view shows
// the current state at a legible zoom, and a few states around it.
void BM_RecolourLargeDiagram(benchmark::State &state)
{
    constexpr std::size_t kStates = 2000;
    std::string chain = "I=1";
    for (std::size_t i = 1; i < kStates; ++i)
        chain += ",1";
    chain += '\n';
    for (std::size_t i = 0; i + 1 < kStates; ++i)
        chain += "(q" + std::to_string(i) + ",1,q" + std::to_string(i + 1) + ",1,>)\n";
    recolour(state, chain, kStates / 2);
}
BENCHMARK(BM_RecolourLargeDiagram)->Iterations(kRecolours);

// The largest program that loads, 5 MiB: one instruction a line, each in a state of its own,
// its fields separated by separator. With typos, every fourth line is skipped for a missing
// comma: a view of it always has findings to mark.
QString largestProgram(const QString &separator, bool typos)
{
    constexpr qsizetype kLargestFile = 5 * 1024 * 1024;
    QString text;
    for (int i = 0;; ++i) {
        // One pass for all the fields: a separator put in first would run into the digits after
        // it, which arg() would read as part of a larger number.
        const QString line =
            QStringLiteral("(s%1%6%2%6s%3%6%4%5>)\n")
                .arg(QString::number(i), QString::number(i % 2), QString::number(i + 1),
                     QString::number((i + 1) % 2),
                     typos && i % 4 == 0 ? QStringLiteral(" ") : separator, separator);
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
        editor.setPlainText(largestProgram(QStringLiteral(","), true));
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

// The largest program that loads as a file, its fields written as a class writes them: about
// 195,000 instructions.
class LargestChainFile
{
public:
    LargestChainFile()
        : text_(largestProgram(QStringLiteral(", "), false).toLatin1())
        , instructions_(static_cast<std::size_t>(text_.count('\n')))
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(text_) != text_.size())
            qFatal("cannot write %s", qPrintable(path()));
    }

    QString path() const { return folder_.filePath(QStringLiteral("catena.vlm")); }
    std::string text() const { return text_.toStdString(); }
    std::size_t instructions() const { return instructions_; }

private:
    QTemporaryDir folder_;
    QByteArray text_;
    std::size_t instructions_;
};

// The process's resident memory in MB, as the system's monitor shows it.
double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The main window used as a teacher does, a program loaded from a file at a time, each change of
// the program followed by the pause in which its diagnosis is shown.
struct ClassroomWindow
{
    ClassroomWindow() { showExposed(*window); }

    void load(const QString &path)
    {
        changeProgram([&] {
            const FileDialogAnswer answer(path);
            clickButton(*window, "btnLoad");
        });
    }

    // "Pulisci".
    void clear()
    {
        changeProgram([&] { clickButton(*window, "btnReset"); });
    }

    void showPage(int index)
    {
        child<QTabWidget>(*window, "pgControllo")->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TfrmMain> window = std::make_unique<TfrmMain>();

private:
    void changeProgram(const std::function<void()> &change)
    {
        const auto *summary = child<QWidget>(*window, "lblDiagnosi");
        const QString before = summary->toolTip();
        change();
        if (!waitFor([&] { return summary->toolTip() != before; }, 60000))
            qFatal("the program was not diagnosed");
    }
};

constexpr double kMostGrowth = 1.2;

// Five rounds of the largest program loaded, shown on "Esecuzione" and cleared with "Pulisci":
// the resident memory after the fifth stays within 1.2 times that after the first (its counter
// growth). Whatever a round leaves behind would add up round after round.
void BM_LoadRunClearRounds5MB(benchmark::State &state)
{
    const LargestChainFile file;
    ClassroomWindow classroom;
    std::array<double, 5> afterRound{};
    for (auto _ : state) {
        for (double &resident : afterRound) {
            classroom.load(file.path());
            classroom.showPage(1);
            classroom.showPage(0);
            classroom.clear();
            resident = residentMB();
        }
    }
    const double growth = afterRound.back() / afterRound.front();
    state.counters["first_round_MB"] = afterRound.front();
    state.counters["fifth_round_MB"] = afterRound.back();
    state.counters["growth"] = growth;
    if (growth > kMostGrowth)
        state.SkipWithError("the memory grew from round to round");
}
BENCHMARK(BM_LoadRunClearRounds5MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// The switch to "Esecuzione" with the largest program in the editor: its compile, every view
// shown anew and the window's paint. The window switched once before, as the machine of
// BM_Compile5MB compiled once before.
void BM_SwitchToEsecuzione5MB(benchmark::State &state)
{
    const LargestChainFile file;
    ClassroomWindow classroom;
    classroom.load(file.path());
    classroom.showPage(1);
    classroom.showPage(0);
    for (auto _ : state) {
        classroom.showPage(1);
        state.PauseTiming();
        classroom.showPage(0);
        state.ResumeTiming();
    }
    if (classroom.window->machine().Istruzioni().size() != file.instructions())
        state.SkipWithError("the program was not compiled whole");
}
BENCHMARK(BM_SwitchToEsecuzione5MB)->Unit(benchmark::kMillisecond);

// What the switch cannot go below: the compile of the same text on the core alone, on a machine
// that compiled it before, as the window's machine has.
void BM_Compile5MB(benchmark::State &state)
{
    const LargestChainFile file;
    const std::string text = file.text();
    Macchina machine;
    machine.CompilaProgramma(text);
    for (auto _ : state) {
        machine.CompilaProgramma(text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Compile5MB)->Unit(benchmark::kMillisecond);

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
    // Google Benchmark names a benchmark that runs a fixed count of iterations after the count.
    const std::string iterations = "/iterations:" + std::to_string(velmora::kRecolours);
    const std::string largeRecolour = "BM_RecolourLargeDiagram" + iterations;
    const std::string smallRecolour = "BM_RecolourSmallDiagram" + iterations;
    return velmora::bench::runAndCompare(
        argc, argv,
        {
            {"BM_PaintHeadFar", "BM_PaintHeadNear", Quantity::Time, Bound::AtMost, 1.5},
            {"BM_PaintHeadNear", "BM_ReferenceDenseLoop", Quantity::Time, Bound::AtMost, 8000},
            {"BM_FullSpeedRun", "BM_BareRepaintLoop", Quantity::Rate, Bound::AtLeast, 0.6},
            {"BM_FullSpeedRun", "BM_ReferenceDenseLoop", Quantity::Time, Bound::AtMost, 15000},
            {"BM_FullSpeedRunWithDiagram", "BM_FullSpeedRun", Quantity::Rate, Bound::AtLeast, 0.9},
            {largeRecolour, smallRecolour, Quantity::Time, Bound::AtMost, 5},
            {"BM_EditorKeystroke5MB", "BM_EditorDiagnoseAfresh5MB", Quantity::Time, Bound::AtMost,
             0.25},
            {"BM_EditorPause5MB", "BM_EditorKeystroke5MB", Quantity::Time, Bound::AtMost, 0.5},
            {"BM_CaretBlink/1000000", "BM_CaretBlink/100", Quantity::Time, Bound::AtMost, 30},
            {"BM_SwitchToEsecuzione5MB", "BM_Compile5MB", Quantity::Time, Bound::AtMost, 3},
        },
        {
            {"BM_LoadRunClearRounds5MB/iterations:1", "growth", Bound::AtMost,
             velmora::kMostGrowth},
        });
}
