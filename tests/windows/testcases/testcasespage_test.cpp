// The page "Prove" alone, given the program its cases run on, driven as a user does. How the
// main window joins it (the test file beside a program, a case shown on "Esecuzione", the font
// size) is tested with the main window.
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/testcases/testcasespage.h"
#include "windows/widgets/colours.h"
#include "windows/widgets/formdesign.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

namespace velmora {

namespace {

// Column indices in model order, used with model()->index and the cell helper. rowTexts reads only
// Nome through Passi, so PassiEseguiti and Esito, which a run fills in, are left out of the texts
// compared around an undo.
enum Column { Nome, Ingresso, Uscita, Stato, Passi, PassiEseguiti, Esito };

// Two cases, the second with no "nome", a two-line comment, an empty "uscita" and a "passi" limit.
// The load test expects the comment in the first row's tooltip, the empty uscita shown as "(tutto
// bianco)", and a saved copy equal to these bytes, so any change here changes those expectations.
const QByteArray kSommaCases = "# Somma di due numeri binari\n"
                               "nome: 11 + 5\n"
                               "ingresso: 1,0,1,1,+,1,0,1\n"
                               "uscita: 1,0,0,0,0\n"
                               "stato: 5\n"
                               "\n"
                               "# senza secondo addendo\n"
                               "# il più resta\n"
                               "ingresso: 1,+\n"
                               "uscita:\n"
                               "passi: 1000\n";

// Of "Somma": the first passes, the second fails.
const QByteArray kTwoCases = "nome: giusta\ningresso: 1,1,+,1\nuscita: 1,0,0\nstato: 5\n\n"
                             "nome: nastro\ningresso: 1,+,1\nuscita: 1,1\n";

// A binary counter growing to the left: it never halts and never repeats a configuration, so
// only its step limit ends it.
const char *const kNeverRepeats = "(s,0,s,0,>)\n(s,1,s,1,>)\n(s,*,c,*,<)\n(c,1,c,0,<)\n(c,*,s,1,>)";
// What the line under an empty table reads; the undo test also expects it after the file prefix
// once every case is gone, and alone once the loading itself is undone.
const QString kNoCases = "Nessuna prova: aggiungetene una o caricate un file di prove";

} // namespace

// Each test gets a fresh page from init, shown and active, whose program source returns the member
// program; the private helpers find the page's children by object name, drive them with mouse and
// keys, and answer its file dialogs through FileDialogAnswer.
class TestCasesPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function; the page calls the lambda for the program only when cases
    // start, so a test may set program at any time before it runs them.
    void init()
    {
        // The folder lives as long as the test object, so files written by one test are still
        // there in the next; each test writes the files it loads before loading them.
        QVERIFY(folder.isValid());
        page = std::make_unique<TestCasesPage>();
        // As the main window does for every form it holds.
        applyFormDesign(page.get());
        // program is a member of the one test object, so without this the program set by an
        // earlier test would still be returned here.
        program.clear();
        page->setProgramSource([this] { return program; });
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Without an active window the key clicks the tests send would not reach the table.
        activate();
    }
    // Destroying the page drops its undo history, the name of its loaded file and any run, so none
    // of these carries into the next test.
    void cleanup() { page.reset(); }

    // The '&' in each text marks the letter that Qt underlines for the Alt shortcut.
    void theControlsAreNamedAndTellWhatTheyDo()
    {
        QCOMPARE(button("btnCaricaProve")->text(), QString("&Carica prove"));
        QCOMPARE(button("btnSalvaProve")->text(), QString("&Salva prove"));
        QCOMPARE(button("btnEseguiProve")->text(), QString("&Esegui prove"));
        // QVERIFY2 reports the object name of whichever child lacks a tooltip.
        for (const char *name :
             {"btnCaricaProve", "btnSalvaProve", "btnEseguiProve", "btnAggiungiProva",
              "btnEliminaProve", "grdProve", "txtEsitoProva"})
            QVERIFY2(!child<QWidget>(*page, name)->toolTip().isEmpty(), name);
        QVERIFY(!caseBox()->accessibleName().isEmpty());
        QVERIFY(caseBox()->isReadOnly());
        // An empty table says what to do with it.
        QCOMPARE(label()->text(), kNoCases);
    }

