/*
 * Drives the main window's export button on its third page and checks the results. Each file
 * dialog is answered in advance, and the test looks at the log, the files left in a temporary
 * folder and the cursor afterwards. Each test gets a fresh window from init, and cleanup destroys
 * it; the temporary folder lives as long as the test object. exportTo answers the dialog before
 * clicking and checks that it opened. logLines splits the log's text so that an empty log compares
 * as an empty list.
 */
#include "machine/examples.h"
#include "support/searchpath.h"
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/main/mainform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace velmora {

class ExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A folder that could not be created fails the test here, before any path under it is
        // used.
        window = showMainWindow();
        QVERIFY(folder.isValid());
    }
    // Destroying the window here keeps one test's program, log and page from reaching the next.
    void cleanup() { window.reset(); }

    void anEmptyProgramHasNothingToExportAndOpensNoDialog()
    {
        clickPage(*window, 2);
        // The answer only watches here: with nothing to export, the test checks that no dialog
        // ever opened.
        const FileDialogAnswer watch(QString{});
        clickButton(*window, "btnEsportaDOT");
        QVERIFY(!watch.opened());
        QCOMPARE(logLines(), QStringList{"Nulla da esportare"});
    }

    void theParityExampleGivesTheDiagramAndBothPictures()
    {
        setProgramText(*window, QString::fromStdString(std::string(kExamples[0])));
        clickPage(*window, 2);
        exportTo(folder.filePath("parita.txt"));

        // The typed ".txt" is dropped: the log and all three files use the path without its
        // extension, plus ".grf", ".png" and ".svg".
        const QString base = folder.filePath("parita");
        QCOMPARE(logLines(),
                 QStringList({"Export DOT: " + base + ".grf", "Creazione file: " + base + ".grf",
                              "Produzione immagine: " + base + ".png",
                              "Produzione grafico: " + base + ".svg", "Export DOT terminato"}));
        // 417 bytes pins the exact diagram text written for this example, so any change to the
        // writer's output shows up here.
        QCOMPARE(readBytes(base + ".grf").size(), 417);
        QVERIFY(readBytes(base + ".png").startsWith("\x89PNG\r\n\x1A\n"));
        QVERIFY(readBytes(base + ".svg").contains("<svg"));
        // After the export the log's caret sits at its end, and no override cursor is left behind.
        QVERIFY(log()->textCursor().atEnd());
        QVERIFY(!QApplication::overrideCursor());
    }

    void theDialogStartsFromTheLoadedProgramsNameAndCancellingEmptiesTheLog()
    {
        // A one-instruction program is written to disk and loaded, so the window takes its name
        // from this file.
        const QString program = folder.filePath("somma.vlm");
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("(A,_,B,1,>)\n");
        file.close();
        {
            const FileDialogAnswer load(program);
            clickButton(*window, "btnLoad");
        }
        clickPage(*window, 2);
        // A first export fills the log, so that the cancel below can be seen to empty it.
        exportTo(folder.filePath("first"));
        QVERIFY(!logLines().isEmpty());

        const FileDialogAnswer cancel(QString{});
        clickButton(*window, "btnEsportaDOT");
        // The offered name is the loaded file's base name, with neither folder nor extension.
        QCOMPARE(cancel.offeredName(), QString("somma"));
        QVERIFY(log()->toPlainText().isEmpty());
    }

    void withoutDotTheDiagramIsStillWritten()
    {
        setProgramText(*window, "(A,_,B,1,>)");
        clickPage(*window, 2);
        {
            // noDot is scoped so that only this export runs with the search path set to the
            // temporary folder, where the log then reports dot as not found.
            const SearchPath noDot(folder.path());
            exportTo(folder.filePath("alone.grf"));
        }
        // A typed name that already ends in ".grf" is used as it stands.
        const QString dotPath = folder.filePath("alone.grf");
        QCOMPARE(logLines(),
                 QStringList({"Export DOT: " + dotPath, "Creazione file: " + dotPath,
                              "dot non trovato: installare Graphviz", "Export DOT terminato"}));
        QVERIFY(QFileInfo(dotPath).isFile());
        QVERIFY(!QFileInfo::exists(folder.filePath("alone.png")));
    }

    void aProgramWithoutStatesIsReportedBeforeAnythingIsWritten()
    {
        // The catcher counts error dialogs: one comes from the compile on the page change, a
        // second from the export.
        DialogCatcher errors;
        setProgramText(*window, "(*,0,*,1,>)");
        clickPage(*window, 2);
        QCOMPARE(errors.texts.size(), 1);

        exportTo(folder.filePath("none.grf"));
        QCOMPARE(errors.texts.size(), 2);
        // The log holds only the opening line, so the error stops the export before any file is
        // created.
        QCOMPARE(logLines(), QStringList{"Export DOT: " + folder.filePath("none.grf")});
        QVERIFY(!QFileInfo::exists(folder.filePath("none.grf")));
        QVERIFY(!QApplication::overrideCursor()); // the wait cursor went with the error
    }

private:
    QPlainTextEdit *log() const { return child<QPlainTextEdit>(*window, "txtLogVarie"); }
    QStringList logLines() const
    {
        const QString text = log()->toPlainText();
        // Splitting an empty text would give one empty string, so an empty log is returned as an
        // empty list.
        return text.isEmpty() ? QStringList() : text.split('\n');
    }

    void exportTo(const QString &path)
    {
        // The answer is set before the click because the dialog opens inside the click; opened()
        // then proves the dialog was reached.
        const FileDialogAnswer answer(path);
        clickButton(*window, "btnEsportaDOT");
        QVERIFY(answer.opened());
    }

    QTemporaryDir folder;
    std::unique_ptr<TfrmMain> window;
};

} // namespace velmora

QTEST_MAIN(velmora::ExportTest)
#include "export_test.moc"
