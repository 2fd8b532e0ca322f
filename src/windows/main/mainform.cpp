/*
 * Builds the main window around one MachineSession and one RunController, makes the grid, tape,
 * state list, step label and diagram follow them, and links the program editor to its background
 * diagnosis and to the test cases page. Construction ends in FormCreate, and the first show runs
 * FormShow: it clears the editor and logs, applies the font size and shows the splash, which
 * tmrSplash closes after 3000 ms. Choosing any page but the first compiles the editor's text into
 * the session. Handlers run their work through reportErrors, so a failure is reported on this
 * window.
 */
#include "windows/main/mainform.h"

#include "files/editortext.h"
#include "ui_mainform.h"
#include "windows/diagram/diagramwindow.h"
#include "windows/editor/diagnosisbutton.h"
#include "windows/editor/programdiagnosis.h"
#include "windows/main/splashform.h"
#include "windows/run/formtimer.h"
#include "windows/run/instructiongrid.h"
#include "windows/run/runcontroller.h"
#include "windows/run/statelist.h"
#include "windows/tape/tapeview.h"
#include "windows/testcases/testcasespage.h"
#include "windows/widgets/colours.h"
#include "windows/widgets/errorreport.h"
#include "windows/widgets/filedialog.h"
#include "windows/widgets/fontsize.h"
#include "windows/widgets/formdesign.h"
#include "windows/widgets/screenframe.h"
#include "windows/widgets/updatesbracket.h"

#include <QTabBar>

