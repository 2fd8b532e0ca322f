// What the main window's wiring adds to the areas that are tested alone: the diagnosis of the
// editor stands in the strip of the page "Programma", and the editor takes the font size.
#include "support/windowtesting.h"
#include "windows/editor/diagnosisbutton.h"
#include "windows/editor/programeditor.h"
#include "windows/main/mainform.h"

#include <QComboBox>
#include <QTest>

#include <memory>

namespace velmora {

class WiringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { window = showMainWindow(); }
    void cleanup() { window.reset(); }

    // The editor takes the size picked and keeps its place.
    void theFontSizeReachesTheEditor()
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
    // Where a widget stands in the window.
    QRect inWindow(const QWidget *widget) const
    {
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    }

    std::unique_ptr<TfrmMain> window;
};

} // namespace velmora

QTEST_MAIN(velmora::WiringTest)
#include "wiring_test.moc"
