// Files and program texts that a student might hand in, taken through the real dialogs: each is
// refused with a message that names the file, or taken as it is; the program goes on working and
// nothing that was on disk changes.
#include "files/programfile.h"
#include "machine/macchina.h"
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/main/mainform.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace velmora {

namespace {

// While it lives the process acts as the unprivileged user "nobody" when it runs as root, whom
// file permissions do not stop. The real ids change with the effective ones, as Qt asks access(),
// which looks at the real ones; the saved ids stay root so that the destructor can go back.
class AsUnprivilegedUser
{
public:
    AsUnprivilegedUser()
        : active_(geteuid() == 0)
    {
        if (active_ && (setresgid(kNobody, kNobody, 0) != 0 || setresuid(kNobody, kNobody, 0) != 0))
            qFatal("cannot become the user nobody");
    }
    ~AsUnprivilegedUser()
    {
        if (active_ && (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0))
            qFatal("cannot become root again");
    }
    AsUnprivilegedUser(const AsUnprivilegedUser &) = delete;
    AsUnprivilegedUser &operator=(const AsUnprivilegedUser &) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool active_;
};

// Every file and folder under root, with the bytes of each file.
QMap<QString, QByteArray> contents(const QString &root)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        found.insert(entry.filePath(),
                     entry.isDir() ? QByteArray("folder") : readBytes(entry.filePath()));
    }
    return found;
}

enum class Action { Load, Save };

} // namespace
} // namespace velmora

Q_DECLARE_METATYPE(velmora::Action)