    // Load then save, checking the file comes back byte for byte.
    void aLoadedFileFillsTheTableAndIsSavedBackAsItWas()
    {
        const QString path = folder.filePath("somma.vlmt");
        writeBytes(path, kSommaCases);
        loadCases(path);
        QCOMPARE(label()->text(), QString("Prove da «somma.vlmt» — 2 prove caricate"));
        QCOMPARE(rowTexts(0), QStringList({"11 + 5", "1,0,1,1,+,1,0,1", "1,0,0,0,0", "5", ""}));
        // The second case keeps empty cells for its missing name and state, and its empty uscita
        // is shown with a label rather than as an empty cell.
        QCOMPARE(rowTexts(1), QStringList({"", "1,+", "(tutto bianco)", "", "1000"}));
        QVERIFY(cell(0, Nome, Qt::ToolTipRole).toString().contains("Somma di due numeri binari"));

        // "Salva prove" offers the file loaded; the comments stay with their cases.
        const QString copy = folder.filePath("copia.vlmt");
        // saveCases returns the name the save dialog offered, here the loaded file's, even though
        // another path is then typed.
        QCOMPARE(saveCases(copy), QString("somma.vlmt"));
        // Equal bytes mean the comments, the blank line between cases and the key order all
        // survive the round trip.
        QCOMPARE(readBytes(copy), kSommaCases);
        QCOMPARE(label()->text(), QString("Prove da «copia.vlmt» — 2 prove salvate"));
    }

    void casesTypedInTheTableAreSaved()
    {
        clickButton("btnAggiungiProva");
        typeCell(0, Nome, "uno");
        typeCell(0, Ingresso, "1, 1");
        // The first case has no uscita, and the saved text below has no "uscita" line for it:
        // empty cells are not written.
        typeCell(0, Stato, "fine");
        // Ins adds a case after the current one, Canc deletes the selected ones.
        table()->setFocus();
        table()->setCurrentIndex(model()->index(0, Nome));
        // With row 0 current, Ins puts the new case at row 1.
        QTest::keyClick(table(), Qt::Key_Insert);
        QCOMPARE(model()->rowCount(), 2);
        // The new case's name is being edited.
        QVERIFY(openEditor());
        QCOMPARE(table()->currentIndex(), model()->index(1, Nome));
        typeCell(1, Ingresso, "0");
        typeCell(1, Uscita, "_");
        clickButton("btnAggiungiProva");
        QCOMPARE(model()->rowCount(), 3);
        table()->setFocus();
        // Row 2 is the case the button just added, so Canc on it leaves the two typed ones.
        table()->selectRow(2);
        QTest::keyClick(table(), Qt::Key_Delete);
        QCOMPARE(model()->rowCount(), 2);

        // The typed name takes the extension.
        saveCases(folder.filePath("nuove"));
        QCOMPARE(readBytes(folder.filePath("nuove.vlmt")),
                 QByteArray("nome: uno\ningresso: 1, 1\nstato: fine\n\ningresso: 0\nuscita: _\n"));
    }

    // The program is asked for when the cases start, so that they run on the text as it is then.
    void casesRunOnTheProgramGivenAndEachRowShowsHowItWent()
    {
        // Set before the cases run, as the page reads it at the start of each run; the second run
        // below with another program shows it is asked for again.
        program = exampleText(2).toStdString();
        writeBytes(folder.filePath("casi.vlmt"), "nome: giusta\ningresso: 1,1,+,1\nuscita: 1,0,0\n"
                                                 "stato: 5\n\n"
                                                 "nome: nastro\ningresso: 1,+,1\nuscita: 1,1\n\n"
                                                 "nome: stato\ningresso: 1,+,1\nstato: 4\n\n"
                                                 "nome: limite\ningresso: 1,+,1\nstato: 5\n"
                                                 "passi: 3\n");
        loadCases(folder.filePath("casi.vlmt"));
        // Two rows typed after the load: row 4 has a limit that is not a number, row 5 only an
        // input, with neither uscita nor stato.
        clickButton("btnAggiungiProva");
        typeCell(4, Ingresso, "1");
        typeCell(4, Stato, "5");
        typeCell(4, Passi, "tanti");
        clickButton("btnAggiungiProva");
        typeCell(5, Ingresso, "1");

        // runAll returns once the run button reads "&Esegui prove" again, so every case has
        // finished.
        runAll();
        // For each row: the Esito text, the fill used on both the Esito and the Nome cell, and the
        // steps shown. A case that could not run shows no steps, and the "limite" case stops at
        // its "passi" of 3.
        const struct
        {
            QString result;
            QColor fill;
            QString steps;
        } rows[] = {
            {"✓ superata", kPassedFill, "22"},
            {"✗ nastro errato: atteso 1,1, ottenuto 1,0 (19 passi)", kFailedFill, "19"},
            {"✗ stato errato: atteso 4, ottenuto 5 (19 passi)", kFailedFill, "19"},
            {"✗ limite di 3 passi raggiunto, nello stato 0 con il nastro 1,+,1", kFailedFill, "3"},
            {"⚠ non eseguita: «passi» vuole un numero intero di passi, scritto con le sole cifre "
             "e non oltre 18446744073709551615: «tanti»",
             kNotRunFill, ""},
            {"⚠ non eseguita: la prova non ha né «uscita» né «stato»: ne serve almeno una",
             kNotRunFill, ""},
        };
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(cell(row, Esito).toString(), rows[row].result);
            QCOMPARE(cell(row, Esito, Qt::BackgroundRole).value<QColor>(), rows[row].fill);
            QCOMPARE(cell(row, Nome, Qt::BackgroundRole).value<QColor>(), rows[row].fill);
            QCOMPARE(cell(row, PassiEseguiti).toString(), rows[row].steps);
        }
        // 1 passed of 6, and the two not run are rows 4 and 5. The failures do not turn the line
        // red: its colour stays the page's own, unlike the load, save and choose errors below.
        QCOMPARE(label()->text(),
                 QString("Prove da «casi.vlmt» — 1 prova su 6 superata, 2 non eseguite"));
        QCOMPARE(label()->palette().color(QPalette::WindowText),
                 page->palette().color(QPalette::WindowText));

