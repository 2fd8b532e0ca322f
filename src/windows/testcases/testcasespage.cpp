#include "windows/testcases/testcasespage.h"

#include "files/fileerror.h"
#include "files/pathnames.h"
#include "files/programfile.h"
#include "testcases/verdicttext.h"
#include "ui_testcasespage.h"
#include "windows/testcases/casebatchrunner.h"
#include "windows/testcases/testcasetablemodel.h"
#include "windows/widgets/colours.h"
#include "windows/widgets/errorreport.h"
#include "windows/widgets/filedialog.h"
#include "windows/widgets/fontsize.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QUndoStack>

#include <algorithm>
#include <array>

namespace velmora {

namespace {

const QString kCasesFilter = QStringLiteral("Prove|*.vlmt");
const QString kCasesExtension = QStringLiteral(".vlmt");

using Model = TestCaseTableModel;

QString fileNameOf(const QString &path)
{
    return QStringLiteral("«%1»").arg(QFileInfo(path).fileName());
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "1 prova caricata", "2 prove caricate".
QString casesText(int count, const char *one, const char *many)
{
    return count == 1 ? QStringLiteral("1 %1").arg(QString::fromUtf8(one))
                      : QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(many));
}

// The step limit and the steps run: numbers, which are never cut.
constexpr std::array<int, 2> kNumberColumns{Model::Passi, Model::PassiEseguiti};

Model::Result resultOf(const TestCase &testCase, const CaseResult &result)
{
    if (result.verdict == CaseVerdict::Passed)
        return {Model::Outcome::Passed, QStringLiteral("✓ superata"), result.run.steps};
    return {Model::Outcome::Failed,
            QStringLiteral("✗ ") + fromUtf8(failureReason(testCase, result)), result.run.steps};
}

} // namespace

TestCasesPage::TestCasesPage(QWidget *parent)
    : QWidget(parent)
    , ui_(std::make_unique<Ui::TestCasesPage>())
    , model_(new TestCaseTableModel(this))
    , runner_(new CaseBatchRunner(this))
    , stopKey_(new QShortcut(QKeySequence(Qt::Key_Escape), this))
    , undoKey_(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this))
    , redoKey_(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this))
    , dlgLoad_(std::make_unique<FileDialog>(FileDialog::Kind::Open, this))
    , dlgSave_(std::make_unique<FileDialog>(FileDialog::Kind::Save, this))
{
    ui_->setupUi(this);
    runText_ = ui_->btnEseguiProve->text();
    QTableView *table = ui_->grdProve;
    table->setModel(model_);
    table->installEventFilter(this);
    // The widest number is looked for in every row, not only in the first thousand.
    table->horizontalHeader()->setResizeContentsPrecision(-1);
    fitColumns();
    for (QShortcut *key : {stopKey_, undoKey_, redoKey_})
        key->setContext(Qt::WidgetWithChildrenShortcut);
    stopKey_->setEnabled(false);
    connect(stopKey_, &QShortcut::activated, runner_, &CaseBatchRunner::stop);
    connect(undoKey_, &QShortcut::activated, model_->undoStack(), &QUndoStack::undo);
    connect(redoKey_, &QShortcut::activated, model_->undoStack(), &QUndoStack::redo);
    connect(runner_, &CaseBatchRunner::caseStarted, this, &TestCasesPage::caseStarted);
    connect(runner_, &CaseBatchRunner::progressed, this, &TestCasesPage::caseProgressed);
    connect(runner_, &CaseBatchRunner::caseFinished, this, &TestCasesPage::caseFinished);
    connect(runner_, &CaseBatchRunner::finished, this, &TestCasesPage::runFinished);

    // Every change of the table, its undo included, ends what the last action told.
    connect(model_->undoStack(), &QUndoStack::indexChanged, this, [this] {
        notice_.reset();
        showStatus();
        fitNumberColumns();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        fitColumns();
        showCurrentCase();
    });
    for (const auto rowsMoved :
         {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, rowsMoved, this, &TestCasesPage::showCurrentCase);
    connect(model_, &QAbstractItemModel::dataChanged, this, &TestCasesPage::valuesChanged);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TestCasesPage::showCurrentCase);
    showStatus();
}

