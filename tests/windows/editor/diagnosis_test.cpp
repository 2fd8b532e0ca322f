// The diagnosis of the program text on an editor and a summary button of its own, without the
// main window, which only places them (the main window's tests look at that).
#include "files/editortext.h"
#include "machine/diagnostics.h"
#include "support/child.h"
#include "windows/editor/diagnosisbutton.h"
#include "windows/editor/programdiagnosis.h"
#include "windows/editor/programeditor.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include <memory>

namespace velmora {

namespace {

enum class Mark { Tint, Wave, Dots };

// How the editor shows a finding's kind: a tinted background or an underline of a style.
Mark markOf(const QTextCharFormat &format)
{
    if (format.underlineStyle() == QTextCharFormat::WaveUnderline)
        return Mark::Wave;
    if (format.underlineStyle() == QTextCharFormat::DotLine)
        return Mark::Dots;
    if (format.background().style() != Qt::NoBrush &&
        format.underlineStyle() == QTextCharFormat::NoUnderline)
        return Mark::Tint;
    qFatal("a mark of no known kind");
}

} // namespace

class DiagnosisTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The editor and the summary below it, of the size and font they have on the page
    // "Programma".
    void init()
    {
        form = std::make_unique<QWidget>();
        form->resize(766, 570);
        auto *editor = new ProgramEditor(form.get());
        editor->setObjectName("txtProgramma");
        editor->setGeometry(10, 10, 746, 511);
        QFont font("Courier New", 12);
        font.setStyleHint(QFont::TypeWriter);
        editor->setFont(font);
        editor->setTabChangesFocus(true);
        auto *summary = new DiagnosisButton(form.get());
        summary->setObjectName("lblDiagnosi");
        summary->setGeometry(10, 530, 746, 27);
        diagnosis = std::make_unique<ProgramDiagnosis>(editor, summary);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        editor->setFocus();
    }
    // The diagnosis first: it waits for a diagnosis still running, which reads no widget.
    void cleanup()
    {
        diagnosis.reset();
        form.reset();
    }

