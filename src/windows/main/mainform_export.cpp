// The page "Varie": the export of the state diagram and its log, the trace of the run and the
// diagram window.
#include "windows/main/mainform.h"

#include "export/diagramexport.h"
#include "export/exportlog.h"
#include "ui_mainform.h"
#include "windows/diagram/diagramwindow.h"
#include "windows/run/tracefile.h"
#include "windows/widgets/errorreport.h"
#include "windows/widgets/waitcursor.h"

#include <QTextCursor>

namespace velmora {

void TfrmMain::btnEsportaDOTClick()
{
    reportErrors(this, [this] {
        ui_->txtLogVarie->clear();
        if (loggedNothingToExport())
            return;
        const auto chosen =
            chooseExportPath(QStringLiteral("Descrizione grafo DOT|*.grf"), QStringLiteral(".grf"));
        if (!chosen)
            return;
        ScriviLog(exportlog::started(*chosen));
        {
            const auto restoreCursor = waitCursor();
            ScriviGrafoDOT(*chosen);
        }
        ScriviLog(exportlog::finished());
    });
}

// The operation guards itself, as the handler does before its dialog.
void TfrmMain::ScriviGrafoDOT(const QString &dotPath)
{
    if (loggedNothingToExport())
        return;
    writeStateDiagram(dotPath, machine().Istruzioni(), machine().currentStateName(),
                      [this](const QString &line) { ScriviLog(line); });
}

bool TfrmMain::loggedNothingToExport()
{
    if (!machine().Istruzioni().empty())
        return false;
    ScriviLog(exportlog::nothingToExport());
    return true;
}

void TfrmMain::ScriviLog(const QString &message)
{
    ui_->txtLogVarie->appendPlainText(message);
    ui_->txtLogVarie->moveCursor(QTextCursor::End);
    ui_->txtLogVarie->ensureCursorVisible();
}

// The run just watched on "Esecuzione" when "Varie" is reached from there.
void TfrmMain::btnTracciaClick()
{
    reportErrors(this, [this] {
        const auto line = saveTrace(*session_, [this] {
            return chooseExportPath(QStringLiteral("Traccia CSV|*.csv"), QStringLiteral(".csv"));
        });
        if (line)
            ScriviLog(*line);
    });
}

void TfrmMain::btnDiagrammaClick()
{
    frmDiagramma_->placeBeside(frameGeometry());
    frmDiagramma_->show();
    frmDiagramma_->raise();
    frmDiagramma_->activateWindow();
}

} // namespace velmora
