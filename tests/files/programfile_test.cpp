/*
 * Tests LoadFromFile and SaveToFile on real files in temporary folders: loading turns CR, LF, LF
 * CR and CR LF breaks into "\n", ends the last line, drops one leading byte-order mark and decodes
 * UTF-16, while saving writes the text as it is, adding a UTF-8 mark when the text starts with
 * mark bytes. Failed saves must throw FileError and leave the folder as it was; failed loads must
 * throw FileError naming the file, with the reason in Italian. FileSizeLimit makes a write stop
 * part-way for the length of one save. italianReason is checked separately for system reasons no
 * test can provoke.
 */
#include "files/fileerror.h"
#include "files/programfile.h"

#include "support/testfiles.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QTest>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace velmora {
namespace {

// Emits each QString UTF-16 unit as two bytes in the chosen order; e.g. U+00E0 gives E0 00
// little-endian and 00 E0 big-endian, and a character outside the BMP is already two units.
QByteArray utf16(const QString &text, QSysInfo::Endian endian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += endian == QSysInfo::LittleEndian ? low : high;
        bytes += endian == QSysInfo::LittleEndian ? high : low;
    }
    return bytes;
}

// Copies with the explicit size, so NUL bytes inside the loaded text are kept.
QByteArray bytes(std::string_view s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Lowers the largest file this process may write, so that a write fails half-way the way it
// does on a full disk; root ignores the permissions that would otherwise make a save fail.
class FileSizeLimit
{
public:
    // Saves the current limit, lowers only the soft value, and ignores SIGXFSZ so that writing
    // past the limit fails with an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores both saved values, so later rows and tests write without a limit.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Not copyable: a copy's destructor would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// The message names the file by its native path and gives the reason in Italian.
void verifyMessage(const FileError &error, const QString &opening, const QString &path,
                   const QString &reason)
{
    // e.g. "Impossibile leggere il file \"/t/x.vlm\": file inesistente" on a system using '/'; the
    // space, quotes, colon and native separators must all match.
    QCOMPARE(QString::fromUtf8(error.what()), opening + QStringLiteral(" \"") +
                                                  QDir::toNativeSeparators(path) +
                                                  QStringLiteral("\": ") + reason);
}

} // namespace

class ProgramFileTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsAndSaves_data();
    void loadsAndSaves();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void failedLoadNamesTheFile_data();
    void failedLoadNamesTheFile();
    void systemReasonsHaveItalianWords_data();
    void systemReasonsHaveItalianWords();

private:
    // One folder for the whole test object; loadsAndSaves rewrites the same two file names in it
    // on every row.
    QTemporaryDir dir_;
};

