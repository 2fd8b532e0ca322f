// The page "Varie": the export of the state diagram and its log.
#include "windows/main/mainform.h"

#include "export/diagramexport.h"
#include "export/exportlog.h"
#include "ui_mainform.h"
#include "windows/widgets/errorreport.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTextCursor>

namespace velmora {

void TfrmMain::btnEsportaDOTClick()
{
    reportErrors(this, [this] {
        ui_->txtLogVarie->clear();
        if (machine().Istruzioni().empty()) {
            ScriviLog(exportlog::nothingToExport());
            return;
        }
        const auto chosen =
            chooseExportPath(QStringLiteral("Descrizione grafo DOT|*.grf"), QStringLiteral(".grf"));
        if (!chosen)
            return;
        const QString &dotPath = *chosen;
        ScriviLog(exportlog::started(dotPath));
        {
            // The window waits for dot, which a large diagram keeps busy for a while.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            ScriviGrafoDOT(dotPath);
        }
        ScriviLog(exportlog::finished());
    });
}

void TfrmMain::ScriviGrafoDOT(const QString &dotPath)
{
    if (machine().Istruzioni().empty()) {
        ScriviLog(exportlog::nothingToExport());
        return;
    }
    writeStateDiagram(dotPath, machine().Istruzioni(), machine().currentStateName(),
                      [this](const QString &line) { ScriviLog(line); });
}

void TfrmMain::ScriviLog(const QString &message)
{
    ui_->txtLogVarie->appendPlainText(message);
    ui_->txtLogVarie->moveCursor(QTextCursor::End);
    ui_->txtLogVarie->ensureCursorVisible();
}

} // namespace velmora
