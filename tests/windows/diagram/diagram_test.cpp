#include "machine/macchina.h"
#include "support/windowtesting.h"
#include "windows/diagram/diagrampicture.h"
#include "windows/diagram/diagramview.h"
#include "windows/diagram/diagramwindow.h"
#include "windows/main/mainform.h"

#include "support/searchpath.h"
#include "support/testfiles.h"
#include <QApplication>
#include <QDomDocument>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace velmora {
namespace {

// Long enough for a fake dot to start on a loaded machine, short for one that hangs.
constexpr std::chrono::seconds kTestDotTimeLimit{2};
constexpr int kLayoutWait = 30000;

// What the drawing shows, read from its SVG: nodes and edges by the names they show.
struct Drawing
{
    QStringList states;  // "PARI", or "FERMA (octagon)" for a node drawn as a polygon
    QStringList edges;   // "PARI->DISPARI 1,1,>", label lines joined by "|"
    QString marked;      // the filled state and its fill: "DISPARI #ffff00"
    QStringList applied; // "PARI->DISPARI 1,1,>": an edge drawn in the applied colour and the
                         // label line in that colour; "PARI->DISPARI" when no line is
    QStringList next;    // the same in the colour of the next instruction
};

QList<QDomElement> children(const QDomElement &parent, const QString &tag)
{
    QList<QDomElement> found;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        found.append(e);
    return found;
}

Drawing readDrawing(const QByteArray &svg)
{
    // While dot lays out a new diagram there is no drawing.
    QDomDocument document;
    Drawing drawing;
    if (!document.setContent(svg))
        return drawing;
    QHash<QString, QString> names;
    QList<QDomElement> edges;
    const QDomNodeList groups = document.elementsByTagName(QStringLiteral("g"));
    for (int i = 0; i < groups.size(); ++i) {
        const QDomElement g = groups.item(i).toElement();
        const QString kind = g.attribute(QStringLiteral("class"));
        if (kind == u"edge") {
            edges.append(g);
        } else if (kind == u"node") {
            const QString name = g.firstChildElement(QStringLiteral("text")).text();
            names.insert(g.firstChildElement(QStringLiteral("title")).text(), name);
            const bool octagon = !g.firstChildElement(QStringLiteral("polygon")).isNull();
            drawing.states.append(octagon ? name + QStringLiteral(" (octagon)") : name);
            for (const QString &tag : {QStringLiteral("ellipse"), QStringLiteral("polygon")}) {
                for (const QDomElement &shape : children(g, tag)) {
                    if (const QString fill = shape.attribute(QStringLiteral("fill"));
                        fill != u"none")
                        drawing.marked = name + u' ' + fill;
                }
            }
        }
    }
    for (const QDomElement &g : edges) {
        const QStringList ends = g.firstChildElement(QStringLiteral("title")).text().split("->");
        const QString between = names.value(ends.value(0), ends.value(0)) + QStringLiteral("->") +
                                names.value(ends.value(1), ends.value(1));
        QStringList lines;
        for (const QDomElement &text : children(g, QStringLiteral("text")))
            lines.append(text.text());
        drawing.edges.append(lines.isEmpty() ? between : between + u' ' + lines.join(u'|'));
        const QString stroke =
            g.firstChildElement(QStringLiteral("path")).attribute(QStringLiteral("stroke"));
        for (const auto &[colour, list] :
             {std::pair{kAppliedColour, &drawing.applied}, std::pair{kNextColour, &drawing.next}}) {
            QStringList coloured;
            for (const QDomElement &text : children(g, QStringLiteral("text"))) {
                if (text.attribute(QStringLiteral("fill")) == colour.name())
                    coloured.append(between + u' ' + text.text());
            }
            if (coloured.isEmpty() && stroke == colour.name())
                coloured.append(between);
            list->append(coloured);
        }
    }
    drawing.states.sort();
    drawing.edges.sort();
    return drawing;
}

// What the view has painted on the screen so far, read from the window's backing store, unlike
// QWidget::grab, which paints the whole view anew.
QImage shownOnScreen(const DiagramView &view)
{
    QWidget *viewport = view.viewport();
    const QPoint corner = viewport->mapTo(viewport->window(), QPoint(0, 0));
    return viewport->screen()
        ->grabWindow(viewport->window()->winId(), corner.x(), corner.y(), viewport->width(),
                     viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The whole document drawn by the SVG renderer in one go, where the view shows it.
QImage drawnWhole(const DiagramView &view, const QByteArray &svg)
{
    QSvgRenderer renderer(svg);
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setTransform(view.viewportTransform());
    renderer.render(&painter, renderer.viewBoxF());
    return image;
}

// At most one pixel in a thousand differs clearly: where a mark overlaps its neighbours, they are
// stacked in another order, and antialiasing and rounding differ a little everywhere.
bool looksTheSame(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            count += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q))}) > 96;
        }
    }
    return count * 1000 < a.width() * a.height();
}