TestCasesPage::~TestCasesPage()
{
    // The undo stack tells of a change when it is cleared at its end, after the form's end.
    model_->undoStack()->disconnect(this);
}

void TestCasesPage::setProgramSource(std::function<std::string()> source)
{
    programSource_ = std::move(source);
}

QWidget *TestCasesPage::lastInTabOrder() const
{
    return ui_->btnEseguiProve;
}

void TestCasesPage::setTablePointSize(int points)
{
    velmora::setTablePointSize(ui_->grdProve, points);
    fitColumns();
}

// A few digits of the table's font, or the column's title.
int TestCasesPage::leastWidth(int column) const
{
    static constexpr std::array<int, Model::Esito> kDigits{7, 8, 8, 5, 5, 5};
    const QTableView *table = ui_->grdProve;
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return std::max(kDigits[static_cast<std::size_t>(column)] * digit,
                    QFontMetrics(table->horizontalHeader()->font()).horizontalAdvance(title) +
                        digit);
}

// Each column of values is as wide as its values, within its least width and a sixth of the
// table, so that it grows with the font; the numbers' columns fit their widest number whatever
// it is, and the result, last, takes what is left.
void TestCasesPage::fitColumns()
{
    QTableView *table = ui_->grdProve;
    // The view's own measure of a column's values, public in the item view it derives from.
    const QAbstractItemView *view = table;
    for (int column = 0; column < Model::Passi; ++column)
        table->setColumnWidth(
            column, std::max(leastWidth(column), std::min(view->sizeHintForColumn(column),
                                                          table->viewport()->width() / 6)));
    fitNumberColumns();
}

void TestCasesPage::fitNumberColumns()
{
    QTableView *table = ui_->grdProve;
    const QAbstractItemView *view = table;
    for (const int column : kNumberColumns)
        table->setColumnWidth(column,
                              std::max(leastWidth(column), view->sizeHintForColumn(column)));
}

// Changes of the table fit the numbers' columns again; between them only results come, and
// their steps grow the column of the steps run, measured in the rows that changed alone.
void TestCasesPage::valuesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    showCurrentCase();
    QTableView *table = ui_->grdProve;
    const QAbstractItemView *view = table;
    // The grid takes a pixel of each cell, as the view's measure of a column counts.
    const int grid = table->showGrid() ? 1 : 0;
    int width = table->columnWidth(Model::PassiEseguiti);
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        width = std::max(
            width, view->sizeHintForIndex(model_->index(row, Model::PassiEseguiti)).width() + grid);
    table->setColumnWidth(Model::PassiEseguiti, width);
}

void TestCasesPage::tell(const QString &text, bool problem)
{
    notice_ = Notice{text, problem};
    showStatus();
}

// The file the cases came from, then what the last action told or else what the table holds.
void TestCasesPage::showStatus()
{
    QString text = notice_ ? notice_->text : tableDescription(false);
    if (!model_->source().isEmpty())
        text = QStringLiteral("Prove da %1 — %2").arg(fileNameOf(model_->source()), text);
    QLabel *label = ui_->lblEsitoProve;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, notice_ && notice_->problem
                                               ? clRed
                                               : this->palette().color(QPalette::WindowText));
    label->setPalette(palette);
    label->setText(text);
}

QString TestCasesPage::tableDescription(bool stopped) const
{
    const int total = model_->rowCount();
    if (total == 0)
        return QStringLiteral("Nessuna prova: aggiungetene una o caricate un file di prove");
    const Model::Tally tally = model_->tally();
    if (tally.results == 0 && !stopped)
        return casesText(total, "prova", "prove");
    return fromUtf8(
        tallyText(static_cast<std::size_t>(tally.passed), static_cast<std::size_t>(total),
                  static_cast<std::size_t>(total - tally.passed - tally.failed), stopped));
}

