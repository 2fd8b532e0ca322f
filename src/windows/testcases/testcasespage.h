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
// stopped. Ctrl+Z takes back each change of the table, Ctrl+Shift+Z does it again.
//
// Under the table, the full result of the current case, then the line that names the file the
// cases came from and describes the table as it is; what the last action did (a load, a save, a
// problem with a test file, never a dialog) shows there until the table changes.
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
    // extension ".vlmt", is loaded too when there is one; without one the table stays as it is.
    void loadCasesBeside(const QString &programPath);
    // The font size of the table, in points.
    void setTablePointSize(int points);
    // The last of the page's controls in the tab order, which the window's order goes on from.
    QWidget *lastInTabOrder() const;

Q_SIGNALS:
    // The user asked to watch the case with this input on the window's own machine.
    void caseChosen(const std::string &input);
    // After a program file was loaded: the test file beside it could not be loaded, and the
    // table keeps the cases it had. The message (Italian, one sentence, e.g. "Impossibile
    // caricare «x.vlmt»: riga 5: …") is the one the page shows; it is empty when there was
    // nothing to say, so that an earlier problem is no longer told.
    void casesProblem(const QString &message);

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

    // Whether the file's cases are now in the table; when not, the page says why.
    bool loadCases(const QString &path);
    void runCases();
    void caseStarted(int row);
    void caseProgressed(int row, std::uint64_t steps);
    void caseFinished(int row, const CaseResult &result);
    void runFinished(bool stopped);
    void setRunning(bool running);

    // What an action did, shown until the table changes.
    void tell(const QString &text, bool problem = false);
    void showStatus();
    QString tableDescription(bool stopped) const;
    void showCurrentCase();
    QString caseText(int row) const;

    int leastWidth(int column) const;
    void fitColumns();
    void fitNumberColumns();
    void valuesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    std::unique_ptr<Ui::TestCasesPage> ui_;
    TestCaseTableModel *model_;
    CaseBatchRunner *runner_;
    // Active only while cases run, and only while they do not, in turn.
    QShortcut *stopKey_;
    QShortcut *undoKey_;
    QShortcut *redoKey_;
    std::unique_ptr<FileDialog> dlgLoad_;
    std::unique_ptr<FileDialog> dlgSave_;
    std::function<std::string()> programSource_;
    QString runText_;
    struct Notice
    {
        QString text;
        bool problem;
    };
    std::optional<Notice> notice_;
    std::optional<int> runningRow_;
    std::uint64_t runningSteps_ = 0;
};

} // namespace velmora
