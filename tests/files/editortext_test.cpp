/*
 * Checks that bytesToEditorText and editorTextToBytes carry any byte sequence through a real
 * QPlainTextEdit unchanged, and whether the editor text equals a plain UTF-8 decoding, as each row
 * expects. One editor_ is shared by every slot: throughEditor sets its text from the bytes and
 * reads it back, so any rewriting by the widget shows in the result. EditorTextColumns is checked
 * on the same rows, mapping each character position to the byte offset of its bytes and back. The
 * examples in kExamples are then saved through the editor with SaveToFile and read back from disk.
 */
#include "files/editortext.h"
#include "files/programfile.h"
#include "machine/examples.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace velmora {

// Bytes go into a real editor and are read back from it, as the program page does.
class EditorTextTest : public QObject
{
    Q_OBJECT

private slots:
    void bytesSurviveTheEditor_data();
    void bytesSurviveTheEditor();
    // Reuses every row of the round-trip table, so the column mapping is checked on the same
    // bytes, including the invalid ones and the 256 KB of noise.
    void columnsCountTheBytesBefore_data() { bytesSurviveTheEditor_data(); }
    void columnsCountTheBytesBefore();
    void examplesSavedFromTheEditor_data();
    void examplesSavedFromTheEditor();

private:
    // The conversion to text happens before setPlainText and the conversion to bytes after
    // toPlainText, so the widget stands between them as it does on the program page.
    QByteArray throughEditor(const QByteArray &bytes);

    // Shared by all slots; every use replaces its whole text with setPlainText, so nothing carries
    // over from one row to the next.
    QPlainTextEdit editor_;
};

QByteArray EditorTextTest::throughEditor(const QByteArray &bytes)
{
    editor_.setPlainText(bytesToEditorText(bytes.toStdString()));
    return QByteArray::fromStdString(editorTextToBytes(editor_.toPlainText()));
}

void EditorTextTest::bytesSurviveTheEditor_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Whether the editor shows the bytes as their UTF-8 text.
    QTest::addColumn<bool>("plainUtf8");

    QTest::addRow("ASCII program") << QByteArray("(PARI, 0, PARI, 0, >)\n") << true;
    QTest::addRow("accented") << QByteArray("Parit\xC3\xA0\n") << true;
    QTest::addRow("outside the BMP") << QByteArray("\xF0\x9F\x98\x80 \xF0\x90\x82\x80") << true;
    // The explicit length 7 keeps the NUL and the bytes after it, which the C-string constructor
    // would drop.
    QTest::addRow("NUL and controls") << QByteArray("a\0b\t\x01\x7F\n", 7) << true;
    // From here down each row is marked false: the editor text must differ from a plain UTF-8
    // decoding, yet the bytes must still come back whole.
    QTest::addRow("Latin-1 byte") << QByteArray("(A,\xE0,B,1,>)\n") << false;
    QTest::addRow("stray continuation") << QByteArray("x\x80y\xBF") << false;
    QTest::addRow("FF FE") << QByteArray("\xFF\xFE") << false;
    QTest::addRow("overlong") << QByteArray("\xC0\xAF\xE0\x80\xAF") << false;
    QTest::addRow("encoded surrogate") << QByteArray("\xED\xA0\x80\xED\xBF\xBF") << false;
    QTest::addRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::addRow("cut short") << QByteArray("\xE2\x82") << false;
    QTest::addRow("cut short, then a character") << QByteArray("\xF0\x9F\x98\xC3\xA0") << false;
    QTest::addRow("character, then an invalid byte")
        << QByteArray("\xF0\x90\x82\x80\xE0\xF0\x90\x82\x80") << false;
    // Characters that the widget itself would rewrite.
    QTest::addRow("no-break space") << QByteArray("a\xC2\xA0"
                                                  "b")
                                    << false;
    QTest::addRow("line separator") << QByteArray("a\xE2\x80\xA8"
                                                  "b")
                                    << false;
    QTest::addRow("paragraph separator") << QByteArray("a\xE2\x80\xA9"
                                                       "b")
                                         << false;
    QTest::addRow("U+FDD0, U+FDD1") << QByteArray("\xEF\xB7\x90\xEF\xB7\x91") << false;

    // Every byte value once, except CR, which this row and the noise below leave out.
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r')
            everyByte += static_cast<char>(b);
    }
    QTest::addRow("every byte but CR") << everyByte << false;

    // A fixed seed gives the same noise on every run, so a failing row can be repeated.
    QRandomGenerator random(20240611);
    QByteArray noise;
    // Draws go on until 256 * 1024 = 262144 bytes are kept; skipped CR draws add a few more draws
    // but not more bytes.
    while (noise.size() < 256 * 1024) {
        const char b = static_cast<char>(random.bounded(256));
        if (b != '\r')
            noise += b;
    }
    QTest::addRow("256 KB of noise") << noise << false;
}

