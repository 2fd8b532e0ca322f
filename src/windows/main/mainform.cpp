#include "windows/main/mainform.h"

#include "files/editortext.h"
#include "machine/texttable.h"
#include "testcases/caserun.h"
#include "ui_mainform.h"
#include "windows/widgets/colours.h"
#include "windows/diagram/diagramwindow.h"
#include "windows/widgets/elidedheaderstyle.h"
#include "windows/widgets/errorreport.h"
#include "windows/widgets/filedialog.h"
#include "windows/widgets/formdesign.h"
#include "windows/run/formtimer.h"
#include "windows/run/framethrottle.h"
#include "windows/widgets/fulltexttooltip.h"
#include "windows/run/instructiontablemodel.h"
#include "windows/editor/programdiagnosis.h"
#include "windows/widgets/rowcolourdelegate.h"
#include "windows/widgets/shownname.h"
#include "windows/main/splashform.h"
#include "windows/widgets/tablefont.h"
#include "windows/tape/tapeview.h"
#include "windows/testcases/testcasespage.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>
#include <charconv>

namespace velmora {

namespace {

// Holds back a window's painting and layout until the scope ends, also on an exception.
class UpdatesBracket
{
public:
    explicit UpdatesBracket(QWidget *window)
        : window_(window)
    {
        window_->setUpdatesEnabled(false);
    }
    ~UpdatesBracket() { window_->setUpdatesEnabled(true); }
    UpdatesBracket(const UpdatesBracket &) = delete;
    UpdatesBracket &operator=(const UpdatesBracket &) = delete;

private:
    QWidget *window_;
};

// A whole decimal integer with optional leading blanks and sign, and nothing after its digits;
// anything else reads as 0.
int wholeNumberOrZero(const QString &text)
{
    const std::string bytes = text.toStdString();
    std::string_view digits = bytes;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return negative ? -value : value;
}

void setPointSize(QWidget *widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TfrmMain>())
    , instructionModel_(new InstructionTableModel(history_.machine(), this))
    , tmrSplash(new FormTimer(3000, false, this))
    , dlgLoad(std::make_unique<FileDialog>(FileDialog::Kind::Open, this))
    , dlgSave(std::make_unique<FileDialog>(FileDialog::Kind::Save, this))
    // Made before the form: setting up cmbDelay already runs cmbDelayChange.
    , tmrDelay(new FormTimer(100, false, this))
    , frmDiagramma_(std::make_unique<TfrmDiagramma>())
    , runToEnd_(new RunToEnd(history_, this))
    , runStatusUpdate_(new FrameThrottle(this, [this] { showRunStatus(); }))
    , runToEndFrames_(
          new FrameThrottle(this, [this] { reportErrors(this, [this] { showMachine(); }); }))
{
    tmrSplash->setObjectName(QStringLiteral("tmrSplash"));
    tmrDelay->setObjectName(QStringLiteral("tmrDelay"));
    ui_->setupUi(this);
    applyFormDesign(this);
    ui_->pnlNastro->setHistory(&history_);
    runToEnd_->setView([this] { return ui_->pnlNastro->headRange(); });
    connect(runToEnd_, &RunToEnd::progressed, runToEndFrames_, &FrameThrottle::request);
    connect(runToEnd_, &RunToEnd::ended, this, &TfrmMain::runToEndEnded);
    ui_->grdLog->setModel(instructionModel_);
    ui_->lstStato->setItemDelegate(new FullTextToolTipDelegate(ui_->lstStato));
    ui_->grdLog->setItemDelegate(new RowColourDelegate(
        [this](int column, int row) { return grdLogPrepareCanvas(column, row); }, this));
    diagnosis_ = std::make_unique<ProgramDiagnosis>(ui_->txtProgramma, ui_->lblDiagnosi);
    ui_->pgProve->setProgramSource([this] { return programText(); });
    connect(ui_->pgProve, &TestCasesPage::caseChosen, this, &TfrmMain::showCaseOnTape);
    // The form's order leaves the tab widget out: its focus goes to its tab bar, which Qt would
    // place after the pages' controls. The tab bar comes after the font size box, before the
    // page shown. The page "Prove" has a form of its own, whose order goes on to the size box.
    QWidget::setTabOrder(ui_->pgProve->lastInTabOrder(), ui_->cmbFontSize);
    QWidget::setTabOrder(ui_->cmbFontSize, ui_->pgControllo->findChild<QTabBar *>());
    auto *headerStyle = new ElidedHeaderStyle;
    headerStyle->setParent(ui_->grdLog->horizontalHeader());
    ui_->grdLog->horizontalHeader()->setStyle(headerStyle);
    // A vertical scroll bar narrows the grid's visible width without resizing the page.
    ui_->grdLog->viewport()->installEventFilter(this);
    ui_->cmbEsempi->installEventFilter(this);
    connect(tmrSplash, &FormTimer::timeout, this, &TfrmMain::tmrSplashTimer);
    connect(tmrDelay, &FormTimer::timeout, this, &TfrmMain::tmrDelayTimer);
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
    if (shown_)
        return;
    shown_ = true;
    centreOnScreen(this);
    reportErrors(this, [this] { FormShow(); });
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->grdLog->viewport() && event->type() == QEvent::Resize)
        pgEsecuzioneResize();
    // One notch of the wheel over the list would replace the program without a word.
    if (watched == ui_->cmbEsempi && event->type() == QEvent::Wheel && !ui_->cmbEsempi->hasFocus())
        return true;
    return QWidget::eventFilter(watched, event);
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
    const double points = font().pixelSize() * 72.0 / logicalDpiY();
    ui_->cmbFontSize->setEditText(QString::number(qRound(points)));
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

void TfrmMain::pgControlloChange()
{
    reportErrors(this, [this] {
        const UpdatesBracket bracket(this);
        if (ui_->pgControllo->currentIndex() > 0)
            CompilaProgramma();
    });
}

void TfrmMain::pgEsecuzioneResize()
{
    // The visible width, without the frame and a vertical scroll bar, so that no horizontal one
    // appears.
    const int width = ui_->grdLog->viewport()->width() / instructionModel_->columnCount();
    for (int column = 0; column < instructionModel_->columnCount(); ++column)
        ui_->grdLog->setColumnWidth(column, width);
    fitStateList();
}

void TfrmMain::cmbFontSizeSelect()
{
    const int size = wholeNumberOrZero(ui_->cmbFontSize->currentText());
    if (size < 8 || size > 100)
        return;
    setPointSize(ui_->txtProgramma, size + 2);
    setTablePointSize(ui_->grdLog, size);
    setPointSize(ui_->lstStato, size);
    setPointSize(ui_->pnlNastro, size);
    ui_->pgProve->setTablePointSize(size);

    fitStateList();
    RidisegnaNastro();
}

// The state list is as wide as the longest state name, in the tape view's font, but never wider
// than a third of the page: a longer name would leave the tape view no room, and the list cuts
// it instead. The tape view takes the rest of the page's width.
void TfrmMain::fitStateList()
{
    const auto longest = static_cast<int>(longestByteLength(machine().Stati()));
    const int textWidth =
        QFontMetrics(ui_->pnlNastro->font()).horizontalAdvance(QString(longest + 1, u'X'));
    const int share = ui_->pgEsecuzione->width() / 3;
    ui_->lstStato->resize(std::min(std::max(textWidth + 20, 50), share), ui_->lstStato->height());

    const QRect label = ui_->lblStato->geometry();
    const QRect list = ui_->lstStato->geometry();
    const int left = 10 + std::max(label.x() + label.width(), list.x() + list.width());
    QRect panel = ui_->pnlNastro->geometry();
    panel.setLeft(left);
    panel.setWidth(ui_->pgEsecuzione->width() - left - 3);
    ui_->pnlNastro->setGeometry(panel);
}

void TfrmMain::AzzeraEsecuzione()
{
    history_.AzzeraEsecuzione();
    {
        const QSignalBlocker blocker(ui_->lstStato);
        ui_->lstStato->clear();
    }
    ui_->txtLog->clear();
    instructionModel_->clear();
}

void TfrmMain::CompilaProgramma()
{
    // The run that the compile ends stays for its trace, unless it made no step.
    if (history_.steps() > history_.earliestStep())
        previousRun_ = history_.takeRun();
    pausedAt_.reset();
    // Also when the compile fails: the history has started again either way.
    const auto showStatus = qScopeGuard([this] { runStatusUpdate_->request(); });
    AzzeraEsecuzione();
    history_.compile(programText());
    instructionModel_->showProgram();
    {
        const QSignalBlocker blocker(ui_->lstStato);
        QStringList names;
        names.reserve(static_cast<qsizetype>(machine().Stati().size()));
        for (const auto &state : machine().Stati())
            names.append(shownName(state));
        ui_->lstStato->addItems(names);
    }
    showCurrentState();
    cmbFontSizeSelect();
    frmDiagramma_->showProgram(machine().Istruzioni(), machine().Stati());
    EvidenziaIstruzione();
}

void TfrmMain::EvidenziaIstruzione()
{
    const std::optional<std::size_t> row = machine().EvidenziaIstruzione();
    frmDiagramma_->showPosition(machine().currentState(), row);
    if (!row)
        return;
    const QModelIndex index = instructionModel_->index(static_cast<int>(*row), 0);
    ui_->grdLog->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
    ui_->grdLog->scrollTo(index);
}

std::optional<QColor> TfrmMain::grdLogPrepareCanvas(int, int row) const
{
    if (row != ui_->grdLog->currentIndex().row())
        return std::nullopt;
    return row < instructionModel_->rowCount() - 1 ? clYellow : clRed;
}

void TfrmMain::btnStepClick()
{
    reportErrors(this, [this] {
        StepOutcome outcome;
        try {
            outcome = history_.step();
        } catch (...) {
            abandonRun();
            throw;
        }
        switch (outcome) {
        case StepOutcome::NoProgram:
            break;
        case StepOutcome::Halted:
            showRunIndicator(clRed);
            runStatusUpdate_->request();
            break;
        case StepOutcome::Applied:
            frmDiagramma_->showApplied(machine().appliedInstruction());
            showCurrentState();
            EvidenziaIstruzione();
            RidisegnaNastro();
            runStatusUpdate_->request();
            break;
        }
    });
}

void TfrmMain::lstStatoClick()
{
    reportErrors(this, [this] {
        const int row = ui_->lstStato->currentRow();
        history_.selectState(row < 0 ? std::nullopt
                                     : std::optional<std::size_t>(static_cast<std::size_t>(row)));
        // A Ctrl+click takes the selection off the current state, which stays current.
        if (row >= 0 && !ui_->lstStato->item(row)->isSelected()) {
            const QSignalBlocker blocker(ui_->lstStato);
            ui_->lstStato->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
        EvidenziaIstruzione();
        runStatusUpdate_->request();
    });
}

// The list's selected row mirrors the machine's current state without counting as a click.
void TfrmMain::showCurrentState()
{
    const auto state = machine().currentState();
    const int row = state ? static_cast<int>(*state) : -1;
    if (ui_->lstStato->currentRow() == row)
        return;
    const QSignalBlocker blocker(ui_->lstStato);
    ui_->lstStato->setCurrentRow(row);
}

// The page change compiles the editor's text, tape line included, as every arrival at
// "Esecuzione" does; the input is written over that tape afterwards, so that it stays.
void TfrmMain::showCaseOnTape(const std::string &input)
{
    reportErrors(this, [this, &input] {
        ui_->pgControllo->setCurrentIndex(1);
        history_.startFrom([&input](Macchina &machine) { startAsCase(machine, input); });
        showMachine();
    });
}

std::string TfrmMain::programText() const
{
    return editorTextToBytes(ui_->txtProgramma->toPlainText());
}

} // namespace velmora
