#pragma once

#include "windows/run/machinesession.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class Ui_TfrmMain;
namespace Ui {
class TfrmMain;
}

namespace velmora {

class FileDialog;
class FormTimer;
class ProgramDiagnosis;
class RunController;
class TfrmDiagramma;
class TfrmSplash;

// The main window: the program editor, the machine's execution views and the export page. Its
// handlers read the widgets and hand what the user did to the session, which owns the machine,
// and to the run control; the views follow the session's signals.
class TfrmMain final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmMain)

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The splash window that the first show brings up and tmrSplash closes again.
    void setSplash(TfrmSplash *splash);
    const Macchina &machine() const { return session_->machine(); }
    const RunHistory &history() const { return session_->history(); }

protected:
    void showEvent(QShowEvent *event) override;
    // Also ends a run at full speed, whose loop would otherwise keep the program alive, and
    // closes the diagram window.
    void closeEvent(QCloseEvent *event) override;

private:
    // The form description binds its controls' events to these handlers.
    friend class ::Ui_TfrmMain;

    void FormCreate();
    void FormShow();
    void pgControlloChange();
    void pgEsecuzioneResize();
    void cmbFontSizeSelect();
    void tmrSplashTimer();
    void btnStepClick();
    void lstStatoClick();
    void btnLoadClick();
    void btnSaveClick();
    void btnResetClick();
    void cmbEsempiChange();
    void btnEsportaDOTClick();
    void btnDiagrammaClick();

    // The tape view, which paints itself, and its buttons.
    void pnlNastroMouseDown(int cell);
    void btnLeftLeftHClick();
    void btnLeftHClick();
    void btnRightHClick();
    void btnRightRightHClick();
    void btnLeftLeftNClick();
    void btnLeftNClick();
    void btnRightNClick();
    void btnRightRightNClick();

    // Run control.
    void btnAvviaClick();
    void btnStopClick();
    void cmbDelayChange();
    void tmrDelayTimer();

    // The run's history: back a step, start again, run to the end, save the trace.
    void btnIndietroClick();
    void btnRicominciaClick();
    void btnFineClick();
    void btnTracciaClick();

    std::optional<QColor> grdLogPrepareCanvas(int column, int row) const;
    void AzzeraEsecuzione();
    void CompilaProgramma();
    void EvidenziaIstruzione();
    void RidisegnaNastro();
    void ScriviGrafoDOT(const QString &dotPath);
    // dlgSave for a file made from the program, offered under its name with extension forced.
    std::optional<QString> chooseExportPath(const QString &filter, const QString &extension);
    void ScriviLog(const QString &message);
    // Logs "Nulla da esportare" when the program has no instruction.
    bool loggedNothingToExport();

    // Shows a test case's input on the machine, as the case starts, on the page "Esecuzione".
    void showCaseOnTape(const std::string &input);
    std::string programText() const;
    void fitStateList();

    std::unique_ptr<Ui::TfrmMain> ui_;
    // Every change of the machine goes through the session, every run through the run control.
    MachineSession *session_;
    RunController *runs_;
    FormTimer *tmrSplash;
    std::unique_ptr<FileDialog> dlgLoad;
    std::unique_ptr<FileDialog> dlgSave;
    QString NomeFile;
    TfrmSplash *frmSplash = nullptr;
    bool shown_ = false;
    // Made hidden with the window; it follows the session.
    std::unique_ptr<TfrmDiagramma> frmDiagramma_;
    // The marks in the editor and the summary lblDiagnosi; gone before the widgets it reads.
    std::unique_ptr<ProgramDiagnosis> diagnosis_;
};

} // namespace velmora
