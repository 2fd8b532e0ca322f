#include "machine/examples.h"
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/main/mainform.h"
#include "windows/widgets/colours.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace velmora {

namespace {

enum Column { Nome, Ingresso, Uscita, Stato, Passi, PassiEseguiti, Esito };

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

QString somma()
{
    return QString::fromStdString(std::string(kExamples[2]));
}

} // namespace

class TestCasesPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(folder.isValid());
        window = showMainWindow();
        activate();
        clickPage(*window, 3);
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
        QCOMPARE(button("btnCaricaProve")->text(), QString("&Carica prove"));
        QCOMPARE(button("btnSalvaProve")->text(), QString("&Salva prove"));
        QCOMPARE(button("btnEseguiProve")->text(), QString("&Esegui prove"));
        for (const char *name : {"btnCaricaProve", "btnSalvaProve", "btnEseguiProve",
                                 "btnAggiungiProva", "btnEliminaProve", "grdProve"})
            QVERIFY2(!child<QWidget>(*window, name)->toolTip().isEmpty(), name);
    }

    void aLoadedFileFillsTheTableAndIsSavedBackAsItWas()
    {
        const QString path = folder.filePath("somma.vlmt");
        writeBytes(path, kSommaCases);
        loadCases(path);
        QCOMPARE(label()->text(), QString("2 prove caricate da «somma.vlmt»"));
        QCOMPARE(rowTexts(0), QStringList({"11 + 5", "1,0,1,1,+,1,0,1", "1,0,0,0,0", "5", ""}));
        // An empty expected tape is shown for what it means; an absent state is an empty cell.
        QCOMPARE(rowTexts(1), QStringList({"", "1,+", "(tutto bianco)", "", "1000"}));
        QVERIFY(cell(0, Nome, Qt::ToolTipRole).toString().contains("Somma di due numeri binari"));

        // "Salva prove" offers the file loaded; the comments stay with their cases.
        const QString copy = folder.filePath("copia.vlmt");
        QCOMPARE(saveCases(copy), QString("somma.vlmt"));
        QCOMPARE(readBytes(copy), kSommaCases);
        QCOMPARE(label()->text(), QString("Prove salvate in «copia.vlmt»"));
    }

    void casesTypedInTheTableAreSaved()
    {
        clickButton(*window, "btnAggiungiProva");
        typeCell(0, Nome, "uno");
        typeCell(0, Ingresso, "1, 1");
        typeCell(0, Stato, "fine");
        // Ins adds a case after the current one, Canc deletes the selected ones.
        table()->setFocus();
        table()->setCurrentIndex(model()->index(0, Nome));
        QTest::keyClick(table(), Qt::Key_Insert);
        QCOMPARE(model()->rowCount(), 2);
        // The new case's name is being edited.
        QVERIFY(openEditor());
        QCOMPARE(table()->currentIndex(), model()->index(1, Nome));
        typeCell(1, Ingresso, "0");
        typeCell(1, Uscita, "_");
        clickButton(*window, "btnAggiungiProva");
        QCOMPARE(model()->rowCount(), 3);
        table()->setFocus();
        table()->selectRow(2);
        QTest::keyClick(table(), Qt::Key_Delete);
        QCOMPARE(model()->rowCount(), 2);

        // The typed name takes the extension.
        saveCases(folder.filePath("nuove"));
        QCOMPARE(readBytes(folder.filePath("nuove.vlmt")),
                 QByteArray("nome: uno\ningresso: 1, 1\nstato: fine\n\ningresso: 0\nuscita: _\n"));
    }

    void casesRunOnTheEditorsTextAndEachRowShowsHowItWent()
    {
        setProgramText(*window, somma());
        writeBytes(folder.filePath("casi.vlmt"), "nome: giusta\ningresso: 1,1,+,1\nuscita: 1,0,0\n"
                                                 "stato: 5\n\n"
                                                 "nome: nastro\ningresso: 1,+,1\nuscita: 1,1\n\n"
                                                 "nome: stato\ningresso: 1,+,1\nstato: 4\n\n"
                                                 "nome: limite\ningresso: 1,+,1\nstato: 5\n"
                                                 "passi: 3\n");
        loadCases(folder.filePath("casi.vlmt"));
        clickButton(*window, "btnAggiungiProva");
        typeCell(4, Ingresso, "1");
        typeCell(4, Stato, "5");
        typeCell(4, Passi, "tanti");
        clickButton(*window, "btnAggiungiProva");
        typeCell(5, Ingresso, "1");

        runAll();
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
        QCOMPARE(label()->text(), QString("1 prova su 6 superata, 2 non eseguite"));
        QCOMPARE(label()->palette().color(QPalette::WindowText),
                 palette().color(QPalette::WindowText));

        // The cells at fault are marked, with the reason as their tooltip.
        for (const auto &[row, column] : {std::pair{4, Passi}, {5, Uscita}, {5, Stato}}) {
            QCOMPARE(cell(row, column, Qt::BackgroundRole).value<QColor>(), kProblemFill);
            QVERIFY(!cell(row, column, Qt::DecorationRole).isNull());
            QVERIFY(rows[row].result.endsWith(cell(row, column, Qt::ToolTipRole).toString()));
        }
        QVERIFY(cell(4, Stato, Qt::DecorationRole).isNull());

        // A case edited after the run has no result any more.
        typeCell(1, Uscita, "1,0");
        QCOMPARE(cell(1, Esito).toString(), QString());
        QVERIFY(cell(1, Nome, Qt::BackgroundRole).isNull());
    }

    void runningTheCasesLeavesTheWindowsMachineAsItWas()
    {
        setProgramText(*window, "I=a,b,c\n(s,a,t,x,>)\n(t,b,s,y,>)\n(s,1,s,0,<)");
        // Arriving at the page compiles, as at "Esecuzione".
        clickPage(*window, 0);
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
        runAll();
        QCOMPARE(cell(0, Esito).toString(), QString("✓ superata"));
        QCOMPARE(snapshot(), before);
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
        addCase("1, 0", "s");
        addCase("1;0", "s"); // an input that a tape line cannot be
        if (byKey) {
            table()->setFocus();
            table()->setCurrentIndex(model()->index(0, Esito));
            QTest::keyClick(table(), Qt::Key_Return);
        } else {
            // On a cell that a click would start to edit, being the current one.
            table()->setCurrentIndex(model()->index(0, Ingresso));
            doubleClick(0, Ingresso);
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

        // A case whose input is wrong stays where it is and says why.
        // Nor does the double click leave an editor open behind the page.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        clickPage(*window, 3);
        QVERIFY(!editorShown());
        doubleClick(1, Esito);
        QCOMPARE(child<QTabWidget>(*window, "pgControllo")->currentIndex(), 3);
        QVERIFY(label()->text().contains("«;»"));
    }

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

    void aMalformedFileLoadsNothingAndTellsItsLineOnThePage()
    {
        QFETCH(bool, besideProgram);
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        addCase("1", "a");
        writeBytes(folder.filePath("x.vlmt"), file);
        writeBytes(folder.filePath("x.vlm"), "(a,1,b,1,>)\n");
        const DialogCatcher errors;
        if (besideProgram)
            loadProgram(folder.filePath("x.vlm"));
        else
            loadCases(folder.filePath("x.vlmt"));
        QCOMPARE(label()->text(), message);
        QCOMPARE(label()->palette().color(QPalette::WindowText), clRed);
        QCOMPARE(model()->rowCount(), 1);
        QCOMPARE(cell(0, Ingresso).toString(), QString("1"));
        QCOMPARE(errors.texts, QStringList());
        if (besideProgram)
            QCOMPARE(child<QPlainTextEdit>(*window, "txtProgramma")->toPlainText(),
                     QString("(a,1,b,1,>)\n"));
    }

    void theTestFileBesideAProgramComesWithIt()
    {
        writeBytes(folder.filePath("somma.vlm"), "(a,1,b,1,>)\n");
        writeBytes(folder.filePath("somma.vlmt"), kSommaCases);
        writeBytes(folder.filePath("altro.vlm"), "(a,1,b,1,>)\n");
        loadProgram(folder.filePath("somma.vlm"));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(cell(0, Nome).toString(), QString("11 + 5"));
        // A program without one leaves the cases as they are.
        loadProgram(folder.filePath("altro.vlm"));
        QCOMPARE(model()->rowCount(), 2);
        QCOMPARE(saveCasesOffer(), QString("somma.vlmt"));
    }

    void theLoadDialogGivesTheExtensionOnlyToANameOfNoFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("loaded");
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
        for (const char *name : {"casi.vlmt", "senza", "casi.txt"})
            writeBytes(folder.filePath(name),
                       QByteArray("nome: ") + name + "\ningresso:\nstato: a\n");
        loadCases(folder.filePath(typed));
        QCOMPARE(cell(0, Nome).toString(), loaded);
    }

    void aLongCaseIsStopped_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::addRow("Ferma prove") << false;
        QTest::addRow("Esc") << true;
    }

    void aLongCaseIsStopped()
    {
        QFETCH(bool, byEsc);
        // A binary counter growing to the left: it never halts and never repeats itself.
        setProgramText(*window, "(s,0,s,0,>)\n(s,1,s,1,>)\n(s,*,c,*,<)\n(c,1,c,0,<)\n(c,*,s,1,>)");
        addCase("", "s", "1000000000");
        addCase("1", "s");
        clickButton(*window, "btnEseguiProve");
        QCOMPARE(button("btnEseguiProve")->text(), QString("&Ferma prove"));
        QVERIFY(!button("btnCaricaProve")->isEnabled());
        // The window goes on answering, and shows how far the case has come.
        QTRY_VERIFY(cell(0, PassiEseguiti).toString().toULongLong() > 0);
        QCOMPARE(cell(0, Esito, Qt::BackgroundRole).value<QColor>(), kRunningFill);
        QVERIFY(!(model()->flags(model()->index(1, Ingresso)) & Qt::ItemIsEditable));
        if (byEsc)
            QTest::keyClick(button("btnEseguiProve"), Qt::Key_Escape);
        else
            clickButton(*window, "btnEseguiProve");
        QCOMPARE(button("btnEseguiProve")->text(), QString("&Esegui prove"));
        QVERIFY(button("btnCaricaProve")->isEnabled());
        QCOMPARE(cell(0, Esito).toString(), QString("■ interrotta"));
        QCOMPARE(cell(1, Esito).toString(), QString());
        QCOMPARE(label()->text(), QString("Prove fermate: 0 prove su 2 superate, 2 non eseguite"));
        const QString steps = cell(0, PassiEseguiti).toString();
        QTest::qWait(50);
        QCOMPARE(cell(0, PassiEseguiti).toString(), steps);
        QVERIFY(model()->flags(model()->index(1, Ingresso)) & Qt::ItemIsEditable);
    }

    void theTableFollowsTheFontSize()
    {
        auto *sizes = child<QComboBox>(*window, "cmbFontSize");
        const int before = table()->columnWidth(Ingresso);
        sizes->setCurrentText("28");
        Q_EMIT sizes->activated(sizes->currentIndex());
        QCOMPARE(table()->font().pointSize(), 28);
        QVERIFY(table()->columnWidth(Ingresso) > before);
    }

    void theColumnsWidenToTheirValuesAndLeaveRoomForTheResult()
    {
        window->resize(window->width() + 400, window->height());
        const QString path = folder.filePath("somma.vlmt");
        writeBytes(path, kSommaCases);
        QTRY_VERIFY(table()->viewport()->width() > 1000);
        loadCases(path);
        const QString input = cell(0, Ingresso).toString();
        QVERIFY(table()->columnWidth(Ingresso) > table()->fontMetrics().horizontalAdvance(input));
        QVERIFY(table()->columnWidth(Esito) > table()->viewport()->width() / 3);
        QCOMPARE(table()->horizontalScrollBar()->maximum(), 0);
    }

    void theControlsFollowTheWindow()
    {
        auto *page = child<QWidget>(*window, "pgProve");
        const int runFromRight = page->width() - button("btnEseguiProve")->x();
        const int labelFromBottom = page->height() - label()->y();
        const QSize tableMargins = page->size() - table()->size();
        const QPoint loadAt = button("btnCaricaProve")->pos();
        const QSize pageSize = page->size();

        window->resize(window->width() + 150, window->height() + 90);
        QTRY_COMPARE(page->size(), pageSize + QSize(150, 90));
        QCOMPARE(page->width() - button("btnEseguiProve")->x(), runFromRight);
        QCOMPARE(page->height() - label()->y(), labelFromBottom);
        QCOMPARE(page->size() - table()->size(), tableMargins);
        QCOMPARE(button("btnCaricaProve")->pos(), loadAt);
    }

