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
#include <QShortcut>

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
    , dlgLoad_(std::make_unique<FileDialog>(FileDialog::Kind::Open, this))
    , dlgSave_(std::make_unique<FileDialog>(FileDialog::Kind::Save, this))
{
    ui_->setupUi(this);
    runText_ = ui_->btnEseguiProve->text();
    ui_->grdProve->setModel(model_);
    ui_->grdProve->installEventFilter(this);
    fitColumns();
    stopKey_->setContext(Qt::WidgetWithChildrenShortcut);
    stopKey_->setEnabled(false);
    connect(stopKey_, &QShortcut::activated, runner_, &CaseBatchRunner::stop);
    connect(runner_, &CaseBatchRunner::caseStarted, this, &TestCasesPage::caseStarted);
    connect(runner_, &CaseBatchRunner::progressed, this, &TestCasesPage::caseProgressed);
    connect(runner_, &CaseBatchRunner::caseFinished, this, &TestCasesPage::caseFinished);
    connect(runner_, &CaseBatchRunner::finished, this, &TestCasesPage::runFinished);
}

TestCasesPage::~TestCasesPage() = default;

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

// Each column is as wide as its values, within a few digits of the table's font (or its title)
// and a sixth of the table, so that it grows with the font; the result, last, takes what is left.
void TestCasesPage::fitColumns()
{
    static constexpr std::array<int, Model::Esito> kDigits{7, 8, 8, 5, 5, 5};
    QTableView *table = ui_->grdProve;
    // The view's own measure of a column's values, public in the item view it derives from.
    const QAbstractItemView *view = table;
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics titles(table->horizontalHeader()->font());
    for (int column = 0; column < Model::Esito; ++column) {
        const QString title =
            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int least = std::max(kDigits[static_cast<std::size_t>(column)] * digit,
                                   titles.horizontalAdvance(title) + digit);
        table->setColumnWidth(column, std::max(least, std::min(view->sizeHintForColumn(column),
                                                               table->viewport()->width() / 6)));
    }
}

void TestCasesPage::showMessage(const QString &text, bool problem)
{
    QPalette palette = ui_->lblEsitoProve->palette();
    palette.setColor(QPalette::WindowText,
                     problem ? clRed : this->palette().color(QPalette::WindowText));
    ui_->lblEsitoProve->setPalette(palette);
    ui_->lblEsitoProve->setText(text);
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
    if (QFileInfo(path).isFile())
        loadCases(path);
}

void TestCasesPage::loadCases(const QString &path)
{
    runner_->stop();
    std::vector<CommentedCase> cases;
    try {
        cases = readCommentedTestFile(LoadFromFile(path));
    } catch (const TestFileError &error) {
        showMessage(QStringLiteral("Impossibile caricare %1: %2")
                        .arg(fileNameOf(path), QString::fromUtf8(error.message())),
                    true);
        return;
    } catch (const FileError &error) {
        showMessage(QString::fromUtf8(error.what()), true);
        return;
    }
    model_->setCases(cases);
    fitColumns();
    casesFile_ = path;
    showMessage(QStringLiteral("%1 %2 da %3")
                    .arg(cases.size())
                    .arg(cases.size() == 1 ? QStringLiteral("prova caricata")
                                           : QStringLiteral("prove caricate"),
                         fileNameOf(path)));
}

void TestCasesPage::btnSalvaProveClick()
{
    reportErrors(this, [this] {
        for (int row = 0; row < model_->rowCount(); ++row) {
            if (const auto problem = model_->caseProblem(row)) {
                ui_->grdProve->selectRow(row);
                showMessage(QStringLiteral("Impossibile salvare: prova %1: %2")
                                .arg(row + 1)
                                .arg(fromUtf8(*problem)),
                            true);
                return;
            }
        }
        dlgSave_->Filter = kCasesFilter;
        dlgSave_->DefaultExt = kCasesExtension;
        dlgSave_->FileName = casesFile_;
        if (!dlgSave_->Execute())
            return;
        const QString path = dlgSave_->FileName;
        try {
            saveFileBytes(path, writeTestFile(model_->commentedCases()));
        } catch (const FileError &error) {
            showMessage(QString::fromUtf8(error.what()), true);
            return;
        }
        casesFile_ = path;
        showMessage(QStringLiteral("Prove salvate in %1").arg(fileNameOf(path)));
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
    total_ = model_->rowCount();
    passed_ = 0;
    done_ = 0;
    if (total_ == 0) {
        showMessage(QStringLiteral("Nessuna prova da eseguire: aggiungetene una o caricate un "
                                   "file di prove"));
        return;
    }
    std::vector<CaseBatchRunner::NumberedCase> cases;
    for (int row = 0; row < total_; ++row) {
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
    ++done_;
    if (result.verdict == CaseVerdict::Passed)
        ++passed_;
    model_->setResult(row, resultOf(*model_->testCase(row), result));
}

void TestCasesPage::runFinished(bool stopped)
{
    if (runningRow_)
        model_->setResult(*runningRow_,
                          {Model::Outcome::NotRun, QStringLiteral("■ interrotta"), runningSteps_});
    runningRow_.reset();
    setRunning(false);
    showMessage(
        fromUtf8(tallyText(static_cast<std::size_t>(passed_), static_cast<std::size_t>(total_),
                           static_cast<std::size_t>(total_ - done_), stopped)));
}

void TestCasesPage::setRunning(bool running)
{
    model_->setLocked(running);
    stopKey_->setEnabled(running);
    ui_->btnEseguiProve->setText(running ? QStringLiteral("&Ferma prove") : runText_);
    for (QWidget *button : {static_cast<QWidget *>(ui_->btnCaricaProve),
                            static_cast<QWidget *>(ui_->btnAggiungiProva),
                            static_cast<QWidget *>(ui_->btnEliminaProve)})
        button->setEnabled(!running);
    if (running)
        showMessage(QStringLiteral("Prove in corso…"));
}

void TestCasesPage::grdProveDblClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (const auto input = model_->input(index.row()))
        Q_EMIT caseChosen(*input);
    else
        showMessage(QStringLiteral("La prova %1 ha un ingresso non valido: %2")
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
