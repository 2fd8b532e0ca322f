// What the main window's wiring adds to the areas that are tested alone: the page "Prove" gets
// the editor's program, the test file beside a program file and the font size, and shows a case
// on "Esecuzione"; the diagnosis of the editor stands in the strip of the page "Programma".
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/editor/diagnosisbutton.h"
#include "windows/editor/programeditor.h"
#include "windows/main/mainform.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace velmora {

namespace {

enum Column { Nome, Ingresso, Uscita, Stato };

} // namespace

class WiringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(folder.isValid());
        window = showMainWindow();
        activate();
    }
    void cleanup() { window.reset(); }

    void theFourthPageHoldsTheCasesAndTheOthersKeepTheirPlaces()
    {
        auto *pages = child<QTabWidget>(*window, "pgControllo");
        QCOMPARE(pages->count(), 4);
        const QStringList titles{"Programma", "Esecuzione", "Varie", "Prove"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(pages->tabText(i), titles[i]);
        QCOMPARE(pages->widget(3)->objectName(), QString("pgProve"));
    }

    // A malformed one is told on the page and on the strip of "Programma", the program is loaded
    // all the same and no dialog opens; a program without one leaves the cases as they are.
    void theTestFileBesideAProgramComesWithIt()
    {
        writeBytes(folder.filePath("somma.vlm"), "(a,1,b,1,>)\n");
        writeBytes(folder.filePath("somma.vlmt"), "nome: 11 + 5\ningresso: 1,0,1,1,+,1,0,1\n"
                                                  "uscita: 1,0,0,0,0\n\ningresso: 1,+\nuscita:\n");
        writeBytes(folder.filePath("rotto.vlm"), "(r,1,r,1,>)\n");
        writeBytes(folder.filePath("rotto.vlmt"), "ingresso: 1\nesito: a\n");
        writeBytes(folder.filePath("altro.vlm"), "(c,1,d,1,>)\n");
        const DialogCatcher errors;
        loadProgram(folder.filePath("somma.vlm"));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(cell(0, Nome), QString("11 + 5"));

        loadProgram(folder.filePath("rotto.vlm"));
        QCOMPARE(programText(), QString("(r,1,r,1,>)\n"));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(child<QLabel>(*window, "lblEsitoProve")->text(),
                 QString("Prove da «somma.vlmt» — Impossibile caricare «rotto.vlmt»: riga 2: "
                         "chiave sconosciuta «esito»: le chiavi sono nome, ingresso, uscita, "
                         "stato, passi, punti, testina, fermata"));
        // Told on "Programma" too, where the user is, until the next program comes.
        const auto *strip = child<QAbstractButton>(*window, "lblDiagnosi");
        QVERIFY(strip->text().startsWith("⚠ Impossibile caricare «rotto.vlmt»: riga 2: "));
        QVERIFY(strip->toolTip().contains("le chiavi sono nome, ingresso"));

        loadProgram(folder.filePath("altro.vlm"));
        QCOMPARE(programText(), QString("(c,1,d,1,>)\n"));
        QCOMPARE(model()->rowCount(), 2);
        QVERIFY(!strip->text().contains("rotto.vlmt"));
        QCOMPARE(errors.texts, QStringList());
    }

    void aCaseIsWatchedOnThePageEsecuzione_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addRow("double click") << false;
        QTest::addRow("Invio") << true;
    }

    void aCaseIsWatchedOnThePageEsecuzione()
    {
        QFETCH(bool, byKey);
        // The program's own tape line must not come back over the case's input.
        setProgramText(*window, "I=a,b,c,d\n(s,1,t,1,>)\n(t,0,s,0,>)");
        clickPage(*window, 3);
        addCase("1, 0", "s");
        if (byKey) {
            table()->setFocus();
            table()->setCurrentIndex(model()->index(0, Stato));
            QTest::keyClick(table(), Qt::Key_Return);
        } else {
            // As a person's double click comes: a press and a release, then the second press.
            const QPoint centre = table()->visualRect(model()->index(0, Ingresso)).center();
            QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, centre);
        }
        QCOMPARE(child<QTabWidget>(*window, "pgControllo")->currentIndex(), 1);
        const Macchina &machine = window->machine();
        QCOMPARE(machine.Cella(0), std::string("1"));
        QCOMPARE(machine.Cella(1), std::string("0"));
        QCOMPARE(machine.Cella(2), std::string());
        QCOMPARE(machine.Testina(), 0);
        QCOMPARE(machine.currentStateName(), std::string("s"));
        QCOMPARE(child<QListWidget>(*window, "lstStato")->currentRow(), 0);
        QCOMPARE(child<QTableView>(*window, "grdLog")->currentIndex().row(), 0);
    }

    // The cases run on the editor's text on a machine of their own.
    void runningTheCasesLeavesTheWindowsMachineAsItWas()
    {
        setProgramText(*window, "I=a,b,c\n(s,a,t,x,>)\n(t,b,s,y,>)\n(s,1,s,0,<)");
        // Arriving at the page compiles, as at "Esecuzione".
        clickPage(*window, 3);
        addCase("1,1,1", "s");
        const Macchina &machine = window->machine();
        const auto snapshot = [&machine] {
            QStringList cells;
            for (int i = 0; i < 5; ++i)
                cells.append(QString::fromStdString(machine.Cella(i)));
            return cells.join(',') + QString(" head %1 state %2")
                                         .arg(machine.Testina())
                                         .arg(machine.currentState().value_or(99));
        };
        const QString before = snapshot();
        QCOMPARE(before, QString("a,b,c,, head 0 state 0"));
        clickButton(*window, "btnEseguiProve");
        QTRY_COMPARE(cell(0, 6), QString("✓ superata"));
        QCOMPARE(snapshot(), before);
    }

    // The editor and the table of cases take the size picked; the editor keeps its place.
    void theFontSizeReachesTheEditorAndTheCases()
    {
        auto *editor = child<ProgramEditor>(*window, "txtProgramma");
        const QRect placed = editor->geometry();
        QCOMPARE(placed.topLeft(), QPoint(10, 62));
        const int gutter = editor->gutterWidth();
        auto *sizes = child<QComboBox>(*window, "cmbFontSize");
        sizes->setCurrentIndex(sizes->findText("28"));
        Q_EMIT sizes->activated(sizes->currentIndex());
        QCOMPARE(editor->font().pointSize(), 30);
        QVERIFY(editor->gutterWidth() > gutter);
        QCOMPARE(editor->geometry(), placed);
        QCOMPARE(table()->font().pointSize(), 28);
    }

    void theDiagnosisStandsInTheStripWhileTheProgramPageIsInFront()
    {
        auto *summary = child<DiagnosisButton>(*window, "lblDiagnosi");
        QCOMPARE(inWindow(summary), QRect(116, 630, 659, 27));
        QCOMPARE(summary->text(), QString("0 istruzioni"));
        QVERIFY(summary->isVisible());
        setProgramText(*window, "(A,0,A,1,>)\nx");
        QTRY_COMPARE(summary->text(), QString("1 istruzione · 1 riga ignorata (2)"));

        clickPage(*window, 1);
        QVERIFY(!summary->isVisible());
        clickPage(*window, 0);
        QVERIFY(summary->isVisible());

        window->resize(window->width() + 100, window->height() + 50);
        QTRY_COMPARE(inWindow(summary), QRect(116, 680, 759, 27));
    }

private:
    QTableView *table() { return child<QTableView>(*window, "grdProve"); }
    QAbstractItemModel *model() { return table()->model(); }
    QString cell(int row, int column)
    {
        return model()->data(model()->index(row, column)).toString();
    }
    QString programText() { return child<QPlainTextEdit>(*window, "txtProgramma")->toPlainText(); }
    // Where a widget stands in the window.
    QRect inWindow(const QWidget *widget) const
    {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    }

    void addCase(const QString &input, const QString &state)
    {
        clickButton(*window, "btnAggiungiProva");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        const int row = model()->rowCount() - 1;
        typeCell(table(), row, Ingresso, input);
        typeCell(table(), row, Stato, state);
    }

    // The main window again takes the keys, as when the user comes back to it from a dialog.
    void activate()
    {
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void loadProgram(const QString &path)
    {
        const FileDialogAnswer answer(path);
        clickButton(*window, "btnLoad");
        QVERIFY(answer.opened());
        activate();
    }

    std::unique_ptr<TfrmMain> window;
    QTemporaryDir folder;
};

} // namespace velmora

QTEST_MAIN(velmora::WiringTest)
#include "wiring_test.moc"