namespace velmora {

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TfrmMain>())
    , session_(new MachineSession(this))
    // Made before the form: setting up cmbDelay already runs cmbDelayChange.
    , runs_(new RunController(*session_, this))
    , tmrSplash(new FormTimer(3000, false, this))
    , dlgLoad(std::make_unique<FileDialog>(FileDialog::Kind::Open, this))
    , dlgSave(std::make_unique<FileDialog>(FileDialog::Kind::Save, this))
    , frmDiagramma_(std::make_unique<TfrmDiagramma>())
{
    tmrSplash->setObjectName(QStringLiteral("tmrSplash"));
    ui_->setupUi(this);
    applyFormDesign(this);
    // The session asks for the frame length through this callback, so the value is taken from this
    // window each time it is needed.
    session_->setFrameLength([this] { return screenFrame(*this); });

    // The views of the machine follow the session.
    ui_->grdLog->follow(*session_,
                        [this](int column, int row) { return grdLogPrepareCanvas(column, row); });
    ui_->pnlNastro->follow(*session_);
    ui_->lstStato->follow(*session_);
    ui_->lblPassi->follow(*session_, *runs_);
    connect(ui_->grdLog, &InstructionGrid::breakpointToggleWanted, session_,
            &MachineSession::toggleBreakpoint);
    connect(ui_->lstStato, &StateList::stateBreakpointsWanted, session_,
            &MachineSession::toggleStateBreakpoints);
    ui_->shpRun->follow(*runs_);
    frmDiagramma_->follow(*session_);
    connect(session_, &MachineSession::changed, this, [this](MachineSession::Changes what) {
        using Change = MachineSession::Change;
        // Only a change of state, head or cells moves the highlighted instruction; other changes
        // leave the grid's mark where it is.
        if (what & (Change::State | Change::Head | Change::Cells))
            reportErrors(this, [this] { EvidenziaIstruzione(); });
    });

    // The runs.
    runs_->setView([this] { return ui_->pnlNastro->headRange(); });
    connect(&runs_->delayTimer(), &FormTimer::timeout, this, &TfrmMain::tmrDelayTimer);
    // A step the controller wants goes through btnStep's click, the same path as a step the user
    // asks for.
    connect(runs_, &RunController::stepWanted, ui_->btnStep, &QPushButton::click);
    connect(runs_, &RunController::failed, this,
            [this](const QString &message) { reportError(this, message); });

    // Made after setupUi, since it needs the editor and the diagnosis button that the form
    // creates.
    diagnosis_ = std::make_unique<ProgramDiagnosis>(ui_->txtProgramma, ui_->lblDiagnosi);
    // The test cases read the program only when they need it, as the same bytes that a compile
    // gets.
    ui_->pgProve->setProgramSource([this] { return programText(); });
    connect(ui_->pgProve, &TestCasesPage::caseChosen, this, &TfrmMain::showCaseOnTape);
    // A problem with the test cases shows as a notice on the diagnosis button.
    connect(ui_->pgProve, &TestCasesPage::casesProblem, ui_->lblDiagnosi,
            &DiagnosisButton::setNotice);
    // The tab bar, which Qt would place after the pages' controls, comes after the font size box;
    // the page "Prove" has a form of its own, whose order goes on to the size box.
    QWidget::setTabOrder(ui_->pgProve->lastInTabOrder(), ui_->cmbFontSize);
    QWidget::setTabOrder(ui_->cmbFontSize, ui_->pgControllo->findChild<QTabBar *>());
    connect(tmrSplash, &FormTimer::timeout, this, &TfrmMain::tmrSplashTimer);
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setSplash(TfrmSplash *splash)
{
    frmSplash = splash;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows, after a hide, keep the text and the run; only the first one resets them.
    if (shown_)
        return;
    shown_ = true;
    centreOnScreen(this);
    reportErrors(this, [this] { FormShow(); });
}

void TfrmMain::FormCreate()
{
    ui_->pgControllo->setCurrentIndex(0);
    // "Courier New" is often missing; the hint keeps its stand-in monospaced.
    QFont editorFont = ui_->txtProgramma->font();
    editorFont.setStyleHint(QFont::TypeWriter);
    ui_->txtProgramma->setFont(editorFont);
}

void TfrmMain::FormShow()
{
    ui_->txtProgramma->clear();
    // Pixels to points: 16 px at 96 dpi gives 16 * 72 / 96 = 12 points, shown rounded in the size
    // box.
    const double points = font().pixelSize() * 72.0 / logicalDpiY();
    ui_->cmbFontSize->setEditText(QString::number(qRound(points)));
    // Applies the size just written, since cmbFontSizeSelect reads the box's current text.
    cmbFontSizeSelect();
    ui_->txtLogVarie->clear();
    AzzeraEsecuzione();
    if (frmSplash)
        frmSplash->show();
    tmrSplash->setEnabled(true);
}

void TfrmMain::tmrSplashTimer()
{
    if (frmSplash)
        frmSplash->close();
    tmrSplash->setEnabled(false);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The run controller hears of the close before the diagram window and this window close.
    runs_->handle({RunController::Event::Kind::Close});
    frmDiagramma_->close();
    QWidget::closeEvent(event);
}

void TfrmMain::pgControlloChange()
{
    reportErrors(this, [this] {
        const UpdatesBracket bracket(this);
        // Index 0 is left without compiling; every other page works on the compiled program.
        if (ui_->pgControllo->currentIndex() > 0)
            CompilaProgramma();
    });
}

void TfrmMain::pgEsecuzioneResize()
{
    ui_->grdLog->fitColumns();
    fitStateList();
}

void TfrmMain::cmbFontSizeSelect()
{
    const std::optional<int> size = fontSizeOf(ui_->cmbFontSize->currentText());
    // A text in the box that is not a size changes nothing.
    if (!size)
        return;
    // The editor's text is two points larger than the grid, the state list and the tape.
    setPointSize(ui_->txtProgramma, *size + 2);
    setTablePointSize(ui_->grdLog, *size);
    setPointSize(ui_->lstStato, *size);
    setPointSize(ui_->pnlNastro, *size);
    ui_->pgProve->setTablePointSize(*size);

    // The state list is fitted again because its room depends on the label and tape beside it,
    // whose sizes just changed.
    fitStateList();
    RidisegnaNastro();
}

void TfrmMain::fitStateList()
{
    ui_->lstStato->fitBeside(*ui_->lblStato, *ui_->pnlNastro, ui_->pgEsecuzione->width());
}

void TfrmMain::AzzeraEsecuzione()
{
    ui_->txtLog->clear();
    session_->clear();
}

void TfrmMain::CompilaProgramma()
{
    ui_->txtLog->clear();
    session_->compile(programText());
    cmbFontSizeSelect();
    EvidenziaIstruzione();
}

void TfrmMain::EvidenziaIstruzione()
{
    // No row means there is no instruction to highlight, and the grid keeps its mark.
    if (const std::optional<std::size_t> row = machine().EvidenziaIstruzione())
        ui_->grdLog->markRow(static_cast<int>(*row));
}

std::optional<QColor> TfrmMain::grdLogPrepareCanvas(int, int row) const
{
    if (row != ui_->grdLog->currentIndex().row())
        return std::nullopt;
    // The current row is yellow, red when it is the last row: with 5 rows, row 3 is yellow and row
    // 4 is red.
    return row < ui_->grdLog->model()->rowCount() - 1 ? clYellow : clRed;
}

void TfrmMain::lstStatoClick()
{
    reportErrors(this, [this] {
        session_->selectState(ui_->lstStato->chosenState());
        // The session's choice of state can move the list's current item, so it is selected again.
        ui_->lstStato->keepCurrentSelected();
    });
}

// The page change compiles the editor's text, tape line included, as every arrival at
// "Esecuzione" does; the input is written over that tape afterwards, so that it stays.
void TfrmMain::showCaseOnTape(const std::string &input)
{
    reportErrors(this, [this, &input] {
        // The page comes first: its change compiles the program, which would otherwise replace the
        // case's tape.
        ui_->pgControllo->setCurrentIndex(1);
        session_->startCase(input);
    });
}

std::string TfrmMain::programText() const
{
    return editorTextToBytes(ui_->txtProgramma->toPlainText());
}

} // namespace velmora
