// Run control of the main window: runs at full speed and on the ticks of tmrDelay.
#include "windows/main/mainform.h"

#include "ui_mainform.h"
#include "windows/widgets/colours.h"
#include "windows/diagram/diagramwindow.h"
#include "windows/widgets/errorreport.h"
#include "windows/run/formtimer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScopedValueRollback>

namespace velmora {

namespace {

// The pause between two steps of a timed run, from the delay list's text.
int delayInterval(const QComboBox &delays)
{
    return delays.currentText().toInt() * 100;
}

} // namespace

void TfrmMain::btnAvviaClick()
{
    reportErrors(this, [this] {
        // A run to the end goes on as it is: a run beside it would mix their steps.
        if (machine().Istruzioni().empty() || runToEnd_->running())
            return;
        if (ui_->cmbDelay->currentIndex() <= 0) {
            tmrDelay->setEnabled(false);
            history_.setInEsecuzione(true);
            showRunIndicator(clGreen);
            // Every handler of the window, this one included, may run between two steps. A press
            // there goes on with the loop already running: a loop nested in it per press would
            // look the same and use up the stack after a few thousand presses.
            if (fullSpeedLoop_)
                return;
            const QScopedValueRollback loop(fullSpeedLoop_, true);
            // "Fino alla fine" pressed during the loop takes the run over.
            while (machine().InEsecuzione() && !runToEnd_->running()) {
                ui_->btnStep->click();
                QCoreApplication::processEvents();
            }
            if (!runToEnd_->running())
                showRunIndicator(clRed);
        } else {
            tmrDelay->setInterval(delayInterval(*ui_->cmbDelay));
            tmrDelay->setEnabled(true);
            history_.setInEsecuzione(true);
            showRunIndicator(clGreen);
        }
    });
}

void TfrmMain::btnStopClick()
{
    history_.setInEsecuzione(false);
}

void TfrmMain::cmbDelayChange()
{
    tmrDelay->setInterval(delayInterval(*ui_->cmbDelay));
}

void TfrmMain::tmrDelayTimer()
{
    if (machine().InEsecuzione()) {
        ui_->btnStep->click();
        // A step that failed has switched the timer off: the run is over, and stays red.
        if (tmrDelay->enabled())
            showRunIndicator(clGreen);
    } else {
        tmrDelay->setEnabled(false);
        showRunIndicator(clRed);
    }
    QCoreApplication::processEvents();
}

void TfrmMain::abandonRun()
{
    history_.setInEsecuzione(false);
    tmrDelay->setEnabled(false);
    showRunIndicator(clRed);
}

void TfrmMain::showRunIndicator(const QColor &colour)
{
    ui_->shpRun->setBrushColor(colour);
    ui_->shpRun->setAccessibleDescription(colour == clGreen
                                              ? QStringLiteral("Esecuzione in corso")
                                              : QStringLiteral("Nessuna esecuzione in corso"));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    history_.setInEsecuzione(false);
    frmDiagramma_->close();
    QWidget::closeEvent(event);
}

} // namespace velmora