private:
    QPushButton *button(const char *name) { return child<QPushButton>(*window, name); }
    QTableView *table() { return child<QTableView>(*window, "grdProve"); }
    QAbstractItemModel *model() { return table()->model(); }
    QLabel *label() { return child<QLabel>(*window, "lblEsitoProve"); }
    QPalette palette() { return child<QWidget>(*window, "pgProve")->palette(); }

    QVariant cell(int row, int column, int role = Qt::DisplayRole)
    {
        return model()->data(model()->index(row, column), role);
    }

    QStringList rowTexts(int row)
    {
        QStringList texts;
        for (int column = Nome; column <= Passi; ++column)
            texts.append(cell(row, column).toString());
        return texts;
    }

    // Types into a cell's editor as a user does, and confirms with Enter.
    void typeCell(int row, int column, const QString &text)
    {
        const QModelIndex index = model()->index(row, column);
        table()->setFocus();
        table()->setCurrentIndex(index);
        QTest::keyClick(table(), Qt::Key_F2);
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the editor's text once the key has been handled.
        QTRY_VERIFY(!openEditor());
        QCOMPARE(model()->data(index, Qt::EditRole).toString(), text);
        // The Enter that confirms a value does not also take the case to "Esecuzione".
        QCOMPARE(child<QTabWidget>(*window, "pgControllo")->currentIndex(), 3);
    }

    // As a person's double click comes: a press and a release, then the second press.
    void doubleClick(int row, int column)
    {
        const QPoint centre = table()->visualRect(model()->index(row, column)).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, centre);
    }

    bool editorShown()
    {
        const auto editors = table()->viewport()->findChildren<QLineEdit *>();
        return std::any_of(editors.begin(), editors.end(),
                           [](const QLineEdit *editor) { return editor->isVisible(); });
    }

    // The cell editor that has the focus, if one does.
    QLineEdit *openEditor()
    {
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor && editor->parentWidget() == table()->viewport() ? editor : nullptr;
    }

    void addCase(const QString &input, const QString &state, const QString &limit = {})
    {
        clickButton(*window, "btnAggiungiProva");
        const int row = model()->rowCount() - 1;
        typeCell(row, Ingresso, input);
        typeCell(row, Stato, state);
        if (!limit.isEmpty())
            typeCell(row, Passi, limit);
    }

    void runAll()
    {
        clickButton(*window, "btnEseguiProve");
        QTRY_COMPARE(button("btnEseguiProve")->text(), QString("&Esegui prove"));
    }

    // The main window again takes the keys, as when the user comes back to it from a dialog.
    void activate()
    {
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void loadCases(const QString &path)
    {
        const FileDialogAnswer answer(path);
        clickButton(*window, "btnCaricaProve");
        QVERIFY(answer.opened());
        activate();
    }

    void loadProgram(const QString &path)
    {
        const FileDialogAnswer answer(path);
        child<QPushButton>(*window, "btnLoad")->click();
        QVERIFY(answer.opened());
        activate();
    }

    // Saves under path; what the dialog offered.
    QString saveCases(const QString &path)
    {
        const FileDialogAnswer answer(path);
        clickButton(*window, "btnSalvaProve");
        activate();
        return answer.offeredName();
    }

    QString saveCasesOffer() { return saveCases(QString()); }

    std::unique_ptr<TfrmMain> window;
    QTemporaryDir folder;
};

} // namespace velmora

QTEST_MAIN(velmora::TestCasesPageTest)
#include "testcasespage_test.moc"
