// The page "Varie": the export of the state diagram and its log.
#include "windows/mainform.h"

#include "export/diagramexport.h"
#include "export/exportlog.h"
#include "files/pathnames.h"
#include "ui_mainform.h"
#include "windows/errorreport.h"
#include "windows/filedialog.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTextCursor>

namespace velmora {

void TfrmMain::btnEsportaDOTClick()
{
    reportErrors(this, [this] {
        // Cleared first, so that the log shows only this export.
        ui_->txtLogVarie->clear();
        // With no instruction, the empty result is logged and no dialog opens.
        if (machine_.Istruzioni().empty()) {
            ScriviLog(exportlog::nothingToExport());
            return;
        }
        dlgSave->Filter = QStringLiteral("Descrizione grafo DOT|*.grf");
        dlgSave->DefaultExt = QStringLiteral(".grf");
        dlgSave->FileName = ChangeFileExt(ExtractFileName(NomeFile), QString());
        // Forces ".grf" onto the chosen path; a cancel ends the export with nothing logged.
        const auto chosen = chooseSavePath(QStringLiteral(".grf"));
        if (!chosen)
            return;
        const QString &dotPath = *chosen;
        ScriviLog(exportlog::started(dotPath));
        {
            // The window waits for dot, which a large diagram keeps busy for a while.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard restores the cursor even when the write throws, and the block ends the
            // wait before the finished line is logged.
            const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            ScriviGrafoDOT(dotPath);
        }
        ScriviLog(exportlog::finished());
    });
}

void TfrmMain::ScriviGrafoDOT(const QString &dotPath)
{
    // The same check is repeated, so a call that skips the handler logs instead of writing an
    // empty diagram.
    if (machine_.Istruzioni().empty()) {
        ScriviLog(exportlog::nothingToExport());
        return;
    }
    // Each line that writeStateDiagram reports goes through ScriviLog.
    writeStateDiagram(dotPath, machine_.Istruzioni(), machine_.currentStateName(),
                      [this](const QString &line) { ScriviLog(line); });
}

void TfrmMain::ScriviLog(const QString &message)
{
    ui_->txtLogVarie->appendPlainText(message);
    // Moves to the end and scrolls, so the newest line stays in view.
    ui_->txtLogVarie->moveCursor(QTextCursor::End);
    ui_->txtLogVarie->ensureCursorVisible();
}

} // namespace velmora
