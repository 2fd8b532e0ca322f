#pragma once

#include "machine/macchina.h"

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
class InstructionTableModel;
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
    const Macchina &machine() const { return machine_; }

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

    std::optional<QColor> grdLogPrepareCanvas(int column, int row) const;
    void AzzeraEsecuzione();
    void CompilaProgramma();
    void EvidenziaIstruzione();
    void RidisegnaNastro();
    void ScriviGrafoDOT(const QString &dotPath);
    // Runs dlgSave and forces extension onto the chosen path; nothing when the user cancels.
    std::optional<QString> chooseSavePath(const QString &extension);
    void ScriviLog(const QString &message);
    // What the four head buttons and the four tape buttons share.
    void headButtonClick(int cells);
    void tapeButtonClick(int rotations);

    // The run indicator, told to assistive technology as well.
    void showRunIndicator(const QColor &colour);
    // Ends whatever run is going on, at once: a failed step must not be tried again.
    void abandonRun();

    // Replaces the editor's text in one edit that Ctrl+Z takes back, wrapping its lines in a way
    // that stays fast for their length.
    void showProgramText(const QString &text);
    // Switches the editor to wrapping anywhere when the changed part of its text holds a long
    // line.
    void wrapLongLinesOfChange(int from, int added);
    std::string programText() const;
    void showCurrentState();

    std::unique_ptr<Ui::TfrmMain> ui_;
    Macchina machine_;
    InstructionTableModel *instructionModel_;
    FormTimer *tmrSplash;
    std::unique_ptr<FileDialog> dlgLoad;
    std::unique_ptr<FileDialog> dlgSave;
    QString NomeFile;
    FormTimer *tmrDelay;
    TfrmSplash *frmSplash = nullptr;
    bool shown_ = false;
    // Made hidden with the window; told every compile, step and change of state or head.
    std::unique_ptr<TfrmDiagramma> frmDiagramma_;
};

} // namespace velmora
