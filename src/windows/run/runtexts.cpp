/*
 * Builds the Italian texts the window shows about runs: step counts with grouped thousands, the
 * status line from steps, halt, pause and cycle, the breakpoint line, and the lines logged after
 * saving a trace. Each function formats only what it is given.
 */
#include "windows/run/runtexts.h"

#include "machine/tracecsv.h"
#include "windows/widgets/shownname.h"

#include <QLocale>
#include <QStringList>

namespace velmora {

QString stepCount(std::uint64_t steps)
{
    // A fixed Italian locale rather than the system one, so 1234567 reads 1.234.567.
    return QLocale(QLocale::Italian).toString(static_cast<qulonglong>(steps));
}

QString runStatusText(std::uint64_t steps, const std::optional<Halt> &halt, bool paused,
                      const std::optional<Cycle> &cycle, bool stoppedAtCycle)
{
    // The count is left out here: with it the line would not fit the strip's two lines.
    if (cycle && stoppedAtCycle && !halt)
        return QStringLiteral("Non si ferma: dal passo %1 ripete la stessa configurazione ogni %2 "
                              "passi")
            .arg(stepCount(cycle->start), stepCount(cycle->period));
    QString text = QStringLiteral("Passi: ") + stepCount(steps);
    // At most one reason is added, in this order: halt, pause, then the cycle once the steps reach
    // its start; with a cycle starting at 5 and 3 steps, nothing is added.
    if (halt)
        text += QStringLiteral(" — Fermo: nessuna istruzione per (%1, %2)")
                    .arg(shownName(halt->state), shownName(halt->symbol));
    else if (paused)
        text += QStringLiteral(" — In pausa: premere di nuovo «Fino alla fine» per proseguire");
    else if (cycle && steps >= cycle->start)
        text += QStringLiteral(" — in ciclo dal passo %1 (periodo %2)")
                    .arg(stepCount(cycle->start), stepCount(cycle->period));
    return text;
}

QString breakpointStatusText(std::uint64_t steps, const Halt &at)
{
    return QStringLiteral("Passi: ") + stepCount(steps) +
           QStringLiteral(" — Fermo al punto di arresto: (%1, %2)")
               .arg(shownName(at.state), shownName(at.symbol));
}

QString nothingToTrace()
{
    return QStringLiteral("Nessun passo da salvare");
}

QString traceSaved(const QString &path, const TraceSpan &span)
{
    const auto [first, last, total] = span;
    const QString saved = QStringLiteral("Traccia salvata: ") + path + QStringLiteral(", ");
    // The whole run was saved: it starts at step 1 and ends at the last, so only the count is
    // given, singular for one step.
    if (first == 1 && last == total)
        return saved + (total == 1 ? QStringLiteral("1 passo")
                                   : stepCount(total) + QStringLiteral(" passi"));
    QStringList why;
    // Both reasons can apply at once: with first 3, last 10 and total 12, the line names the row
    // limit and the lost earlier steps, joined by a semicolon.
    if (last < total)
        why << QStringLiteral("una traccia tiene al massimo %1 passi")
                   .arg(stepCount(kTraceRowLimit));
    if (first > 1)
        why << QStringLiteral("i passi precedenti non sono più in memoria");
    return saved + QStringLiteral("passi da %1 a %2 di %3 (%4)")
                       .arg(stepCount(first), stepCount(last), stepCount(total), why.join(u"; "));
}

} // namespace velmora