    void aTypedTypoIsMarkedWithWhyAndSummed()
    {
        QTest::keyClicks(editor(), "(A,0,A,1,>)");
        QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), "(INV, 0, INV, 1 >)");

        QTRY_COMPARE(summary()->text(), QString("1 istruzione · 1 riga ignorata (2)"));
        const auto marks = editor()->extraSelections();
        QCOMPARE(marks.size(), 1);
        const QTextBlock second = editor()->document()->findBlockByNumber(1);
        QCOMPARE(marks[0].cursor.selectionStart(), second.position());
        QCOMPARE(marks[0].cursor.selectionEnd(), second.position() + 18);
        QCOMPARE(markOf(marks[0].format), Mark::Tint);
        QCOMPARE(marks[0].format.toolTip(),
                 QString("Errore: «(INV, 0, INV, 1 >)» è ignorata: dopo la «(» ci sono solo 3 "
                         "virgole, ne servono 4 per separare i cinque campi."));
        // The summary tells assistive technology, and a mouse, the same.
        QVERIFY(summary()->toolTip().startsWith(summary()->text()));
        QVERIFY(!summary()->accessibleDescription().isEmpty());
    }

    void findingsAreMarkedByKindOnTheirCharacters_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("from"); // characters in the editor's line
        QTest::addColumn<int>("to");
        QTest::addColumn<Mark>("mark");

        QTest::addRow("wildcard written after accented names")
            << QByteArray("(\xc3\xa8,1,\xc3\xa8,*,>)") << 0 << 7 << 8 << Mark::Wave;
        QTest::addRow("move after names outside the BMP")
            << QByteArray("(\xf0\x9f\x98\x80,0,\xf0\x9f\x98\x80,0,x)") << 0 << 11 << 12
            << Mark::Wave;
        QTest::addRow("bytes that are not UTF-8 before the mark")
            << QByteArray("(\xe0\xff,0,\xe0\xff,*,>)") << 0 << 9 << 10 << Mark::Wave;
        QTest::addRow("a state where the machine halts")
            << QByteArray("(A,0,B,1,>)") << 0 << 5 << 6 << Mark::Dots;
        QTest::addRow("a rule an earlier one covers, on the third line")
            << QByteArray("(A,0,A,0,>)\n\n  (A,0,A,1,<)") << 2 << 2 << 13 << Mark::Wave;
        QTest::addRow("a statement ignored after one on the same line")
            << QByteArray("(A,0,A,0,>); (A,1,A)") << 0 << 13 << 20 << Mark::Tint;
    }

    // Loading or picking an example marks the text as typing does.
    void findingsAreMarkedByKindOnTheirCharacters()
    {
        QFETCH(QByteArray, program);
        QFETCH(int, line);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Mark, mark);

        setProgramText(bytesToEditorText(program.toStdString()));
        QTRY_VERIFY(!editor()->extraSelections().isEmpty());
        const auto marks = editor()->extraSelections();
        QCOMPARE(marks.size(), 1);
        const int start = editor()->document()->findBlockByNumber(line).position();
        QCOMPARE(marks[0].cursor.selectionStart(), start + from);
        QCOMPARE(marks[0].cursor.selectionEnd(), start + to);
        QCOMPARE(markOf(marks[0].format), mark);

        Diagnostics expected;
        expected.diagnose(program.toStdString());
        QVERIFY2(marks[0].format.toolTip().endsWith(
                     QString::fromStdString(expected.message(expected.findings().front()))),
                 qPrintable(marks[0].format.toolTip()));
    }

    void theKindsLookDifferentInShapeAndColour()
    {
        setProgramText("x\n(A,0,A,*,>)\n(A,1,B,1,>)");
        QTRY_COMPARE(editor()->extraSelections().size(), 3);
        const auto marks = editor()->extraSelections();
        QCOMPARE(markOf(marks[0].format), Mark::Tint);
        QCOMPARE(markOf(marks[1].format), Mark::Wave);
        QCOMPARE(markOf(marks[2].format), Mark::Dots);
        QVERIFY(marks[1].format.underlineColor() != marks[2].format.underlineColor());
        QVERIFY(marks[0].format.background().color() != marks[1].format.underlineColor());
    }

    // The marks are no edit: typing, marking and undoing give back the text as it was.
    void markingLeavesTheUndoHistoryAndTheCursorAlone()
    {
        const QString before = "(A,0,A,0,>)\n";
        setProgramText(before);
        editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor(), "(A 0 A 0 >)");
        const int undoSteps = editor()->document()->availableUndoSteps();
        const int cursor = editor()->textCursor().position();
        QTRY_VERIFY(!editor()->extraSelections().isEmpty());
        QCOMPARE(editor()->document()->availableUndoSteps(), undoSteps);
        QCOMPARE(editor()->textCursor().position(), cursor);
        QVERIFY(!editor()->textCursor().hasSelection());

        while (editor()->document()->isUndoAvailable())
            QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor()->toPlainText(), before);
        QTRY_VERIFY(editor()->extraSelections().isEmpty());
        QCOMPARE(summary()->text(), QString("1 istruzione"));
    }

    void f8AndTheSummaryGoToTheFindingsInTurn()
    {
        // Findings on line 1 at character 0, line 2 at character 9 (byte 11), line 3 at 0.
        setProgramText("x\n(\u00e8,0,\u00e8,0,?)\n(\u00e8,0,\u00e8,1,<)");
        const auto cursorAt = [this] {
            const QTextCursor c = editor()->textCursor();
            return QPoint(c.positionInBlock(), c.blockNumber());
        };
        // At once, without waiting for the pause after the change.
        QTest::keyClick(editor(), Qt::Key_F8);
        QCOMPARE(cursorAt(), QPoint(9, 1));
        QCOMPARE(QToolTip::text(), editor()->extraSelections().at(1).format.toolTip());
        QTest::keyClick(editor(), Qt::Key_F8);
        QCOMPARE(cursorAt(), QPoint(0, 2));
        QTest::keyClick(editor(), Qt::Key_F8);
        QCOMPARE(cursorAt(), QPoint(0, 0));
        QTest::keyClick(editor(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(cursorAt(), QPoint(0, 2));
        QTest::keyClick(editor(), Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(cursorAt(), QPoint(9, 1));
        // Between two findings, the next is the one after the cursor.
        editor()->moveCursor(QTextCursor::StartOfBlock);
        QTest::keyClick(editor(), Qt::Key_F8);
        QCOMPARE(cursorAt(), QPoint(9, 1));

        QTest::mouseClick(summary(), Qt::LeftButton);
        QCOMPARE(cursorAt(), QPoint(0, 2));
        QVERIFY(editor()->hasFocus());
        // The summary is reached with Tab and pressed with Enter too.
        summary()->setFocus();
        QVERIFY(summary()->hasFocus());
        QTest::keyClick(summary(), Qt::Key_Return);
        QCOMPARE(cursorAt(), QPoint(0, 0));
    }

    void f8WithNothingToReportLeavesTheCursor()
    {
        setProgramText("(A,0,A,1,>)\n(A,1,A,0,<)");
        editor()->moveCursor(QTextCursor::End);
        const int end = editor()->textCursor().position();
        QTest::keyClick(editor(), Qt::Key_F8);
        QCOMPARE(editor()->textCursor().position(), end);
        QCOMPARE(summary()->text(), QString("2 istruzioni"));
    }

    // Shift+Enter breaks the line as Enter does, so lines count alike in the gutter and in the
    // compiler, and the marks stay on their lines.
    void shiftEnterStartsANumberedLine()
    {
        QTest::keyClicks(editor(), "(A,0,A,0,>)");
        QTest::keyClick(editor(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(editor(), "y");
        QCOMPARE(editor()->blockCount(), 2);
        QCOMPARE(editor()->toPlainText(), QString("(A,0,A,0,>)\ny"));
        QTRY_COMPARE(summary()->text(), QString("1 istruzione · 1 riga ignorata (2)"));
    }

    // Only the text in view is marked, however many findings the program has.
    void onlyTheTextInViewIsMarked_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("findings");
        QTest::addRow("many lines") << QString("x\n").repeated(20'000) << 20'000;
        QTest::addRow("one long line") << QString("x; ").repeated(30'000) << 30'000;
    }

    void onlyTheTextInViewIsMarked()
    {
        QFETCH(QString, program);
        QFETCH(int, findings);
        setProgramText(program);
        QTRY_VERIFY(!editor()->extraSelections().isEmpty());
        const qsizetype shown = editor()->extraSelections().size();
        QVERIFY2(shown < findings / 20, qPrintable(QString::number(shown)));

        // Scrolling to the end marks what comes into view there.
        editor()->moveCursor(QTextCursor::End);
        QTRY_VERIFY(editor()->extraSelections().last().cursor.selectionEnd() >=
                    editor()->document()->characterCount() - 3);
        QVERIFY(editor()->extraSelections().first().cursor.selectionStart() > 0);
    }

    void theGutterGrowsWithTheLinesAndTheFont()
    {
        setProgramText(QString("\n").repeated(98));
        const int twoDigits = editor()->gutterWidth();
        QVERIFY(twoDigits > 0);
        QCOMPARE(editor()->viewport()->geometry().left(), editor()->frameWidth() + twoDigits);

        setProgramText(QString("\n").repeated(99));
        const int threeDigits = editor()->gutterWidth();
        QVERIFY(threeDigits > twoDigits);

        QFont large = editor()->font();
        large.setPointSize(30);
        editor()->setFont(large);
        QVERIFY(editor()->gutterWidth() > threeDigits * 3 / 2);
        QCOMPARE(editor()->viewport()->geometry().left(),
                 editor()->frameWidth() + editor()->gutterWidth());
    }

private:
    // Puts text into the editor as loading a file or picking an example does.
    void setProgramText(const QString &text) { editor()->setPlainText(text); }
    ProgramEditor *editor() const { return child<ProgramEditor>(*form, "txtProgramma"); }
    DiagnosisButton *summary() const { return child<DiagnosisButton>(*form, "lblDiagnosi"); }

    std::unique_ptr<QWidget> form;
    std::unique_ptr<ProgramDiagnosis> diagnosis;
};

} // namespace velmora

QTEST_MAIN(velmora::DiagnosisTest)
#include "diagnosis_test.moc"
