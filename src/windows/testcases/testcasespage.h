#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QModelIndex;
class QShortcut;
class Ui_TestCasesPage;
namespace Ui {
class TestCasesPage;
}

namespace velmora {

class CaseBatchRunner;
class FileDialog;
struct CaseResult;
class TestCaseTableModel;

// The page "Prove" of the main window: a table of test cases that the user edits, loads from and
// saves to a test file (.vlmt), and runs on the program in the editor, each row then showing how
// its case went. The cases run on a machine of their own, in slices on the event loop, and can be
// stopped. Problems with a test file are told on the page itself, never in a dialog.
class TestCasesPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestCasesPage)

public:
    explicit TestCasesPage(QWidget *parent = nullptr);
    ~TestCasesPage() override;

    // The text of the program that the cases run on, asked for each time they start.
    void setProgramSource(std::function<std::string()> source);
    // After a program file was loaded: the test file beside it, of the same name with the
    // extension ".vlmt", is loaded too when there is one.
    void loadCasesBeside(const QString &programPath);
    // The font size of the table, in points.
    void setTablePointSize(int points);
    // The last of the page's controls in the tab order, which the window's order goes on from.
    QWidget *lastInTabOrder() const;

Q_SIGNALS:
    // The user asked to watch the case with this input on the window's own machine.
    void caseChosen(const std::string &input);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The form description binds its controls' events to these handlers.
    friend class ::Ui_TestCasesPage;

    void btnCaricaProveClick();
    void btnSalvaProveClick();
    void btnAggiungiProvaClick();
    void btnEliminaProveClick();
    void btnEseguiProveClick();
    void grdProveDblClick(const QModelIndex &index);

    void loadCases(const QString &path);
    void runCases();
    void caseStarted(int row);
    void caseProgressed(int row, std::uint64_t steps);
    void caseFinished(int row, const CaseResult &result);
    void runFinished(bool stopped);
    void setRunning(bool running);
    void showMessage(const QString &text, bool problem = false);
    void fitColumns();

    std::unique_ptr<Ui::TestCasesPage> ui_;
    TestCaseTableModel *model_;
    CaseBatchRunner *runner_;
    QShortcut *stopKey_;
    std::unique_ptr<FileDialog> dlgLoad_;
    std::unique_ptr<FileDialog> dlgSave_;
    std::function<std::string()> programSource_;
    // The test file last loaded or saved: what "Salva prove" offers.
    QString casesFile_;
    QString runText_;
    // The tally of the run going on.
    int total_ = 0;
    int passed_ = 0;
    int done_ = 0;
    std::optional<int> runningRow_;
    std::uint64_t runningSteps_ = 0;
};

} // namespace velmora