void TestCasesPage::showCurrentCase()
{
    const QModelIndex current = ui_->grdProve->currentIndex();
    const QString text = current.isValid() ? caseText(current.row()) : QString();
    if (text != ui_->txtEsitoProva->toPlainText())
        ui_->txtEsitoProva->setPlainText(text);
}

// "Prova 2 «nastro»: ✗ nastro errato: …", whole however long.
QString TestCasesPage::caseText(int row) const
{
    const QString name = model_->data(model_->index(row, Model::Nome), Qt::DisplayRole).toString();
    const QString number = QString::number(row + 1);
    const QString title = name.isEmpty() ? QStringLiteral("Prova %1").arg(number)
                                         : QStringLiteral("Prova %1 «%2»").arg(number, name);
    QString result = model_->data(model_->index(row, Model::Esito), Qt::DisplayRole).toString();
    if (result.isEmpty()) {
        const auto problem = model_->caseProblem(row);
        result = problem ? QStringLiteral("⚠ ") + fromUtf8(*problem)
                         : QStringLiteral("non ancora eseguita");
    }
    return title + QStringLiteral(": ") + result;
}

void TestCasesPage::btnCaricaProveClick()
{
    reportErrors(this, [this] {
        dlgLoad_->DefaultExt = kCasesExtension;
        dlgLoad_->Filter = kCasesFilter;
        if (dlgLoad_->Execute())
            loadCases(dlgLoad_->FileName);
    });
}

void TestCasesPage::loadCasesBeside(const QString &programPath)
{
    const QString path = ChangeFileExt(programPath, kCasesExtension);
    const bool failed = QFileInfo(path).isFile() && !loadCases(path);
    Q_EMIT casesProblem(failed ? notice_->text : QString());
}

bool TestCasesPage::loadCases(const QString &path)
{
    runner_->stop();
    std::vector<CommentedCase> cases;
    try {
        cases = readCommentedTestFile(LoadFromFile(path));
    } catch (const TestFileError &error) {
        tell(QStringLiteral("Impossibile caricare %1: %2")
                 .arg(fileNameOf(path), QString::fromUtf8(error.message())),
             true);
        return false;
    } catch (const FileError &error) {
        tell(QString::fromUtf8(error.what()), true);
        return false;
    }
    model_->loadCases(cases, path);
    tell(casesText(static_cast<int>(cases.size()), "prova caricata", "prove caricate"));
    return true;
}

void TestCasesPage::btnSalvaProveClick()
{
    reportErrors(this, [this] {
        for (int row = 0; row < model_->rowCount(); ++row) {
            if (const auto problem = model_->caseProblem(row)) {
                ui_->grdProve->selectRow(row);
                tell(QStringLiteral("Impossibile salvare: prova %1: %2")
                         .arg(row + 1)
                         .arg(fromUtf8(*problem)),
                     true);
                return;
            }
        }
        dlgSave_->Filter = kCasesFilter;
        dlgSave_->DefaultExt = kCasesExtension;
        dlgSave_->FileName = model_->source();
        if (!dlgSave_->Execute())
            return;
        const QString path = dlgSave_->FileName;
        try {
            saveFileBytes(path, writeTestFile(model_->commentedCases()));
        } catch (const FileError &error) {
            tell(QString::fromUtf8(error.what()), true);
            return;
        }
        model_->setSource(path);
        tell(casesText(model_->rowCount(), "prova salvata", "prove salvate"));
    });
}

void TestCasesPage::btnAggiungiProvaClick()
{
    if (runner_->running())
        return;
    const QModelIndex current = ui_->grdProve->currentIndex();
    const int row = current.isValid() ? current.row() + 1 : model_->rowCount();
    model_->insertCase(row);
    const QModelIndex name = model_->index(row, Model::Nome);
    ui_->grdProve->setFocus();
    ui_->grdProve->setCurrentIndex(name);
    ui_->grdProve->edit(name);
}

