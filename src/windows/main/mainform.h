#pragma once

#include "machine/runhistory.h"
#include "windows/run/runtoend.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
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
class FrameThrottle;
class InstructionTableModel;
class ProgramDiagnosis;
class TfrmDiagramma;
class TfrmSplash;

// The main window: the program editor, the machine's execution views and the export page. It
// holds the one machine and shows its state; the machine decides everything.
class TfrmMain final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmMain)

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The splash window that the first show brings up and tmrSplash closes again.
    void setSplash(TfrmSplash *splash);
    const Macchina &machine() const { return history_.machine(); }
    const RunHistory &history() const { return history_; }

protected:
    void showEvent(QShowEvent *event) override;
    // Also ends a run at full speed, whose loop would otherwise keep the program alive, and
    // closes the diagram window.
    void closeEvent(QCloseEvent *event) override;
    // Fits the grid's columns to its visible width and keeps the wheel off an unfocused list of
    // examples.
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    // Runs dlgSave and forces extension onto the chosen path; nothing when the user cancels.
    std::optional<QString> chooseSavePath(const QString &extension);
    // The same for a file made from the program, offered under the program's name.
    std::optional<QString> chooseExportPath(const QString &filter, const QString &extension);
    void ScriviLog(const QString &message);
    // What the four head buttons and the four tape buttons share.
    void headButtonClick(int cells);
    void tapeButtonClick(int rotations);

    // The run indicator, told to assistive technology as well.
    void showRunIndicator(const QColor &colour);
    // Ends whatever run is going on, at once: a failed step must not be tried again.
    void abandonRun();

    // Shows the machine again in the grid, the state list, the tape view, the diagram and the
    // status line, after it changed without showing each step.
    void showMachine();
    // What a run to the end leaves when it ends.
    void runToEndEnded(RunToEnd::Ending ending);
    void showRunStatus();
    // Shows a test case's input on the machine, as the case starts, on the page "Esecuzione".
    void showCaseOnTape(const std::string &input);

    // Replaces the editor's text in one edit that Ctrl+Z takes back, wrapping its lines in a way
    // that stays fast for their length.
    void showProgramText(const QString &text);
    std::string programText() const;
    void showCurrentState();
    // The state list's width and the tape view's place beside it.
    void fitStateList();

    std::unique_ptr<Ui::TfrmMain> ui_;
    // Every change of the machine goes through its history.
    RunHistory history_;
    // The latest run with steps that a compile replaced, for its trace.
    RunHistory previousRun_;
    InstructionTableModel *instructionModel_;
    FormTimer *tmrSplash;
    std::unique_ptr<FileDialog> dlgLoad;
    std::unique_ptr<FileDialog> dlgSave;
    QString NomeFile;
    FormTimer *tmrDelay;
    // Whether btnAvviaClick's loop of a run at full speed is on the stack.
    bool fullSpeedLoop_ = false;
    TfrmSplash *frmSplash = nullptr;
    bool shown_ = false;
    // Made hidden with the window; told every compile, step and change of state or head.
    std::unique_ptr<TfrmDiagramma> frmDiagramma_;
    // The marks in the editor and the summary lblDiagnosi; gone before the widgets it reads.
    std::unique_ptr<ProgramDiagnosis> diagnosis_;
    RunToEnd *runToEnd_;
    // The status line and, during a run to the end, the whole machine follow the steps as often
    // as the screen shows them.
    FrameThrottle *runStatusUpdate_;
    FrameThrottle *runToEndFrames_;
    // The step count at which a run to the end paused, while it is still the count.
    std::optional<std::uint64_t> pausedAt_;
};

} // namespace velmora