void EditorTextTest::bytesSurviveTheEditor()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plainUtf8);
    QCOMPARE(throughEditor(bytes), bytes);
    // A false row proves the conversion took another path than UTF-8 decoding for those bytes,
    // while the line above proves it still gave them back.
    QCOMPARE(bytesToEditorText(bytes.toStdString()) == QString::fromUtf8(bytes), plainUtf8);
}

// Each character of the editor's text starts at the offset of its bytes among those the text
// gives back, and an offset anywhere in a character's bytes leads to that character.
void EditorTextTest::columnsCountTheBytesBefore()
{
    QFETCH(QByteArray, bytes);
    const QString text = bytesToEditorText(bytes.toStdString());
    EditorTextColumns columns(text);
    std::size_t offset = 0;
    for (qsizetype position = 0; position < text.size();) {
        QCOMPARE(columns.byteOffset(position), offset);
        QCOMPARE(columns.position(offset), position);
        // A valid surrogate pair is one character of two UTF-16 units; a high surrogate at the end
        // of the text or before a non-low unit counts alone.
        const qsizetype units = text[position].isHighSurrogate() && position + 1 < text.size() &&
                                        text[position + 1].isLowSurrogate()
                                    ? 2
                                    : 1;
        // The character's byte count comes from converting only its units back; in the "outside
        // the BMP" row the first pair gives four bytes, so the space after it starts at offset 4.
        const std::size_t length =
            editorTextToBytes(QStringView(text).sliced(position, units)).size();
        // The last byte of a character still maps to its start, so an offset inside a multi-byte
        // character never lands on the next one.
        QCOMPARE(columns.position(offset + length - 1), position);
        offset += length;
        position += units;
    }
    // The lengths of all characters must add up to the original size, so no byte was dropped or
    // doubled.
    QCOMPARE(offset, static_cast<std::size_t>(bytes.size()));
    QCOMPARE(columns.byteOffset(text.size()), offset);
    // An offset past the end, here five bytes beyond it, gives the text's length.
    QCOMPARE(columns.position(offset + 5), text.size());
    // Going back starts again from the beginning.
    QCOMPARE(columns.position(0), qsizetype(0));
    QCOMPARE(columns.byteOffset(0), std::size_t(0));
}

// An example put into the editor and saved: its "\r" line ends become "\n".
void EditorTextTest::examplesSavedFromTheEditor_data()
{
    QTest::addColumn<int>("example");
    QTest::addColumn<qint64>("size");
    QTest::addRow("Bit di Parità") << 0 << qint64(162);
    QTest::addRow("Incrementa") << 1 << qint64(166);
    QTest::addRow("Somma") << 2 << qint64(238);
    QTest::addRow("Compattatore") << 3 << qint64(717);
}

void EditorTextTest::examplesSavedFromTheEditor()
{
    QFETCH(int, example);
    QFETCH(qint64, size);
    const std::string_view program = kExamples[static_cast<std::size_t>(example)];
    // Every CR becomes LF and nothing else changes; the size column checks the byte count apart
    // from the content.
    const QByteArray expected =
        QByteArray(program.data(), qsizetype(program.size())).replace('\r', '\n');

    // The folder and the saved file are removed when dir goes out of scope at the end of the row.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("example.vlm"));
    editor_.setPlainText(bytesToEditorText(program));
    SaveToFile(path, editorTextToBytes(editor_.toPlainText()));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), size);
    QCOMPARE(file.readAll(), expected);
}

} // namespace velmora

QTEST_MAIN(velmora::EditorTextTest)
#include "editortext_test.moc"