void TestCasesPage::btnEliminaProveClick()
{
    if (runner_->running())
        return;
    std::vector<int> rows;
    for (const QModelIndex &index : ui_->grdProve->selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    if (rows.empty() && ui_->grdProve->currentIndex().isValid())
        rows.push_back(ui_->grdProve->currentIndex().row());
    model_->removeCases(std::move(rows));
}

void TestCasesPage::btnEseguiProveClick()
{
    reportErrors(this, [this] {
        if (runner_->running())
            runner_->stop();
        else
            runCases();
    });
}

void TestCasesPage::runCases()
{
    model_->clearResults();
    fitNumberColumns();
    const int total = model_->rowCount();
    if (total == 0) {
        tell(QStringLiteral("Nessuna prova da eseguire: aggiungetene una o caricate un file di "
                            "prove"));
        return;
    }
    std::vector<CaseBatchRunner::NumberedCase> cases;
    for (int row = 0; row < total; ++row) {
        if (const auto testCase = model_->testCase(row))
            cases.emplace_back(row, *testCase);
        else
            model_->setResult(
                row, {Model::Outcome::NotRun,
                      QStringLiteral("⚠ non eseguita: ") + fromUtf8(*model_->caseProblem(row)),
                      std::nullopt});
    }
    // A machine of the cases' own: the window's machine stays as it is.
    Macchina program;
    program.CompilaProgramma(programSource_ ? programSource_() : std::string());
    setRunning(true);
    runner_->start(std::move(program), std::move(cases));
}

void TestCasesPage::caseStarted(int row)
{
    runningRow_ = row;
    caseProgressed(row, 0);
}

void TestCasesPage::caseProgressed(int row, std::uint64_t steps)
{
    runningSteps_ = steps;
    model_->setResult(row, {Model::Outcome::Running, QStringLiteral("… in corso"), steps});
}

void TestCasesPage::caseFinished(int row, const CaseResult &result)
{
    runningRow_.reset();
    model_->setResult(row, resultOf(*model_->testCase(row), result));
}

void TestCasesPage::runFinished(bool stopped)
{
    if (runningRow_)
        model_->setResult(*runningRow_,
                          {Model::Outcome::NotRun, QStringLiteral("■ interrotta"), runningSteps_});
    runningRow_.reset();
    setRunning(false);
    fitNumberColumns();
    // A run that ended tells no more than the table shows; one that was stopped says so.
    notice_.reset();
    if (stopped)
        notice_ = Notice{tableDescription(true), false};
    showStatus();
}

void TestCasesPage::setRunning(bool running)
{
    model_->setLocked(running);
    stopKey_->setEnabled(running);
    undoKey_->setEnabled(!running);
    redoKey_->setEnabled(!running);
    ui_->btnEseguiProve->setText(running ? QStringLiteral("&Ferma prove") : runText_);
    for (QWidget *button : {static_cast<QWidget *>(ui_->btnCaricaProve),
                            static_cast<QWidget *>(ui_->btnAggiungiProva),
                            static_cast<QWidget *>(ui_->btnEliminaProve)})
        button->setEnabled(!running);
    if (running)
        tell(QStringLiteral("Prove in corso…"));
}

void TestCasesPage::grdProveDblClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (const auto input = model_->input(index.row()))
        Q_EMIT caseChosen(*input);
    else
        tell(QStringLiteral("La prova %1 ha un ingresso non valido: %2")
                 .arg(index.row() + 1)
                 .arg(fromUtf8(*model_->cellProblem(index.row(), Model::Ingresso))),
             true);
}

// The table's own keys, while it has the focus: a key that a cell's editor leaves, Enter among
// them, comes to the table too.
bool TestCasesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui_->grdProve || event->type() != QEvent::KeyPress || !ui_->grdProve->hasFocus())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Insert:
        btnAggiungiProvaClick();
        return true;
    case Qt::Key_Delete:
        btnEliminaProveClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        grdProveDblClick(ui_->grdProve->currentIndex());
        return true;
    default:
        return false;
    }
}

} // namespace velmora
