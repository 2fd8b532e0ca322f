/*
 * Tests the program page: loading and saving through file dialogs answered in advance, and the
 * examples list. It also covers undo across a replaced text, the wheel and Tab in the editor, and
 * the editor's refusal of text past the file size limit. Each test gets a fresh window and a
 * checked temporary folder in init, and cleanup destroys the window. load, save and pickExample
 * drive the real buttons and popup. offeredSaveName opens the save dialog only to cancel it and
 * read the proposed name, so it can be called between steps without changing the text.
 */
#include "files/editortext.h"
#include "files/programfile.h"
#include "machine/examples.h"
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/editor/programeditor.h"
#include "windows/main/mainform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace velmora {

// How a text goes into the editor: typed key by key, pasted, or committed by an input method.
enum Insertion { Typed, Pasted, Composed };

class ProgramPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        window = showMainWindow();
        QVERIFY(folder.isValid());
    }
    void cleanup() { window.reset(); }

    void loadingShowsTheFileLinesEachEndedByALineFeed_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("editor");
        // CR LF, LF CR and a lone CR each end a line; a file without a final break gains one, and
        // an empty file stays empty.
        QTest::addRow("crlf") << QByteArray("a\r\nb\r\n") << "a\nb\n";
        QTest::addRow("lf cr gives an empty line") << QByteArray("a\n\rb") << "a\n\nb\n";
        QTest::addRow("no final break") << QByteArray("a\rb") << "a\nb\n";
        QTest::addRow("utf-8 mark") << QByteArray("\xEF\xBB\xBFI=\xC3\xA0") << "I=\u00E0\n";
        // The length is given as 8 because the bytes hold zeros, which would otherwise end the
        // string early.
        QTest::addRow("utf-16 le") << QByteArray("\xFF\xFEx\0\r\0\n\0", 8) << "x\n";
        QTest::addRow("empty") << QByteArray() << "";
    }

    void loadingShowsTheFileLinesEachEndedByALineFeed()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, editor);
        const QString path = folder.filePath("load.vlm");
        writeBytes(path, file);
        // Starting from other text makes the load show that it replaced it.
        setProgramText(*window, "old text");

        load(path);
        QCOMPARE(programText(), editor);
        // The loaded file is what "Salva" offers next.
        const FileDialogAnswer save(QString{});
        clickButton(*window, "btnSave");
        QCOMPARE(save.offeredName(), QString("load.vlm"));
        // The save dialog also opens in the loaded file's folder.
        QCOMPARE(save.offeredFolder, folder.path());
    }

    void aFileThatIsNotUtf8ComesBackByteForByteAndCompilesAsItsBytes()
    {
        const QByteArray bytes("I=\xE0,\xC3\x28\n(A,\xE0,A,\xFF\xFE,>)\n");
        const QString path = folder.filePath("latin.vlm");
        writeBytes(path, bytes);
        // Loading and saving back must write the very same bytes, even where they are not UTF-8.
        load(path);
        save(path, /*replace=*/true);
        QCOMPARE(readBytes(path), bytes);

        clickPage(*window, 1);
        // Compiling uses the raw bytes: the tape's first cell and the first instruction's written
        // symbol are the file's bytes, unchanged.
        QCOMPARE(window->machine().Cella(0), std::string("\xE0"));
        QCOMPARE(window->machine().Istruzioni().at(0).SimboloScritto, std::string("\xFF\xFE"));
    }

    void savingForcesTheProgramExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // The extension replaces only the last suffix, so "a.b.c" becomes "a.b.vlm".
        QTest::addRow("no extension") << "prog"
                                      << "prog.vlm";
        QTest::addRow("another extension") << "prog.txt"
                                           << "prog.vlm";
        QTest::addRow("two dots") << "a.b.c"
                                  << "a.b.vlm";
    }

    void savingForcesTheProgramExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        pickExample(1);
        save(folder.filePath(typed));
        QByteArray expected = QByteArray::fromStdString(std::string(kExamples[0]));
        // Each CR in the example becomes a LF in the file, 162 bytes for the first example.
        expected.replace('\r', '\n');
        QCOMPARE(readBytes(folder.filePath(written)), expected);
        QCOMPARE(expected.size(), 162);
    }

    void eachExampleSavedGivesItsLinesWithLineFeeds()
    {
        // These are the sizes of list items 1 to 4, which hold kExamples[0] to kExamples[3].
        const int sizes[] = {162, 166, 238, 717};
        for (int i = 1; i <= 4; ++i) {
            pickExample(i);
            const QString path = folder.filePath(QString("example%1.vlm").arg(i));
            save(path);
            const QByteArray file = readBytes(path);
            QCOMPARE(file.size(), sizes[i - 1]);
            QVERIFY(!file.contains('\r'));
            QVERIFY(file.endsWith('\n'));
        }
    }

    void theOfferedNameFollowsLoadsExamplesAndClearing()
    {
        const QString loaded = folder.filePath("somma.vlm");
        writeBytes(loaded, "(A,0,A,1,>)\n");
        load(loaded);

        // Saving under another name leaves the offered name as the loaded file's.
        save(folder.filePath("other.vlm"));
        QCOMPARE(offeredSaveName(), QString("somma.vlm"));

        clickButton(*window, "btnReset");
        QVERIFY(programText().isEmpty());
        QCOMPARE(offeredSaveName(), QString("somma.vlm"));
        // Clearing keeps the name, so saving there writes an empty file; picking an example then
        // drops the name.
        save(loaded, /*replace=*/true);
        QCOMPARE(readBytes(loaded), QByteArray());

        pickExample(2);
        QCOMPARE(offeredSaveName(), QString());
    }

    void examplesReplaceTheTextOnlyWhenAnotherItemIsPicked()
    {
        pickExample(3);
        QCOMPARE(programText().toStdString(), [] {
            std::string text(kExamples[2]);
            std::replace(text.begin(), text.end(), '\r', '\n');
            return text;
        }());

        setProgramText(*window, "edited");
        // Picking the current item again is no change, so the edited text stays.
        pickExample(3);
        QCOMPARE(programText(), QString("edited"));

        pickExample(5);
        QCOMPARE(programText(), QString("edited"));
        // Item 0 empties the editor.
        pickExample(0);
        QVERIFY(programText().isEmpty());
    }

    void savingAsksBeforeReplacingAFile()
    {
        const QString path = folder.filePath("keep.vlm");
        writeBytes(path, "precious\n");
        setProgramText(*window, "new");

        {
            // Answering no to the replace question leaves the file as it was.
            const FileDialogAnswer refused(path, /*replaceExisting=*/false);
            clickButton(*window, "btnSave");
            QVERIFY(refused.askedToReplace);
        }
        QCOMPARE(readBytes(path), QByteArray("precious\n"));

        save(path, /*replace=*/true);
        QCOMPARE(readBytes(path), QByteArray("new\n"));
    }

    // "keep.txt" is written as "keep.vlm", which exists: the dialog comes back to ask about it.
    void aForcedExtensionDoesNotReplaceAFileUnasked()
    {
        const QString path = folder.filePath("keep.vlm");
        writeBytes(path, "precious\n");
        setProgramText(*window, "new");
        {
            const FileDialogAnswer refused(folder.filePath("keep.txt"), /*replace=*/false);
            clickButton(*window, "btnSave");
            // The dialog opens twice: first with no name, then with the forced name keep.vlm,
            // which exists; refusing writes nothing.
            QCOMPARE(refused.offeredNames, QStringList({QString(), "keep.vlm"}));
            QVERIFY(!refused.askedToReplace);
        }
        QCOMPARE(readBytes(path), QByteArray("precious\n"));

        // The two paths are answered in turn: keep.txt, and then the existing file, whose
        // replacement is accepted.
        const FileDialogAnswer accepted(QStringList{folder.filePath("keep.txt"), path});
        clickButton(*window, "btnSave");
        QVERIFY(accepted.askedToReplace);
        QCOMPARE(readBytes(path), QByteArray("new\n"));
        QVERIFY(!QFileInfo::exists(folder.filePath("keep.txt")));
    }

    void aFailedSaveOrLoadIsReportedWithThePath()
    {
        setProgramText(*window, "text");
        // The forced extension names a folder, which cannot be written as a file.
        QVERIFY(QDir(folder.path()).mkdir("taken.vlm"));
        DialogCatcher errors;
        save(folder.filePath("taken.txt"));
        QCOMPARE(errors.texts.size(), 1);
        // The error names the forced path, not the typed one.
        QVERIFY(errors.texts[0].contains(folder.filePath("taken.vlm")));

        load(folder.filePath("absent.vlm"));
        QCOMPARE(errors.texts.size(), 2);
        QVERIFY(errors.texts[1].contains("absent.vlm"));
        // A failed load leaves the text as it was.
        QCOMPARE(programText(), QString("text"));
        // The name was taken before the file was read.
        QCOMPARE(offeredSaveName(), QString("absent.vlm"));
    }

    void aCancelledDialogChangesNothing()
    {
        setProgramText(*window, "text");
        const FileDialogAnswer cancel(QString{});
        clickButton(*window, "btnLoad");
        QVERIFY(cancel.opened());
        QCOMPARE(programText(), QString("text"));
        // A cancelled load does not take a name for later saves either.
        QCOMPARE(offeredSaveName(), QString());
    }

    void loadingAddsTheExtensionOnlyToANameThatIsNoFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("loaded");
        // ".vlm" is added only when the typed name is no file: "prog" loads prog.vlm, while noext
        // and notes.txt load as typed.
        QTest::addRow("an existing file without extension") << "noext"
                                                            << "noext";
        QTest::addRow("a name of no file") << "prog"
                                           << "prog.vlm";
        QTest::addRow("another extension") << "notes.txt"
                                           << "notes.txt";
    }

    void loadingAddsTheExtensionOnlyToANameThatIsNoFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, loaded);
        for (const char *name : {"noext", "prog.vlm", "notes.txt"})
            writeBytes(folder.filePath(name), QByteArray("(") + name + ",0,A,1,>)\n");
        DialogCatcher errors;
        load(folder.filePath(typed));
        QCOMPARE(errors.texts, QStringList());
        QCOMPARE(programText(), "(" + loaded + ",0,A,1,>)\n");
        QCOMPARE(offeredSaveName(), loaded);
    }

    // Every replacement of the text is one step that Ctrl+Z takes back, and Ctrl+Shift+Z
    // redoes. The edits before it are forgotten, and with them the memory of their undo: a
    // program loaded again and again would otherwise stay held once for every load.
    void aReplacedProgramComesBackWithUndo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("replacement");
        QTest::addRow("Carica") << "Carica"
                                << "(L,0,L,1,>)\n";
        QTest::addRow("Pulisci") << "Pulisci" << QString();
        QTest::addRow("Esempi")
            << "Esempi" << QString::fromStdString(std::string(kExamples[1])).replace(u'\r', u'\n');
    }

    void aReplacedProgramComesBackWithUndo()
    {
        QFETCH(QString, action);
        QFETCH(QString, replacement);
        auto *editor = child<QPlainTextEdit>(*window, "txtProgramma");
        editor->setFocus();
        // Two typed lines give the history that the replacement must drop.
        QTest::keyClicks(editor, "(A,0,B,1,>)");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, "(B,1,A,0,<)");
        const QString typed = programText();

        if (action == "Carica") {
            writeBytes(folder.filePath("other.vlm"), replacement.toUtf8());
            load(folder.filePath("other.vlm"));
        } else if (action == "Pulisci") {
            clickButton(*window, "btnReset");
        } else {
            pickExample(2);
        }
        QCOMPARE(programText(), replacement);

        // One undo brings back the typed text and redo the replacement; a second undo after that
        // still stops at the typed text, since the earlier typing was forgotten.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(programText(), typed);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(programText(), replacement);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(programText(), typed);
    }

    // A notch of the wheel over the list of examples passes by it unless it has the focus.
    void theWheelPicksAnExampleOnlyWhenTheListHasTheFocus()
    {
        auto *examples = child<QComboBox>(*window, "cmbEsempi");
        auto *editor = child<QPlainTextEdit>(*window, "txtProgramma");
        setProgramText(*window, "mine");
        editor->setFocus();
        QCOMPARE(examples->focusPolicy(), Qt::StrongFocus); // a wheel focus would come first
        const auto notch = [examples] {
            const QPointF at = examples->rect().center();
            // A vertical delta of -120 is one downward notch.
            QWheelEvent wheel(at, examples->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(examples, &wheel);
        };

        notch();
        // Without the focus the notch leaves the list at -1 and the text unchanged; with it, the
        // notch picks item 0, which empties the editor.
        QCOMPARE(examples->currentIndex(), -1);
        QCOMPARE(programText(), QString("mine"));

        examples->setFocus();
        notch();
        QCOMPARE(examples->currentIndex(), 0);
        QVERIFY(programText().isEmpty());
    }

    void theEditorWrapsAndTabMovesTheFocus()
    {
        auto *editor = child<QPlainTextEdit>(*window, "txtProgramma");
        QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(!editor->hasFocus());
        QVERIFY(editor->toPlainText().isEmpty());
    }

    void theEditorTakesNoTextPastWhatLoadsAgain_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<bool>("overAll");  // the whole text selected, so that inserted replaces it
        QTest::addColumn<QString>("taken"); // what of inserted the editor took
        QTest::addColumn<bool>("refused");
        // The editor starts two bytes short of the limit, with the caret on an empty last line; a
        // last line that is not empty costs a byte more, its line break.
        const QString byte = bytesToEditorText("\xE8");
        QTest::addRow("a letter typed") << int(Typed) << "a" << false << "a" << false;
        QTest::addRow("two letters typed") << int(Typed) << "ab" << false << "a" << true;
        QTest::addRow("line breaks typed") << int(Typed) << "\n\n\n" << false << "\n\n" << true;
        QTest::addRow("a two-byte letter typed") << int(Typed) << "\u00E8" << false << "" << true;
        QTest::addRow("a letter pasted") << int(Pasted) << "a" << false << "a" << false;
        QTest::addRow("two letters pasted") << int(Pasted) << "ab" << false << "" << true;
        QTest::addRow("a CR LF pasted") << int(Pasted) << "\r\n" << false << "\n" << false;
        QTest::addRow("a byte that is not UTF-8 pasted")
            << int(Pasted) << byte << false << byte << false;
        QTest::addRow("a paste over the whole text")
            << int(Pasted) << "abc" << true << "abc" << false;
        QTest::addRow("a letter composed") << int(Composed) << "a" << false << "a" << false;
        QTest::addRow("two letters composed") << int(Composed) << "ab" << false << "" << true;
    }

    // Whatever the editor takes, "Salva" writes and "Carica" loads again as it was; what would
    // go past the limit it refuses, saying so at the caret, and the text stays as it was.
    void theEditorTakesNoTextPastWhatLoadsAgain()
    {
        QFETCH(int, how);
        QFETCH(QString, inserted);
        QFETCH(bool, overAll);
        QFETCH(QString, taken);
        QFETCH(bool, refused);
        // Each line is 1024 characters: 1023 x's and its break.
        const QString line = QString(1023, u'x') + u'\n';
        // With a limit of k times 1024 bytes, k - 1 full lines plus a last line of 1022 bytes make
        // the limit less 2, as the next line checks.
        const QString before =
            line.repeated(kMaxProgramFileBytes / 1024 - 1) + QString(1021, u'x') + u'\n';
        QCOMPARE(programBytes(editorTextToBytes(before)), std::size_t(kMaxProgramFileBytes - 2));
        auto *editor = child<QPlainTextEdit>(*window, "txtProgramma");
        editor->setPlainText(before);
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        if (overAll)
            editor->selectAll();

        if (how == Typed) {
            for (const QChar c : inserted) {
                // Each character is sent as its own key press, and a line feed as Return.
                QKeyEvent press(QEvent::KeyPress, c == u'\n' ? Qt::Key_Return : Qt::Key_unknown,
                                Qt::NoModifier, c);
                QApplication::sendEvent(editor, &press);
            }
        } else if (how == Pasted) {
            QApplication::clipboard()->setText(inserted);
            editor->paste();
        } else {
            // An input method commit inserts the whole string at once.
            QInputMethodEvent composed;
            composed.setCommitString(inserted);
            QApplication::sendEvent(editor, &composed);
        }
        // A refused insertion adds nothing, so kept is before plus what was taken, or what was
        // taken alone when it replaced the whole text.
        const QString kept = overAll ? taken : before + taken;
        QCOMPARE(programText(), kept);
        QCOMPARE(QToolTip::isVisible(), refused);
        if (refused)
            QCOMPARE(QToolTip::text(), ProgramEditor::refusalMessage());

        const QString path = folder.filePath("large.vlm");
        DialogCatcher errors;
        // Saving, clearing and loading again must give the same text with no error dialog.
        save(path, /*replace=*/true);
        setProgramText(*window, QString());
        load(path);
        QCOMPARE(errors.texts, QStringList());
        // Loading ends the last line.
        QVERIFY(programText() == (kept.endsWith(u'\n') ? kept : kept + u'\n'));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

private:
    QString programText() const
    {
        return child<QPlainTextEdit>(*window, "txtProgramma")->toPlainText();
    }

    void load(const QString &path)
    {
        // The answer is set before the click because the dialog opens inside it; opened() then
        // shows the dialog was reached.
        const FileDialogAnswer answer(path);
        clickButton(*window, "btnLoad");
        QVERIFY(answer.opened());
    }

    void save(const QString &path, bool replace = false)
    {
        const FileDialogAnswer answer(path, replace);
        clickButton(*window, "btnSave");
        QVERIFY(answer.opened());
    }

    QString offeredSaveName()
    {
        // The empty answer cancels, so the text and the file stay as they were; only the proposed
        // name is read.
        const FileDialogAnswer cancel(QString{});
        clickButton(*window, "btnSave");
        return cancel.offeredName();
    }

    void pickExample(int index)
    {
        auto *examples = child<QComboBox>(*window, "cmbEsempi");
        // With the focus set and the popup shown, the pick goes through the list as a user's
        // would; Return on the view commits it.
        examples->setFocus();
        examples->showPopup();
        QTRY_VERIFY(examples->view()->isVisible());
        examples->view()->setCurrentIndex(examples->model()->index(index, 0));
        QTest::keyClick(examples->view(), Qt::Key_Return);
        QCOMPARE(examples->currentIndex(), index);
    }

    QTemporaryDir folder;
    std::unique_ptr<TfrmMain> window;
};

} // namespace velmora

QTEST_MAIN(velmora::ProgramPageTest)
#include "programpage_test.moc"