TfrmDiagramma *diagramWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TfrmDiagramma *>(widget))
            return window;
    }
    qFatal("no diagram window");
}

} // namespace

class DiagramTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dot")).isEmpty(),
                 "Graphviz dot is not installed");
    }
    void cleanup() { window.reset(); }

    // The button joins the row of "Esporta DOT" and leaves the page as it was; its text shows
    // whole, and Tab reaches it right after "Esporta DOT".
    void theButtonStandsBesideTheExport()
    {
        window = showMainWindow();
        clickPage(*window, 2);
        const auto *exportButton = child<QPushButton>(*window, "btnEsportaDOT");
        const auto *button = child<QPushButton>(*window, "btnDiagramma");
        QCOMPARE(exportButton->geometry(), QRect(8, 8, 164, 40));
        QCOMPARE(child<QPlainTextEdit>(*window, "txtLogVarie")->geometry().topLeft(),
                 QPoint(8, 88));
        QCOMPARE(button->text(), QStringLiteral("Mostra diagramma"));
        QCOMPARE(button->y(), exportButton->y());
        QCOMPARE(button->height(), exportButton->height());
        QVERIFY(button->x() > exportButton->geometry().right());
        QVERIFY(button->sizeHint().width() <= button->width());
        QVERIFY(!button->toolTip().isEmpty());
        QCOMPARE(exportButton->nextInFocusChain(), button);
    }

    // Example 1 has three states and six pairs of a state and its next state.
    void theParityExampleIsDrawnWithItsStatesAndEdges()
    {
        QVERIFY(openDiagram(exampleText(0)));
        const Drawing drawing = readDrawing(diagramWindow()->shownSvg());
        QCOMPARE(drawing.states, QStringList({"DISPARI", "FERMA (octagon)", "PARI"}));
        QCOMPARE(drawing.edges,
                 QStringList({"DISPARI->DISPARI 0,0,>", "DISPARI->FERMA _,1,-",
                              "DISPARI->PARI 1,1,>", "PARI->DISPARI 1,1,>", "PARI->FERMA _,0,-",
                              "PARI->PARI 0,0,>", "start->PARI"}));
        QCOMPARE(drawing.marked, QStringLiteral("PARI #ffff00"));
        QCOMPARE(drawing.applied, QStringList());
        QCOMPARE(drawing.next, QStringList{"PARI->DISPARI 1,1,>"});
        QVERIFY(!QApplication::activeModalWidget());
    }

    void theMarksFollowTheSteps_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QStringList>("next");
        QTest::addRow("parity, one step")
            << exampleText(0) << 1 << "DISPARI #ffff00" << QStringList{"PARI->DISPARI 1,1,>"}
            << QStringList{"DISPARI->DISPARI 0,0,>"};
        // Reads 1, 0, 0, 1, 1 and then the blank, which leads to FERMA, where nothing applies.
        QTest::addRow("parity, halted") << exampleText(0) << 6 << "FERMA #ff0000"
                                        << QStringList{"DISPARI->FERMA _,1,-"} << QStringList();
        const QString merged = "I=1\n(A,0,A,0,>)\n(A,1,A,1,>)\n(A,_,B,_,-)";
        QTest::addRow("second line of a shared edge")
            << merged << 1 << "A #ffff00" << QStringList{"A->A 1,1,>"} << QStringList{"A->B _,_,-"};
        QTest::addRow("into a halting state")
            << merged << 2 << "B #ff0000" << QStringList{"A->B _,_,-"} << QStringList();
        QTest::addRow("applied and next on one edge")
            << QString("I=0,1\n(A,0,A,0,>)\n(A,1,A,1,>)") << 1 << "A #ffff00"
            << QStringList{"A->A 0,0,>"} << QStringList{"A->A 1,1,>"};
        QTest::addRow("wildcard state")
            << QString("I=1,0\n(A,0,B,0,>)\n(*,1,*,0,>)") << 1 << "A #ffff00"
            << QStringList{"*->* 1,0,>"} << QStringList{"A->B 0,0,>"};
    }
    void theMarksFollowTheSteps()
    {
        QFETCH(QString, program);
        QFETCH(int, steps);
        QFETCH(QString, marked);
        QFETCH(QStringList, applied);
        QFETCH(QStringList, next);
        QVERIFY(openDiagram(program));
        const QByteArray before = diagramWindow()->shownSvg();
        clickPage(*window, 1);
        QCoreApplication::processEvents(); // the paints that showing the drawing asked for
        int paints = 0;
        const PaintWatch watch(child<DiagramView>(*diagramWindow(), "pnlDiagramma")->viewport(),
                               [&paints] { ++paints; });
        for (int i = 0; i < steps; ++i)
            clickButton(*window, "btnStep");
        QTRY_COMPARE(readDrawing(diagramWindow()->shownSvg()).applied, applied);
        const Drawing drawing = readDrawing(diagramWindow()->shownSvg());
        QCOMPARE(drawing.marked, marked);
        QCOMPARE(drawing.next, next);
        // Only colours changed: the same drawing, not a new layout, and shown.
        QCOMPARE(drawing.edges, readDrawing(before).edges);
        QTRY_VERIFY(paints > 0);
    }

    // The screen shows what the recoloured document draws, at any zoom and across the tiles that
    // the view keeps, also after a step has moved the marks.
    void theScreenShowsTheMarkedDrawing_data()
    {
        QTest::addColumn<int>("zoomSteps");
        QTest::addRow("fitted") << 0;
        QTest::addRow("zoomed in, several tiles") << 4;
        QTest::addRow("zoomed out") << -3;
    }
    void theScreenShowsTheMarkedDrawing()
    {
        QFETCH(int, zoomSteps);
        QVERIFY(openDiagram(exampleText(0)));
        TfrmDiagramma *diagram = diagramWindow();
        auto *view = child<DiagramView>(*diagram, "pnlDiagramma");
        for (int i = 0; i < std::abs(zoomSteps); ++i)
            zoomSteps > 0 ? view->zoomIn() : view->zoomOut();
        clickPage(*window, 1);
        for (int step = 0; step < 3; ++step) {
            if (step > 0) {
                const QByteArray before = diagram->shownSvg();
                clickButton(*window, "btnStep");
                QTRY_VERIFY(diagram->shownSvg() != before);
            }
            // The paint follows the recolour in the event loop.
            QTRY_VERIFY2(looksTheSame(shownOnScreen(*view), drawnWhole(*view, diagram->shownSvg())),
                         qPrintable(QStringLiteral("after %1 steps").arg(step)));
        }
    }

    void aRecompileReplacesTheDiagram()
    {
        QVERIFY(openDiagram(exampleText(0)));
        setProgramText(*window, "(X,0,Y,1,>)");
        clickPage(*window, 1);
        QTRY_COMPARE_WITH_TIMEOUT(readDrawing(diagramWindow()->shownSvg()).states,
                                  QStringList({"X", "Y (octagon)"}), kLayoutWait);
        QCOMPARE(readDrawing(diagramWindow()->shownSvg()).edges,
                 QStringList({"X->Y 0,1,>", "start->X"}));
    }

    // The standalone window with a short time limit, on a PATH with a fake dot or none.
    void saysWhatBecameOfDot_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("message");
        QTest::addRow("no dot") << QByteArray() << exampleText(0)
                                << "dot non trovato: installare Graphviz";
        QTest::addRow("dot fails")
            << QByteArray("echo 'Error: <stdin>: syntax error in line 1' >&2; exit 1")
            << exampleText(0) << "Errore di dot: Error: <stdin>: syntax error in line 1";
        QTest::addRow("dot writes no SVG")
            << QByteArray("cat > /dev/null; echo '<svg'") << exampleText(0)
            << "Errore di dot: disegno SVG non leggibile";
        QTest::addRow("dot hangs") << QByteArray("echo $$ > \"$0.pid\"; exec /bin/sleep 60")
                                   << exampleText(0) << "Errore di dot: interrotto dopo 2 s";
        QTest::addRow("no instructions")
            << QByteArray("echo $$ > \"$0.pid\"; exec /bin/sleep 60") << QString("I=1,0")
            << "Il programma non ha istruzioni: il diagramma è vuoto.";
    }
    void saysWhatBecameOfDot()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, program);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString bin = binFolder(dir, script);
        const SearchPath path(bin);
        TfrmDiagramma diagram(kTestDotTimeLimit);
        showProgram(diagram, program);
        diagram.show();
        QVERIFY(QTest::qWaitForWindowExposed(&diagram));
        const QString pidPath = bin + QStringLiteral("/dot.pid");
        if (script.contains("sleep") && message.startsWith("Errore")) {
            // The window shows that dot is at work and answers while it waits.
            QTRY_VERIFY(QFileInfo::exists(pidPath));
            QVERIFY(child<QProgressBar>(diagram, "prgDot")->isVisible());
            const double zoom = child<DiagramView>(diagram, "pnlDiagramma")->zoom();
            QTest::mouseClick(child<QPushButton>(diagram, "btnIngrandisci"), Qt::LeftButton);
            QCOMPARE(child<DiagramView>(diagram, "pnlDiagramma")->zoom(), zoom * 1.25);
        }
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(diagram, "lblMessaggio")->text(), message,
                                  kLayoutWait);
        QVERIFY(!child<QProgressBar>(diagram, "prgDot")->isVisible());
        QVERIFY(diagram.shownSvg().isEmpty());
        QVERIFY(!child<QPushButton>(diagram, "btnSalvaImmagine")->isEnabled());
        if (message.startsWith("Il programma"))
            QVERIFY(!QFileInfo::exists(pidPath)); // no dot for nothing to draw
        else if (QFileInfo::exists(pidPath))
            QTRY_COMPARE(::kill(readBytes(pidPath).trimmed().toInt(), 0), -1);
    }

    // Closing the window stops dot at once; showing it again starts a new layout.
    void closingTheWindowStopsDot()
    {
        QTemporaryDir dir;
        const QString bin = binFolder(dir, "echo $$ >> \"$0.pid\"; exec /bin/sleep 60");
        const SearchPath path(bin);
        TfrmDiagramma diagram(kTestDotTimeLimit);
        showProgram(diagram, exampleText(0));
        diagram.show();
        const QString pidPath = bin + QStringLiteral("/dot.pid");
        QTRY_VERIFY(QFileInfo::exists(pidPath));
        diagram.close();
        const int pid = readBytes(pidPath).trimmed().toInt();
        QTRY_COMPARE(::kill(pid, 0), -1);
        QVERIFY(child<QLabel>(diagram, "lblMessaggio")->text().isEmpty());

        diagram.show();
        QTRY_COMPARE(readBytes(pidPath).trimmed().split('\n').size(), 2);
    }

    void closingTheMainWindowClosesTheDiagram()
    {
        QVERIFY(openDiagram(exampleText(0)));
        QVERIFY(diagramWindow()->isVisible());
        window->close();
        QVERIFY(!diagramWindow()->isVisible());
    }

    // The zoom is the user's until Ctrl+0: steps and a new program keep it.
    void keepsTheZoomUntilFitted()
    {
        QVERIFY(openDiagram(exampleText(0)));
        TfrmDiagramma *diagram = diagramWindow();
        auto *view = child<DiagramView>(*diagram, "pnlDiagramma");
        const double fitted = view->zoom();
        QApplication::setActiveWindow(diagram);
        QVERIFY(QTest::qWaitForWindowActive(diagram));
        // A button's shortcut presses it with a short animation.
        QTest::keyClick(diagram, Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(view->zoom(), fitted * 1.25);
        const QPoint middle = view->viewport()->rect().center();
        QWheelEvent notch(middle, view->viewport()->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &notch);
        QCOMPARE(view->zoom(), fitted * 1.25 * 1.25);

        clickPage(*window, 1);
        clickButton(*window, "btnStep");
        setProgramText(*window, "(X,0,Y,1,>)");
        clickPage(*window, 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            readDrawing(diagram->shownSvg()).states.contains(QStringLiteral("X")), kLayoutWait);
        QCOMPARE(view->zoom(), fitted * 1.25 * 1.25);

        QTest::keyClick(diagram, Qt::Key_0, Qt::ControlModifier);
        QTRY_VERIFY(view->zoom() != fitted * 1.25 * 1.25);
        const QRect drawn = view->mapFromScene(view->sceneRect()).boundingRect();
        QVERIFY2(view->viewport()->rect().adjusted(-1, -1, 1, 1).contains(drawn),
                 "the fitted drawing lies in the view");
    }

    // What is saved is what is shown, the marks included, in the format chosen.
    void savesWhatIsShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addRow("svg") << "quadro.svg"
                             << "quadro.svg";
        QTest::addRow("png") << "quadro.png"
                             << "quadro.png";
        QTest::addRow("no extension") << "quadro"
                                      << "quadro.svg";
    }
    void savesWhatIsShown()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QVERIFY(openDiagram(exampleText(0)));
        TfrmDiagramma *diagram = diagramWindow();
        QTemporaryDir dir;
        {
            const FileDialogAnswer answer(dir.filePath(typed));
            QTest::mouseClick(child<QPushButton>(*diagram, "btnSalvaImmagine"), Qt::LeftButton);
            QVERIFY(answer.opened());
        }
        const QByteArray bytes = readBytes(dir.filePath(saved));
        if (saved.endsWith(".svg")) {
            QCOMPARE(bytes, diagram->shownSvg());
            QCOMPARE(readDrawing(bytes).marked, QStringLiteral("PARI #ffff00"));
        } else {
            QImage picture;
            QVERIFY(picture.loadFromData(bytes, "PNG"));
            int yellow = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    yellow += picture.pixelColor(x, y) == clYellow;
            QVERIFY2(yellow > 100, "the current state is yellow in the picture");
        }
    }

private:
    // Shows program on the page "Varie", opens the diagram window and waits for its drawing.
    bool openDiagram(const QString &program)
    {
        window = showMainWindow();
        setProgramText(*window, program);
        clickPage(*window, 2);
        clickButton(*window, "btnDiagramma");
        TfrmDiagramma *diagram = diagramWindow();
        return QTest::qWaitForWindowExposed(diagram) &&
               QTest::qWaitFor([diagram] { return !diagram->shownSvg().isEmpty(); }, kLayoutWait);
    }

    static void showProgram(TfrmDiagramma &diagram, const QString &program)
    {
        Macchina machine;
        machine.CompilaProgramma(program.toStdString());
        diagram.showProgram(machine.Istruzioni(), machine.Stati());
    }

    std::unique_ptr<TfrmMain> window;
};

} // namespace velmora

QTEST_MAIN(velmora::DiagramTest)
#include "diagram_test.moc"
