// Large programs in the program page: where the time and the memory of loading, showing,
// reading back and compiling go, for a program at the load limit (5 MiB) and one of 12 MiB, as
// pasting could put into the editor before it kept to the limit.
#include "files/editortext.h"
#include "files/programfile.h"
#include "machine/macchina.h"
#include "ratios.h"
#include "windows/editor/programeditor.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace velmora {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The process's peak resident memory, from the last resetPeak on.
long peakBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (word == "VmHWM:") {
            long kiB = 0;
            status >> kiB;
            return kiB * 1024;
        }
    }
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Times work and reports, in MB, how far resident memory rose at its peak during it and how much
// of that it still held after it.
template<typename Work>
void measure(benchmark::State &state, Work &&work)
{
    double peak = 0;
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Memory freed earlier but kept by the allocator would hide what the work takes.
        malloc_trim(0);
        const long before = residentBytes();
        resetPeak();
        state.ResumeTiming();
        work();
        state.PauseTiming();
        peak += double(peakBytes() - before);
        held += double(residentBytes() - before);
        state.ResumeTiming();
    }
    const auto iterations = double(state.iterations());
    state.counters["peak_MB"] = peak / 1e6 / iterations;
    state.counters["held_MB"] = held / 1e6 / iterations;
}

// range(0) MiB of instructions over a thousand states, a line of 20 to 30 bytes each.
std::string program(const benchmark::State &state)
{
    const std::size_t bytes = std::size_t(state.range(0)) * kMiB;
    std::string text = "I=0,1,0,1\n";
    for (int i = 0;; ++i) {
        const std::string line =
            "(q" + std::to_string(i % 1000) + ",0,q" + std::to_string((i + 1) % 1000) + ",1,>)\n";
        if (text.size() + line.size() > bytes)
            return text;
        text += line;
    }
}

void showExposed(QWidget &widget)
{
    widget.show();
    while (!widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// An editor the size of the program page's.
struct ShownEditor
{
    ShownEditor()
    {
        editor.resize(746, 511);
        showExposed(editor);
    }
    ProgramEditor editor;
};

void BM_LoadFile(benchmark::State &state)
{
    const std::string text = program(state);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.vlm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0) {
        state.SkipWithError("the file could not be written");
        return;
    }
    file.close();
    measure(state, [&] { benchmark::DoNotOptimize(LoadFromFile(path)); });
}
BENCHMARK(BM_LoadFile)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_ToEditorText(benchmark::State &state)
{
    const std::string text = program(state);
    measure(state, [&] { benchmark::DoNotOptimize(bytesToEditorText(text)); });
}
BENCHMARK(BM_ToEditorText)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);

// The text put into the shown editor and laid out for its first paint, as "Carica" or a paste
// into an empty editor does.
void BM_ShowInEditor(benchmark::State &state)
{
    const QString text = bytesToEditorText(program(state));
    ShownEditor shown;
    measure(state, [&] {
        shown.editor.setPlainText(text);
        QCoreApplication::processEvents();
    });
}
BENCHMARK(BM_ShowInEditor)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(1);

// What "Salva" and every compile take from the editor.
void BM_FromEditor(benchmark::State &state)
{
    ShownEditor shown;
    shown.editor.setPlainText(bytesToEditorText(program(state)));
    measure(state,
            [&] { benchmark::DoNotOptimize(editorTextToBytes(shown.editor.toPlainText())); });
}
BENCHMARK(BM_FromEditor)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_Compile(benchmark::State &state)
{
    const std::string text = program(state);
    Macchina machine;
    measure(state, [&] { machine.CompilaProgramma(text); });
}
BENCHMARK(BM_Compile)->Arg(5)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return velmora::bench::runAndCompare(argc, argv, {});
}