        // Same cases, another program: the first case, which passed, now fails, so the result
        // depends on the program asked for at this run.
        program = exampleText(0).toStdString();
        runAll();
        QVERIFY(cell(0, Esito).toString().startsWith("✗ "));
    }

    // The test body runs twice, once choosing by a double click and once by Return.
    void aCaseIsChosenWithADoubleClickOrEnter_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addRow("double click") << false;
        QTest::addRow("Invio") << true;
    }

    void aCaseIsChosenWithADoubleClickOrEnter()
    {
        QFETCH(bool, byKey);
        addCase("1, 0", "s");
        addCase("1;0", "s"); // an input that a tape line cannot be
        // caseChosen carries the case's input as a std::string in its first argument.
        const QSignalSpy chosen(page.get(), &TestCasesPage::caseChosen);
        if (byKey) {
            table()->setFocus();
            table()->setCurrentIndex(model()->index(0, Esito));
            // Return on the Esito cell of row 0 chooses that row's case.
            QTest::keyClick(table(), Qt::Key_Return);
        } else {
            // On a cell that a click would start to edit, being the current one.
            table()->setCurrentIndex(model()->index(0, Ingresso));
            doubleClick(0, Ingresso);
        }
        QCOMPARE(chosen.count(), 1);
        // The input goes out exactly as typed, with its space.
        QCOMPARE(chosen.at(0).at(0).value<std::string>(), std::string("1, 0"));
        // Nor does the double click leave an editor open.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QVERIFY(!editorShown());

        // A case whose input is wrong is not chosen, and the page says why.
        doubleClick(1, Esito);
        // Still 1: the second case was not chosen.
        QCOMPARE(chosen.count(), 1);
        // The line names the character that makes the input wrong, in red.
        QVERIFY(label()->text().contains("«;»"));
        QCOMPARE(label()->palette().color(QPalette::WindowText), clRed);
    }

    // The same unknown key is tried through "Carica prove" and beside a program; the other rows
    // check the line number of a case with no expectation and a key with a NUL inside.
    void aMalformedFileLoadsNothingAndTellsItsLineOnThePage_data()
    {
        QTest::addColumn<bool>("besideProgram");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QByteArray unknownKey = "ingresso: 1\nstato: a\n\ningresso: 1\nesito: a\n";
        QTest::addRow("Carica prove")
            << false << unknownKey
            << "Impossibile caricare «x.vlmt»: riga 5: chiave sconosciuta «esito»: le chiavi sono "
               "nome, ingresso, uscita, stato, passi, punti, testina, fermata";
        QTest::addRow("beside the program")
            << true << unknownKey
            << "Impossibile caricare «x.vlmt»: riga 5: chiave sconosciuta «esito»: le chiavi sono "
               "nome, ingresso, uscita, stato, passi, punti, testina, fermata";
        QTest::addRow("no expectation")
            << false << QByteArray("\n\nnome: a\ningresso: 1\n")
            << "Impossibile caricare «x.vlmt»: riga 3: la prova non ha né «uscita» né «stato»: ne "
               "serve almeno una";
        // The message goes on past a NUL in the file.
        QTest::addRow("NUL in a key")
            << false << QByteArray("ingresso: 1\nno\0pe: a\n", 21)
            << QString("Impossibile caricare «x.vlmt»: riga 2: chiave sconosciuta «no") + QChar(0) +
                   "pe»: le chiavi sono nome, ingresso, uscita, stato, passi, punti, testina, "
                   "fermata";
    }

    // The cases kept are named by the file they came from, so that they are not taken for the
    // new program's; the main window hears of a file beside a program too.
    void aMalformedFileLoadsNothingAndTellsItsLineOnThePage()
    {
        QFETCH(bool, besideProgram);
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        // A good file is loaded first, so the test can check that its two cases and its name on
        // the line survive the failed load.
        writeBytes(folder.filePath("somma.vlmt"), kSommaCases);
        loadCases(folder.filePath("somma.vlmt"));
        writeBytes(folder.filePath("x.vlmt"), file);
        // The test expects no dialog texts caught: the error goes to the line under the table
        // instead.
        const DialogCatcher errors;
        // casesProblem is expected only on the path beside a program, with the message without the
        // "Prove da" prefix.
        const QSignalSpy told(page.get(), &TestCasesPage::casesProblem);
        if (besideProgram)
            page->loadCasesBeside(folder.filePath("x.vlm"));
        else
            loadCases(folder.filePath("x.vlmt"));
        QCOMPARE(label()->text(), "Prove da «somma.vlmt» — " + message);
        QCOMPARE(label()->palette().color(QPalette::WindowText), clRed);
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(cell(0, Nome).toString(), QString("11 + 5"));
        QCOMPARE(errors.texts, QStringList());
        QCOMPARE(told.count(), besideProgram ? 1 : 0);
        if (besideProgram)
            QCOMPARE(told.at(0).at(0).toString(), message);
    }

    // A teacher loads the cases once and then each student's program, which has none beside it.
    void theTestFileBesideAProgramComesWithIt()
    {
        writeBytes(folder.filePath("somma.vlmt"), kSommaCases);
        // From somma.vlm the page loads somma.vlmt.
        page->loadCasesBeside(folder.filePath("somma.vlm"));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(cell(0, Nome).toString(), QString("11 + 5"));
        QCOMPARE(label()->text(), QString("Prove da «somma.vlmt» — 2 prove caricate"));

        const QSignalSpy told(page.get(), &TestCasesPage::casesProblem);
        // No altro.vlmt exists, and the cases already loaded stay.
        page->loadCasesBeside(folder.filePath("altro.vlm"));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(label()->text(), QString("Prove da «somma.vlmt» — 2 prove caricate"));
        // Nothing to tell, which clears what an earlier program's file told.
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(0).toString(), QString());
        // An empty path cancels the save dialog; the name it offered is still that of the file
        // loaded beside the first program.
        QCOMPARE(saveCases(QString()), QString("somma.vlmt"));
    }

    void theLoadDialogGivesTheExtensionOnlyToANameOfNoFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("loaded");
        // "casi" names no file, so ".vlmt" is added; "senza" exists and is opened as typed;
        // "casi.txt" already has an extension.
        QTest::addRow("no extension") << "casi"
                                      << "casi.vlmt";
        QTest::addRow("an existing file without extension") << "senza"
                                                            << "senza";
        QTest::addRow("another extension") << "casi.txt"
                                           << "casi.txt";
    }

    void theLoadDialogGivesTheExtensionOnlyToANameOfNoFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, loaded);
        // Each file puts its own name in "nome", so the first cell shows which file was read.
        for (const char *name : {"casi.vlmt", "senza", "casi.txt"})
            writeBytes(folder.filePath(name),
                       QByteArray("nome: ") + name + "\ningresso:\nstato: a\n");
        loadCases(folder.filePath(typed));
        QCOMPARE(cell(0, Nome).toString(), loaded);
    }

    // The run is stopped once by the button and once by Esc.
    void aLongCaseIsStopped_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::addRow("Ferma prove") << false;
        QTest::addRow("Esc") << true;
    }

    void aLongCaseIsStopped()
    {
        QFETCH(bool, byEsc);
        // The machine never halts, and the first case's limit of 1000000000 steps keeps it running
        // long enough to be stopped.
        program = kNeverRepeats;
        addCase("", "s", "1000000000");
        addCase("1", "s");
        clickButton("btnEseguiProve");
        QCOMPARE(button("btnEseguiProve")->text(), QString("&Ferma prove"));
        // Loading is disabled while cases run.
        QVERIFY(!button("btnCaricaProve")->isEnabled());
        // The page goes on answering, and shows how far the case has come.
        QTRY_VERIFY(cell(0, PassiEseguiti).toString().toULongLong() > 0);
        QCOMPARE(cell(0, Esito, Qt::BackgroundRole).value<QColor>(), kRunningFill);
        QCOMPARE(label()->text(), QString("Prove in corso…"));
        // No cell can be edited during a run.
        QVERIFY(!(model()->flags(model()->index(1, Ingresso)) & Qt::ItemIsEditable));
        // Nor can the table change under the running cases.
        QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(1, Stato).toString(), QString("s"));
        if (byEsc)
            QTest::keyClick(button("btnEseguiProve"), Qt::Key_Escape);
        else
            clickButton("btnEseguiProve");
        QCOMPARE(button("btnEseguiProve")->text(), QString("&Esegui prove"));
        QVERIFY(button("btnCaricaProve")->isEnabled());
        QCOMPARE(cell(0, Esito).toString(), QString("■ interrotta"));
        // The second case never started, and both count as not run in the line below.
        QCOMPARE(cell(1, Esito).toString(), QString());
        QCOMPARE(label()->text(), QString("Prove fermate: 0 prove su 2 superate, 2 non eseguite"));
        // Steps read twice 50 ms apart must match, so nothing keeps running after the stop.
        const QString steps = cell(0, PassiEseguiti).toString();
        QTest::qWait(50);
        QCOMPARE(cell(0, PassiEseguiti).toString(), steps);
        QVERIFY(model()->flags(model()->index(1, Ingresso)) & Qt::ItemIsEditable);
    }

    // Six ways of changing the table, each with the line expected after Ctrl+Shift+Z redoes it.
    void everyChangeOfTheTableIsOneStepThatCtrlZTakesBack_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("line"); // under the table, after the change
        const QString from = "Prove da «somma.vlmt» — ";
        QTest::addRow("Aggiungi") << "btnAggiungiProva" << from + "4 prove";
        QTest::addRow("Ins") << "Ins" << from + "4 prove";
        QTest::addRow("a typed value") << "type" << from + "3 prove";
        // Canc deletes every case after Ctrl+A; Elimina deletes rows 0 and 2, leaving one of
        // three.
        QTest::addRow("Canc on every case") << "Canc" << from + kNoCases;
        QTest::addRow("Elimina on cases apart") << "btnEliminaProve" << from + "1 prova";
        QTest::addRow("Carica prove") << "btnCaricaProve"
                                      << "Prove da «altre.vlmt» — 2 prove";
    }

    // Ctrl+Shift+Z does it again; one more Ctrl+Z goes back before the file was loaded. The line
    // under the table follows, naming the file of the cases shown.
    void everyChangeOfTheTableIsOneStepThatCtrlZTakesBack()
    {
        QFETCH(QString, change);
        QFETCH(QString, line);
        // A third case is added to the file so that it loads as 3 cases; the load itself is one
        // undo step.
        writeBytes(folder.filePath("somma.vlmt"), kSommaCases + "\ningresso: 0\nstato: 1\n");
        writeBytes(folder.filePath("altre.vlmt"), kTwoCases);
        loadCases(folder.filePath("somma.vlmt"));
        table()->setFocus();
        table()->setCurrentIndex(model()->index(0, Ingresso));
        const QStringList before = shown();
        if (change == "Ins") {
            QTest::keyClick(table(), Qt::Key_Insert);
            // Ins opens an editor on the new case and Escape closes it without typing, leaving an
            // empty fourth row.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (change == "type") {
            typeCell(1, Ingresso, "1,1,+");
        } else if (change == "Canc") {
            QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(table(), Qt::Key_Delete);
        } else if (change == "btnEliminaProve") {
            table()->selectRow(0);
            table()->selectionModel()->select(
                model()->index(2, Nome), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            clickButton("btnEliminaProve");
        } else if (change == "btnCaricaProve") {
            loadCases(folder.filePath("altre.vlmt"));
        } else {
            // Reached only by "btnAggiungiProva", which also opens an editor that Escape closes.
            clickButton(change.toLatin1().constData());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        const QStringList after = shown();
        // Guards against a change that did nothing, which would make the undo checks trivially
        // true.
        QVERIFY(after != before);

        table()->setFocus();
        QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shown(), before);
        // After an undo the line only counts the cases, without the "caricate" of a load.
        QCOMPARE(label()->text(), QString("Prove da «somma.vlmt» — 3 prove"));
        QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(shown(), after);
        QCOMPARE(label()->text(), line);
        // The first Ctrl+Z takes back the change again, the second the loading of somma.vlmt,
        // leaving an empty table and kNoCases without a file prefix.
        QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shown(), QStringList());
        QCOMPARE(label()->text(), kNoCases);
    }

    void theLineUnderTheTableDescribesItAsItIs_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("lines"); // after each action
        const QString from = "Prove da «casi.vlmt» — ";
        // After a run, a case added is counted as not run.
        QTest::addRow("a case added after a run")
            << QStringList{"run", "add"}
            << QStringList{from + "1 prova su 2 superata",
                           from + "1 prova su 3 superata, 1 non eseguita"};
        // A save refused over the bad limit shows its error in red; mending the limit brings back
        // the plain count.
        QTest::addRow("a case mended after a refused save")
            << QStringList{"add a wrong limit", "save", "mend the limit"}
            << QStringList{from + "3 prove",
                           from + "Impossibile salvare: prova 3: «passi» vuole un numero intero "
                                  "di passi, scritto con le sole cifre e non oltre "
                                  "18446744073709551615: «tanti»",
                           from + "3 prove"};
        // After the save the line names rt2.vlmt; the undo after deleting brings back "2 prove",
        // so saving does not end the undo history.
        QTest::addRow("every case deleted after a save")
            << QStringList{"save", "delete all", "undo"}
            << QStringList{"Prove da «rt2.vlmt» — 2 prove salvate",
                           "Prove da «rt2.vlmt» — " + kNoCases, "Prove da «rt2.vlmt» — 2 prove"};
    }

    void theLineUnderTheTableDescribesItAsItIs()
    {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, lines);
        program = exampleText(2).toStdString();
        writeBytes(folder.filePath("casi.vlmt"), kTwoCases);
        loadCases(folder.filePath("casi.vlmt"));
        for (int i = 0; i < actions.size(); ++i) {
            const QString &action = actions[i];
            if (action == "run") {
                runAll();
            } else if (action == "add") {
                clickButton("btnAggiungiProva");
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (action == "add a wrong limit") {
                addCase("1", "5", "tanti");
            } else if (action == "mend the limit") {
                typeCell(2, Passi, "40");
            } else if (action == "save") {
                saveCases(folder.filePath("rt2.vlmt"));
            } else if (action == "delete all") {
                table()->setFocus();
                QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(table(), Qt::Key_Delete);
            } else {
                // Reached only by "undo".
                QTest::keyClick(table(), Qt::Key_Z, Qt::ControlModifier);
            }
            QCOMPARE(label()->text(), lines[i]);
            // The line is red exactly when its text reports an "Impossibile" error.
            QCOMPARE(label()->palette().color(QPalette::WindowText) == clRed,
                     lines[i].contains("Impossibile"));
        }
    }

    // However long, and whatever row is the current one; also while the case runs.
    void theFullResultOfTheCurrentCaseShowsUnderTheTable()
    {
        program = exampleText(2).toStdString();
        // 601 characters: "1," 300 times, then "0". Given as the expected uscita, it appears whole
        // in the failing result.
        const QString longTape = QString("1,").repeated(300) + "0";
        addCase("1,+,1", "5");
        typeCell(0, Nome, "lunga");
        typeCell(0, Uscita, longTape);
        addCase("1", "5", "tanti");
        runAll();
        table()->setCurrentIndex(model()->index(0, Ingresso));
        const QString result = cell(0, Esito).toString();
        QVERIFY(result.contains(longTape));
        // The box names the case by its 1-based number and its name, then gives the whole result.
        QCOMPARE(caseBox()->toPlainText(), "Prova 1 «lunga»: " + result);
        // Wrapped, never cut at the right.
        QCOMPARE(caseBox()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(caseBox()->verticalScrollBar()->maximum() > 0);

        table()->setCurrentIndex(model()->index(1, Nome));
        // Without a name, only the number comes before the result.
        QCOMPARE(caseBox()->toPlainText(), "Prova 2: " + cell(1, Esito).toString());
        typeCell(1, Passi, "");
        // Editing a cell of a case drops the result it had from the run.
        QCOMPARE(caseBox()->toPlainText(), QString("Prova 2: non ancora eseguita"));
        clickButton("btnAggiungiProva");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // A new, empty case shows its problem with ⚠ before any run.
        QCOMPARE(caseBox()->toPlainText(), QString("Prova 3: ⚠ la prova non ha né «uscita» né "
                                                   "«stato»: ne serve almeno una"));
    }

    void numbersAreNeverCutAndTheResultTakesWhatIsLeft_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("roomLeft"); // for the result, in the page's width
        // "roomLeft" is whether Esito can fill the viewport; at 28 points the numbers take too
        // much width and the table scrolls instead.
        QTest::addRow("ten digits") << "4000000000" << 0 << true;
        QTest::addRow("twenty digits") << "18446744073709551615" << 0 << true;
        QTest::addRow("too many digits, marked") << "184467440737095516150" << 0 << true;
        QTest::addRow("ten digits at 28 points") << "4000000000" << 28 << false;
    }

    // A case stops at its limit of 1,400,000 steps, another runs to the limit typed. Where the
    // numbers leave no room, the table scrolls to the result.
    void numbersAreNeverCutAndTheResultTakesWhatIsLeft()
    {
        QFETCH(QString, limit);
        QFETCH(int, points);
        QFETCH(bool, roomLeft);
        if (points > 0)
            page->setTablePointSize(points);
        program = kNeverRepeats;
        // This case never halts, so it runs exactly to its limit of 1400000 steps.
        addCase("1", "z", "1400000");
        addCase("1", "z", limit);
        // True when every Passi and PassiEseguiti cell is at least as wide as the view's size hint
        // for that cell.
        const auto numbersWhole = [this] {
            for (int row = 0; row < model()->rowCount(); ++row) {
                for (const int column : {Passi, PassiEseguiti}) {
                    const QModelIndex index = model()->index(row, column);
                    if (table()->columnWidth(column) < view()->sizeHintForIndex(index).width())
                        return false;
                }
            }
            return true;
        };
        QVERIFY(numbersWhole());
        clickButton("btnEseguiProve");
        // Checked mid-run, while PassiEseguiti is still growing past six digits.
        QTRY_VERIFY(cell(0, PassiEseguiti).toString().toInt() > 100'000);
        QVERIFY(numbersWhole());
        // Stopped in the second case, unless that one could not run.
        QTRY_VERIFY(!cell(0, Esito).toString().startsWith("…"));
        if (button("btnEseguiProve")->text() == "&Ferma prove")
            clickButton("btnEseguiProve");
        // The first case stopped exactly at its limit.
        QCOMPARE(cell(0, PassiEseguiti).toString(), QString("1400000"));
        QVERIFY(numbersWhole());

        // Summed widths of every column before Esito; with room left, Esito takes exactly what
        // remains of the viewport.
        int others = 0;
        for (int column = Nome; column < Esito; ++column)
            others += table()->columnWidth(column);
        if (roomLeft)
            QCOMPARE(table()->columnWidth(Esito), table()->viewport()->width() - others);
        else
            QVERIFY(table()->horizontalScrollBar()->maximum() > 0);
    }

    void theTableFollowsTheFontSize()
    {
        const int before = table()->columnWidth(Ingresso);
        page->setTablePointSize(28);
        QCOMPARE(table()->font().pointSize(), 28);
        // A larger font widens the columns as well as the text.
        QVERIFY(table()->columnWidth(Ingresso) > before);
    }

    void theColumnsWidenToTheirValuesAndLeaveRoomForTheResult()
    {
        // The resize may not reach the viewport at once, hence the wait below for a width over
        // 1000.
        page->resize(page->width() + 400, page->height());
        const QString path = folder.filePath("somma.vlmt");
        writeBytes(path, kSommaCases);
        QTRY_VERIFY(table()->viewport()->width() > 1000);
        loadCases(path);
        const QString input = cell(0, Ingresso).toString();
        // The input column is wider than its longest text, and Esito keeps more than a third of
        // the viewport.
        QVERIFY(table()->columnWidth(Ingresso) > table()->fontMetrics().horizontalAdvance(input));
        QVERIFY(table()->columnWidth(Esito) > table()->viewport()->width() / 3);
        QCOMPARE(table()->horizontalScrollBar()->maximum(), 0);
    }

    void theControlsFollowThePage()
    {
        // Measured before a resize: the run button keeps its distance from the right, the line and
        // the box from the bottom, the table and the box grow with the page, and the load button
        // stays put.
        const int runFromRight = page->width() - button("btnEseguiProve")->x();
        const int labelFromBottom = page->height() - label()->y();
        const int boxFromBottom = page->height() - caseBox()->y();
        const QSize tableMargins = page->size() - table()->size();
        const QPoint loadAt = button("btnCaricaProve")->pos();
        const int boxWidth = caseBox()->width();

        page->resize(page->size() + QSize(150, 90));
        QCOMPARE(page->width() - button("btnEseguiProve")->x(), runFromRight);
        QCOMPARE(page->height() - label()->y(), labelFromBottom);
        QCOMPARE(page->height() - caseBox()->y(), boxFromBottom);
        QCOMPARE(caseBox()->width(), boxWidth + 150);
        QCOMPARE(page->size() - table()->size(), tableMargins);
        QCOMPARE(button("btnCaricaProve")->pos(), loadAt);
    }

private:
    // Each helper looks its child up by object name at each call, through child<T>.
    QPushButton *button(const char *name) { return child<QPushButton>(*page, name); }
    void clickButton(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    QTableView *table() { return child<QTableView>(*page, "grdProve"); }
    // The view's own measure of a cell, public in the item view it derives from.
    const QAbstractItemView *view() { return table(); }
    QAbstractItemModel *model() { return table()->model(); }
    QLabel *label() { return child<QLabel>(*page, "lblEsitoProve"); }
    QPlainTextEdit *caseBox() { return child<QPlainTextEdit>(*page, "txtEsitoProva"); }

    QVariant cell(int row, int column, int role = Qt::DisplayRole)
    {
        // The role defaults to display text; tests also read ToolTipRole and BackgroundRole.
        return model()->data(model()->index(row, column), role);
    }

    QStringList rowTexts(int row)
    {
        QStringList texts;
        // Five texts per row, Nome through Passi.
        for (int column = Nome; column <= Passi; ++column)
            texts.append(cell(row, column).toString());
        return texts;
    }

    // Every value in the table.
    QStringList shown()
    {
        QStringList texts;
        // Five texts per row in row order; an empty table gives an empty list, which the undo test
        // checks.
        for (int row = 0; row < model()->rowCount(); ++row)
            texts += rowTexts(row);
        return texts;
    }

    void typeCell(int row, int column, const QString &text)
    {
        const QSignalSpy chosen(page.get(), &TestCasesPage::caseChosen);
        // Qualified, so that it calls the free function and not this member.
        velmora::typeCell(table(), row, column, text);
        // The Enter that confirms a value does not also choose the case.
        QCOMPARE(chosen.count(), 0);
    }

    // As a person's double click comes: a press and a release, then the second press.
    void doubleClick(int row, int column)
    {
        // The first click makes the cell current before the double click lands on it.
        const QPoint centre = table()->visualRect(model()->index(row, column)).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, centre);
    }

    bool editorShown()
    {
        // True if any line edit in the viewport is visible; hidden editors left in the viewport do
        // not count.
        const auto editors = table()->viewport()->findChildren<QLineEdit *>();
        return std::any_of(editors.begin(), editors.end(),
                           [](const QLineEdit *editor) { return editor->isVisible(); });
    }

    // The cell editor that has the focus, if one does.
    QLineEdit *openEditor()
    {
        // Null when the focus is elsewhere or in a line edit outside the table's viewport.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor && editor->parentWidget() == table()->viewport() ? editor : nullptr;
    }

    void addCase(const QString &input, const QString &state, const QString &limit = {})
    {
        clickButton("btnAggiungiProva");
        // The case just added is the last row.
        const int row = model()->rowCount() - 1;
        typeCell(row, Ingresso, input);
        typeCell(row, Stato, state);
        // An empty limit leaves Passi untouched.
        if (!limit.isEmpty())
            typeCell(row, Passi, limit);
    }

    void runAll()
    {
        clickButton("btnEseguiProve");
        // QTRY_COMPARE keeps processing events until the text returns or its timeout fails the
        // test.
        QTRY_COMPARE(button("btnEseguiProve")->text(), QString("&Esegui prove"));
    }

    // The page again takes the keys, as when the user comes back to it from a dialog.
    void activate()
    {
        // Making the page active again after a dialog lets later key clicks reach it.
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }

    void loadCases(const QString &path)
    {
        // The answer exists before the click that opens the dialog, and opened() then checks the
        // dialog was shown.
        const FileDialogAnswer answer(path);
        clickButton("btnCaricaProve");
        QVERIFY(answer.opened());
        activate();
    }

    // Saves under path, or cancels when it is empty; what the dialog offered.
    QString saveCases(const QString &path)
    {
        const FileDialogAnswer answer(path);
        clickButton("btnSalvaProve");
        activate();
        return answer.offeredName();
    }

    // Created in init and destroyed in cleanup, so each test has its own page.
    std::unique_ptr<TestCasesPage> page;
    // Returned by the lambda given to setProgramSource.
    std::string program;
    // One temporary folder for all the tests of this object.
    QTemporaryDir folder;
};

} // namespace velmora

QTEST_MAIN(velmora::TestCasesPageTest)
#include "testcasespage_test.moc"