// Each file loads to its lines, each ended by "\n"; saving that text writes exactly those bytes,
// so a file already in that form comes back byte for byte. A text that begins with the bytes of
// a byte-order mark is saved with a UTF-8 mark in front, so that it too loads as it was.
void ProgramFileTest::loadsAndSaves_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");

    // The QString is the source for the UTF-16 rows; parityText is what every form of it must load
    // to.
    const QString parity = QStringLiteral("Parit\u00E0\r\n(A,\u00E0,B,1,>)");
    const QByteArray parityText = "Parit\xC3\xA0\n(A,\xC3\xA0,B,1,>)\n";
    QTest::addRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n");
    // LF CR counts as a single break, the way CR LF does, so it gives one line end, and the "\n"
    // after "b" keeps its own.
    QTest::addRow("LF CR") << QByteArray("a\n\rb\n") << QByteArray("a\n\nb\n");
    QTest::addRow("CR") << QByteArray("a\rb\r") << QByteArray("a\nb\n");
    // Loading ends the last line, so this file does not come back byte for byte.
    QTest::addRow("no break at the end") << QByteArray("a\nb") << QByteArray("a\nb\n");
    QTest::addRow("LF, unchanged") << QByteArray("a\n\nb\n") << QByteArray("a\n\nb\n");
    // An empty file loads to empty text with no "\n" added.
    QTest::addRow("empty") << QByteArray() << QByteArray();
    QTest::addRow("only breaks") << QByteArray("\r\n\n\r") << QByteArray("\n\n\n");
    QTest::addRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFParit\xC3\xA0\r\n(A,\xC3\xA0,B,1,>)")
                                << parityText;
    // A mark with nothing after it also loads to empty text.
    QTest::addRow("UTF-8 mark alone") << QByteArray("\xEF\xBB\xBF") << QByteArray();
    QTest::addRow("UTF-16 LE mark")
        << QByteArray("\xFF\xFE") + utf16(parity, QSysInfo::LittleEndian) << parityText;
    QTest::addRow("UTF-16 BE mark")
        << QByteArray("\xFE\xFF") + utf16(parity, QSysInfo::BigEndian) << parityText;
    QTest::addRow("UTF-16 outside the BMP")
        << QByteArray("\xFF\xFE") + utf16(QStringLiteral("\U0001F600"), QSysInfo::LittleEndian)
        << QByteArray("\xF0\x9F\x98\x80\n");
    // Only the first mark is one; a U+FEFF after it is text (found by the files fuzzer).
    const QByteArray mark("\xEF\xBB\xBF");
    QTest::addRow("UTF-8 second mark") << mark + mark + "a" << mark + "a\n";
    QTest::addRow("UTF-16 LE second mark")
        << QByteArray("\xFF\xFE") + utf16(QStringLiteral("\uFEFFa"), QSysInfo::LittleEndian)
        << mark + "a\n";
    QTest::addRow("UTF-16 BE second mark")
        << QByteArray("\xFE\xFF") + utf16(QStringLiteral("\uFEFFa"), QSysInfo::BigEndian)
        << mark + "a\n";
    // After a UTF-8 mark the bytes FF FE are text, not another mark, and load unchanged.
    QTest::addRow("UTF-16 LE mark bytes after a mark") << mark + "\xFF\xFE" + "a"
                                                       << QByteArray("\xFF\xFE"
                                                                     "a\n");
    QTest::addRow("UTF-16 BE mark bytes after a mark") << mark + "\xFE\xFF" + "a"
                                                       << QByteArray("\xFE\xFF"
                                                                     "a\n");
    // Mark bytes anywhere but the start are left as they are.
    QTest::addRow("mark bytes later in the file")
        << QByteArray("a\xEF\xBB\xBF\xFF\xFE\n") << QByteArray("a\xEF\xBB\xBF\xFF\xFE\n");
    // Bytes that are not valid UTF-8 load unchanged, so a UTF-8 file is not decoded on the way in.
    const QByteArray invalid("(A,\xE0,B,\xFF,>)\n\xC0\xAF\xED\xA0\x80\x80\n\xF4\x90\x80\x80\n");
    QTest::addRow("invalid UTF-8") << invalid << invalid;
    QTest::addRow("NUL and controls")
        << QByteArray("a\0b\t\x01\n", 6) << QByteArray("a\0b\t\x01\n", 6);

    QByteArray big;
    QByteArray bigText;
    // Lines take CR LF, CR and LF endings in turn by i % 3 until the file passes 4 MB, while the
    // expected text ends every line in "\n".
    for (int i = 0; big.size() < 4 * 1024 * 1024; ++i) {
        const QByteArray line =
            "(S" + QByteArray::number(i) + ",\xE0" + QByteArray::number(i % 7) + ",T,1,>)";
        big += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
        bigText += line + "\n";
    }
    QTest::addRow("4 MB") << big << bigText;
    // The limit holds for the text as loaded, whatever the file spends on marks and breaks.
    const QByteArray largest = QByteArray(kMaxProgramFileBytes - 1, 'x') + '\n';
    QTest::addRow("the largest text") << largest << largest;
    QTest::addRow("the largest text with a mark") << mark + largest << largest;
    // The second mark stays as text, replacing the three bytes cut from the front, so the loaded
    // text is still exactly at the limit.
    QTest::addRow("the largest text beginning with mark bytes")
        << mark + mark + largest.mid(3) << mark + largest.mid(3);
    // Each line is 1025 bytes in the file and 1024 once loaded, so the file is larger than the
    // limit while the text, (kMaxProgramFileBytes / 1024) * 1024 bytes, stays within it.
    QTest::addRow("the largest text in CR LF")
        << QByteArray(1023, 'x').append("\r\n").repeated(kMaxProgramFileBytes / 1024)
        << QByteArray(1023, 'x').append('\n').repeated(kMaxProgramFileBytes / 1024);
    // A file holds at most four bytes per byte of text.
    const QByteArray breaks(kMaxProgramFileBytes, '\n');
    // Each CR LF is two UTF-16 units, four bytes, and loads to one "\n", so a file of 2 + 4 *
    // kMaxProgramFileBytes bytes gives a text exactly at the limit.
    QTest::addRow("the largest text in UTF-16 with CR LF")
        << QByteArray("\xFF\xFE") + QByteArray("\r\0\n\0", 4).repeated(breaks.size()) << breaks;
}