namespace velmora {

class BadInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        window = showMainWindow();
        // A folder of each test's own, so that no test reads what another left.
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // The user "nobody" must reach the files of each case.
        QVERIFY(QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ReadGroup |
                                                          QFile::ExeGroup | QFile::ReadOther |
                                                          QFile::ExeOther));
    }
    void cleanup()
    {
        window.reset();
        folder.reset();
    }

    void aFileThatCannotBeTakenIsRefusedAndNothingIsLost_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("name");
        // The whole message, %1 standing for the path; none when the dialog itself refuses.
        QTest::addColumn<QString>("message");
        const QString unreadable = QStringLiteral("Impossibile leggere il file \"%1\": ");
        const QString unwritable = QStringLiteral("Impossibile scrivere il file \"%1\": ");
        QTest::addRow("load without read permission")
            << Action::Load << "locked.vlm" << unreadable + "permesso negato";
        QTest::addRow("load 50 MB")
            << Action::Load << "large.vlm" << unreadable + "supera il limite di 5 MB";
        QTest::addRow("load a folder") << Action::Load << "folder.vlm" << QString();
        QTest::addRow("save a folder") << Action::Save << "folder.vlm" << QString();
        QTest::addRow("save into a missing folder")
            << Action::Save << "missing/new.vlm" << unwritable + "cartella inesistente";
        QTest::addRow("save a new file into a read-only folder")
            << Action::Save << "read-only/new.vlm" << unwritable + "permesso negato";
        QTest::addRow("save over a file in a read-only folder")
            << Action::Save << "read-only/old.vlm"
            << unwritable + "il file esistente non si può scrivere";
    }

    void aFileThatCannotBeTakenIsRefusedAndNothingIsLost()
    {
        QFETCH(Action, action);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QDir dir(folder->path());
        writeBytes(dir.filePath("locked.vlm"), "(A,0,B,1,>)\n");
        QVERIFY(QFile::setPermissions(dir.filePath("locked.vlm"), {}));
        // 50 MB, only for the row that reads it.
        if (name == "large.vlm") {
            QByteArray large;
            while (large.size() <= 50 * 1000 * 1000)
                large += "(A,0,B,1,>)\n";
            writeBytes(dir.filePath("large.vlm"), large);
        }
        QVERIFY(dir.mkpath("folder.vlm"));
        writeBytes(dir.filePath("folder.vlm/inside.vlm"), "(F,0,F,1,>)\n");
        QVERIFY(dir.mkpath("read-only"));
        writeBytes(dir.filePath("read-only/old.vlm"), "(R,0,R,1,>)\n");
        const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir.filePath("read-only"), readOnly));
        const QMap<QString, QByteArray> before = contents(folder->path());
        setProgramText(*window, exampleText(1));
        const QString shown = programText();

        const QString path = dir.filePath(name);
        QStringList refusedIn;
        DialogCatcher errors;
        {
            const AsUnprivilegedUser nobody;
            const FileDialogAnswer answer(path, /*replaceExisting=*/true);
            clickButton(*window, action == Action::Load ? "btnLoad" : "btnSave");
            QVERIFY(answer.opened());
            refusedIn = answer.foldersAfterRefusal;
        }
        QVERIFY(QFile::setPermissions(dir.filePath("read-only"), readOnly | QFile::WriteOwner));

        if (message.isEmpty()) {
            // The dialog opens the folder instead, and the user cancels.
            QCOMPARE(refusedIn, QStringList{path});
            QCOMPARE(errors.texts, QStringList());
        } else {
            QCOMPARE(refusedIn, QStringList());
            QCOMPARE(errors.texts, QStringList{message.arg(path)});
        }
        QCOMPARE(programText(), shown);
        QCOMPARE(contents(folder->path()), before);
        theProgramStillWorks();
    }

    // The folder refuses a new file beside the old one, but the file itself may be written by
    // everybody: it is written in place, and nothing else appears in the folder.
    void aWorldWritableFileInAReadOnlyFolderIsSavedInPlace()
    {
        const QDir dir(folder->path());
        QVERIFY(dir.mkpath("shared"));
        const QString path = dir.filePath("shared/old.vlm");
        writeBytes(path, "(R,0,R,1,>)\n");
        const auto everybody = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                               QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QVERIFY(QFile::setPermissions(path, everybody));
        const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir.filePath("shared"), readOnly));
        setProgramText(*window, exampleText(1));

        DialogCatcher errors;
        {
            const AsUnprivilegedUser nobody;
            const FileDialogAnswer answer(path, /*replaceExisting=*/true);
            clickButton(*window, "btnSave");
            QVERIFY(answer.opened());
        }
        QVERIFY(QFile::setPermissions(dir.filePath("shared"), readOnly | QFile::WriteOwner));

        QCOMPARE(errors.texts, QStringList());
        QByteArray expected = exampleText(1).toUtf8();
        expected.replace('\r', '\n');
        QCOMPARE(readBytes(path), expected);
        QCOMPARE(QDir(dir.filePath("shared")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"old.vlm"});
    }

    // Every byte value, "\r" and NUL included: the file comes back with its lone "\r" turned
    // into line breaks, and the machine compiles its bytes as they are.
    void aBinaryFileLoadsCompilesAndSavesByteForByte()
    {
        QByteArray binary;
        for (int round = 0; round < 64; ++round) {
            for (int byte = 0; byte < 256; ++byte)
                binary += char(byte);
            binary += "(\x80,*,\xC3\xA0,\xFF\xFE,>)"; // an instruction among the noise
        }
        QByteArray lines = binary;
        lines.replace('\r', '\n');
        lines += '\n';
        const QString path = folder->filePath("binary.vlm");
        writeBytes(path, binary);

        DialogCatcher errors;
        load(path);
        clickPage(*window, 1);
        Macchina expected;
        expected.CompilaProgramma(lines.toStdString());
        QVERIFY(!expected.Istruzioni().empty());
        QCOMPARE(window->machine().Istruzioni(), expected.Istruzioni());
        QCOMPARE(window->machine().Stati(), expected.Stati());
        clickButton(*window, "btnStep");

        clickPage(*window, 0);
        save(folder->filePath("copy.vlm"));
        QCOMPARE(errors.texts, QStringList());
        QCOMPARE(readBytes(folder->filePath("copy.vlm")), lines);
        QCOMPARE(readBytes(path), binary);
        theProgramStillWorks();
    }

    void aProgramOf100000InstructionsStillLoads()
    {
        QByteArray program;
        for (int i = 0; i < 100'000; ++i)
            program +=
                "(S" + QByteArray::number(i) + ",_,S" + QByteArray::number(i + 1) + ",1,>)\n";
        const QString path = folder->filePath("long.vlm");
        writeBytes(path, program);
        DialogCatcher errors;
        load(path);
        clickPage(*window, 1);
        QCOMPARE(window->machine().Istruzioni().size(), std::size_t{100'000});
        clickButton(*window, "btnStep");
        QCOMPARE(states()->currentItem()->text(), QString("S1"));
        QCOMPARE(errors.texts, QStringList());
    }

    // Each program is loaded, compiled, shown, stepped three times and, where Graphviz can draw
    // it in reasonable time, exported; steps write "w" and move right, so the three cells left of
    // the head hold "w" afterwards. Replaced by another program, it comes back with Ctrl+Z.
    void hugeLinesAreTakenAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<int>("instructions");
        QTest::addColumn<QByteArray>("underHead"); // the cell under the head before the steps
        QTest::addColumn<QString>("state");        // the current state after the steps
        QTest::addColumn<QByteArray>("underHeadAfter");
        QTest::addColumn<bool>("exported");

        const QByteArray million(1'000'000, 'M');
        QTest::addRow("a state of a million characters")
            << "(" + million + ",*," + million + ",w,>)\n"
            << 1 << QByteArray() << QString(1000, 'M') + u'\u2026' << QByteArray() << true;
        QTest::addRow("a tape symbol of a million characters")
            << "I=a,b,c," + million + "\n(A,*,A,w,>)\n"
            << 1 << QByteArray("a") << "A" << million << true;
        QByteArray instructions;
        while (instructions.size() < 1'000'000)
            instructions += "(A,_,B,w,>);(B,_,A,w,>);";
        QTest::addRow("a line of a million characters of instructions")
            << instructions + "\n"
            << int(instructions.count(';')) << QByteArray() << "B" << QByteArray() << false;
        QByteArray tape = "I=";
        for (int i = 0; i < 100'000; ++i)
            tape += QByteArray::number(i) + ',';
        // 100,000 symbols wrap round the 5000 cells: the last 5000 stay, symbol 95000 in cell 0.
        QTest::addRow("a tape line of 100,000 symbols")
            << tape + "\n(A,*,A,w,>)\n"
            << 1 << QByteArray("95000") << "A" << QByteArray("95003") << true;
    }

    void hugeLinesAreTakenAsTheyAre()
    {
        QFETCH(QByteArray, program);
        QFETCH(int, instructions);
        QFETCH(QByteArray, underHead);
        QFETCH(QString, state);
        QFETCH(QByteArray, underHeadAfter);
        QFETCH(bool, exported);
        const QString path = folder->filePath("huge.vlm");
        writeBytes(path, program);
        DialogCatcher errors;
        load(path);
        QCOMPARE(programText().size(), program.size());

        clickPage(*window, 1);
        QCOMPARE(window->machine().Istruzioni().size(), std::size_t(instructions));
        QCoreApplication::processEvents(); // the tape view's paint
        const Macchina &machine = window->machine();
        const int start = machine.Testina();
        QCOMPARE(QByteArray::fromStdString(machine.Cella(start)), underHead);
        for (int step = 0; step < 3; ++step)
            clickButton(*window, "btnStep");
        QCoreApplication::processEvents();
        QCOMPARE(states()->currentItem()->text(), state);
        // The paint may have turned the tape, which keeps the cells' order around the head.
        const int head = machine.Testina();
        for (int back = 1; back <= 3; ++back)
            QCOMPARE(machine.Cella((head + 5000 - back) % 5000), std::string("w"));
        QCOMPARE(QByteArray::fromStdString(machine.Cella(head)), underHeadAfter);

        if (exported) {
            clickPage(*window, 2);
            exportTo(folder->filePath("huge.grf"));
            QVERIFY(QFileInfo(folder->filePath("huge.grf")).isFile());
            QCOMPARE(log()->toPlainText().split('\n').last(), QString("Export DOT terminato"));
        }
        QCOMPARE(errors.texts, QStringList());
        QCOMPARE(readBytes(path), program);
        theProgramStillWorks();
        QTest::keyClick(child<QPlainTextEdit>(*window, "txtProgramma"), Qt::Key_Z,
                        Qt::ControlModifier);
        QCOMPARE(programText().size(), program.size());
    }

private:
    // Loads example 1 from a file, runs it to its halt and saves it again unchanged.
    void theProgramStillWorks()
    {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        QByteArray file = exampleText(0).toUtf8();
        file.replace('\r', '\n');
        writeBytes(other.filePath("parita.vlm"), file);
        clickPage(*window, 0);
        load(other.filePath("parita.vlm"));
        clickPage(*window, 1);
        for (int step = 0; step < 6; ++step)
            clickButton(*window, "btnStep");
        QCOMPARE(states()->currentItem()->text(), QString("FERMA"));
        clickPage(*window, 0);
        save(other.filePath("copia.vlm"));
        QCOMPARE(readBytes(other.filePath("copia.vlm")), file);
    }

    QString programText() const
    {
        return child<QPlainTextEdit>(*window, "txtProgramma")->toPlainText();
    }
    QPlainTextEdit *log() const { return child<QPlainTextEdit>(*window, "txtLogVarie"); }
    QListWidget *states() const { return child<QListWidget>(*window, "lstStato"); }

    void load(const QString &path) { answerDialog(path, "btnLoad"); }
    void save(const QString &path) { answerDialog(path, "btnSave"); }
    void exportTo(const QString &path) { answerDialog(path, "btnEsportaDOT"); }

    void answerDialog(const QString &path, const char *button)
    {
        const FileDialogAnswer answer(path);
        clickButton(*window, button);
        QVERIFY(answer.opened());
    }

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TfrmMain> window;
};

} // namespace velmora

QTEST_MAIN(velmora::BadInputTest)
#include "badinput_test.moc"
