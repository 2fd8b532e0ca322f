// The run's history in the main window: back a step, start again, run to the end, the status
// line and the trace.
#include "windows/main/mainform.h"

#include "files/programfile.h"
#include "machine/tracecsv.h"
#include "ui_mainform.h"
#include "windows/widgets/colours.h"
#include "windows/diagram/diagramwindow.h"
#include "windows/widgets/errorreport.h"
#include "windows/run/formtimer.h"
#include "windows/run/framethrottle.h"
#include "windows/run/runtexts.h"

#include <QApplication>
#include <QScopeGuard>

#include <algorithm>

namespace velmora {

// A run would take its next step at once and cover the step back: going back ends it first,
// as "Ferma" does.
void TfrmMain::btnIndietroClick()
{
    reportErrors(this, [this] {
        history_.setInEsecuzione(false);
        if (history_.stepBack())
            showMachine();
    });
}

// Starts again exactly as bringing this page to the front does.
void TfrmMain::btnRicominciaClick()
{
    pgControlloChange();
}

// Takes over any run: a timed one stops ticking, as when "Avvia" runs at full speed.
void TfrmMain::btnFineClick()
{
    if (machine().Istruzioni().empty())
        return;
    tmrDelay->setEnabled(false);
    pausedAt_.reset();
    showRunIndicator(clGreen);
    runToEnd_->start();
}

void TfrmMain::runToEndEnded(RunToEnd::Ending ending)
{
    showRunIndicator(clRed);
    // A failed step changed nothing, and its error is on its way to the user.
    if (ending == RunToEnd::Ending::Failed)
        return;
    if (ending == RunToEnd::Ending::Paused)
        pausedAt_ = history_.steps();
    reportErrors(this, [this] { showMachine(); });
}

void TfrmMain::showMachine()
{
    showCurrentState();
    frmDiagramma_->showApplied(machine().appliedInstruction());
    EvidenziaIstruzione();
    RidisegnaNastro();
    runStatusUpdate_->request();
}

void TfrmMain::showRunStatus()
{
    if (pausedAt_ && *pausedAt_ != history_.steps())
        pausedAt_.reset();
    const QString text = runStatusText(history_.steps(), history_.halt(), pausedAt_.has_value());
    if (text == ui_->lblPassi->text() && text == ui_->lblPassi->toolTip())
        return;
    ui_->lblPassi->setText(text);
    // The line may be wider than its place.
    ui_->lblPassi->setToolTip(text);
}

// Saves the latest run with steps: the one since the compile or, when that has none yet, the one
// that the compile ended, which is the run just watched on "Esecuzione" when "Varie" is reached
// from there.
void TfrmMain::btnTracciaClick()
{
    reportErrors(this, [this] {
        const auto traced = [this]() -> const RunHistory & {
            return history_.steps() > history_.earliestStep() ? history_ : previousRun_;
        };
        if (traced().steps() == traced().earliestStep()) {
            ScriviLog(nothingToTrace());
            return;
        }
        const auto chosen =
            chooseExportPath(QStringLiteral("Traccia CSV|*.csv"), QStringLiteral(".csv"));
        if (!chosen)
            return;
        // A run to the end may have gone on while the dialog was open.
        const RunHistory &run = traced();
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            saveFileBytes(*chosen, traceCsv(run));
        }
        const std::uint64_t first = run.earliestStep() + 1;
        ScriviLog(traceSaved(*chosen, first,
                             std::min(run.steps(), run.earliestStep() + kTraceRowLimit),
                             run.steps()));
    });
}

} // namespace velmora