void ProgramFileTest::loadsAndSaves()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    const QString loadPath = dir_.filePath(QStringLiteral("load.vlm"));
    const QString savePath = dir_.filePath(QStringLiteral("save.vlm"));
    writeBytes(loadPath, file);

    const std::string loaded = LoadFromFile(loadPath);
    QCOMPARE(bytes(loaded), text);

    // The loaded text is saved as it is; a UTF-8 mark goes in front only when the text starts with
    // any of the three mark byte forms.
    SaveToFile(savePath, loaded);
    const bool markFirst = text.startsWith("\xEF\xBB\xBF") || text.startsWith("\xFF\xFE") ||
                           text.startsWith("\xFE\xFF");
    QCOMPARE(readBytes(savePath), markFirst ? "\xEF\xBB\xBF" + text : text);
    // Loading the saved file drops that added mark again, so the text survives a second round
    // trip.
    QCOMPARE(bytes(LoadFromFile(savePath)), text);
    // programBytes of the loaded text must equal its size in bytes.
    QCOMPARE(programBytes(loaded), std::size_t(text.size()));
}

void ProgramFileTest::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");

    // Only this row lowers the size limit; the 1 MB text passes 4096 bytes, so the write stops
    // part-way.
    QTest::addRow("write fails half-way")
        << QStringLiteral("old.vlm") << true << QStringLiteral("file troppo grande");
    QTest::addRow("folder missing")
        << QStringLiteral("missing/new.vlm") << false << QStringLiteral("cartella inesistente");
    QTest::addRow("target is a folder")
        << QStringLiteral("folder") << false << QStringLiteral("è una cartella");
    // old.vlm is a file, so the save cannot use it as a folder.
    QTest::addRow("a file on the way")
        << QStringLiteral("old.vlm/new.vlm") << false
        << QStringLiteral("una parte del percorso non è una cartella");
}

void ProgramFileTest::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    // A fresh folder per row, so the final listing holds only what this row made.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QByteArray old = "(OLD,0,OLD,0,>)\n";
    writeBytes(dir.filePath(QStringLiteral("old.vlm")), old);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const std::string text(1024 * 1024, 'x');

    try {
        // Declared inside try so the limit is lifted when the block is left, by return or by
        // FileError, before the checks below read and list files.
        std::optional<FileSizeLimit> limit;
        if (fullDisk)
            limit.emplace(4096);
        SaveToFile(path, text);
        // Reached only if SaveToFile returns, which fails the row.
        QFAIL("the save did not fail");
    } catch (const FileError &error) {
        verifyMessage(error, QStringLiteral("Impossibile scrivere il file"), path, reason);
    }
    // The old file keeps its bytes, and the listing, hidden entries included, must show no new or
    // leftover file from the failed save.
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("old.vlm"))), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("folder"), QStringLiteral("old.vlm")}));
}

void ProgramFileTest::failedLoadNamesTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file"); // written first; none when null
    QTest::addColumn<QString>("reason");
    QTest::addRow("no such file") << QStringLiteral("absent.vlm") << QByteArray()
                                  << QStringLiteral("file inesistente");
    // "." is the test folder itself.
    QTest::addRow("a folder") << QStringLiteral(".") << QByteArray()
                              << QStringLiteral("è una cartella");
    QTest::addRow("a file on the way")
        << QStringLiteral("plain.txt/x.vlm") << QByteArray()
        << QStringLiteral("una parte del percorso non è una cartella");
    // 300 characters is longer than the usual 255-byte limit on one name.
    QTest::addRow("name too long")
        << QString(300, u'n') << QByteArray() << QStringLiteral("nome troppo lungo");
    QTest::addRow("a link to itself")
        << QStringLiteral("loop.vlm") << QByteArray()
        << QStringLiteral("troppi collegamenti simbolici nel percorso");
    const QString tooLarge = QStringLiteral("supera il limite di 5 MB");
    QTest::addRow("one byte too large")
        << QStringLiteral("large.vlm") << QByteArray(kMaxProgramFileBytes + 1, '\n') << tooLarge;
    // kMaxProgramFileBytes bytes with no final "\n"; loading adds one, which takes the text one
    // byte over.
    QTest::addRow("one byte too large once its last line is ended")
        << QStringLiteral("large.vlm") << QByteArray(kMaxProgramFileBytes, 'x') << tooLarge;
    // The mark is not counted, but the limit + 1 line breaks after it are.
    QTest::addRow("one byte too large after a mark")
        << QStringLiteral("large.vlm")
        << "\xEF\xBB\xBF" + QByteArray(kMaxProgramFileBytes + 1, '\n') << tooLarge;
    // The largest UTF-16 row of loadsAndSaves with one more CR LF, so one "\n" too many.
    QTest::addRow("one byte too large in UTF-16 with CR LF")
        << QStringLiteral("large.vlm")
        << QByteArray("\xFF\xFE") + QByteArray("\r\0\n\0", 4).repeated(kMaxProgramFileBytes + 1)
        << tooLarge;
    // Far past the limit, and the reason must still be the same.
    QTest::addRow("50 MB") << QStringLiteral("large.vlm") << QByteArray(50'000'000, 'x')
                           << tooLarge;
}

void ProgramFileTest::failedLoadNamesTheFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const QString path = dir_.filePath(name);
    // Written on every row so "plain.txt/x.vlm" finds a file where a folder should be.
    writeBytes(dir_.filePath(QStringLiteral("plain.txt")), "x");
    // A link to itself for the loop row; its result is not checked, so rows after the first, where
    // it already exists, go on.
    QFile::link(dir_.filePath(QStringLiteral("loop.vlm")),
                dir_.filePath(QStringLiteral("loop.vlm")));
    if (!file.isNull())
        writeBytes(path, file);
    try {
        LoadFromFile(path);
        QFAIL("the load did not fail");
    } catch (const FileError &error) {
        verifyMessage(error, QStringLiteral("Impossibile leggere il file"), path, reason);
    }
}

// Reasons that a test cannot bring about (root may read anything, the disk is not full), as
// Qt gives them.
void ProgramFileTest::systemReasonsHaveItalianWords_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("words");
    // ENOENT is checked both ways because its words differ: a missing folder when writing, a
    // missing file when reading.
    QTest::addRow("permission") << qt_error_string(EACCES) << true << "permesso negato";
    QTest::addRow("disk full") << qt_error_string(ENOSPC) << true << "spazio esaurito sul disco";
    QTest::addRow("read-only disk")
        << qt_error_string(EROFS) << true << "il disco è in sola lettura";
    QTest::addRow("too many files") << qt_error_string(EMFILE) << false << "troppi file aperti";
    QTest::addRow("disk error") << qt_error_string(EIO) << false
                                << "errore di lettura o scrittura del disco";
    QTest::addRow("missing, reading") << qt_error_string(ENOENT) << false << "file inesistente";
    QTest::addRow("missing, writing") << qt_error_string(ENOENT) << true << "cartella inesistente";
    // A message that is not an errno string still gets its own words.
    QTest::addRow("an existing file that cannot be written")
        << "Existing file /a/b.vlm is not writable" << true
        << "il file esistente non si può scrivere";
    // A reason with no words of its own comes back unchanged.
    QTest::addRow("a reason without words of its own")
        << "supera il limite di 5 MB" << false << "supera il limite di 5 MB";
}

void ProgramFileTest::systemReasonsHaveItalianWords()
{
    QFETCH(QString, reason);
    QFETCH(bool, writing);
    QFETCH(QString, words);
    // writing chooses the action, and the action decides the words for reasons such as ENOENT.
    QCOMPARE(italianReason(writing ? FileError::Action::Write : FileError::Action::Read, reason),
             words);
}

} // namespace velmora

QTEST_GUILESS_MAIN(velmora::ProgramFileTest)
#include "programfile_test.moc"
