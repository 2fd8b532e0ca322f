#include "machine/macchina.h"
#include "support/searchpath.h"
#include "support/testfiles.h"
#include "support/windowtesting.h"
#include "windows/diagram/diagrampicture.h"
#include "windows/diagram/diagramview.h"
#include "windows/diagram/diagramwindow.h"
#include "windows/diagram/windowplacement.h"
#include "windows/main/mainform.h"
#include "windows/run/machinesession.h"

#include <QApplication>
#include <QDomDocument>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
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

// The programs of the drawings that dot made and that the tests keep (captured/*.svg): the
// marks' colours, the drawing and the view are tested on them without dot. Each was made with
// `dot -Tsvg` from liveDiagram() of the program.
QString marksProgram(const QString &tape)
{
    return tape + QStringLiteral("\n(A,0,A,0,>)\n(A,1,A,1,>)\n(A,_,B,_,-)\n(*,y,*,y,>)");
}

// The marks' program on a ring full of 0, 1, y, y, ...: it walks round for ever, a cycle of
// period 4 from the start that applies every instruction but the one for the blank.
QString ringWalk()
{
    return marksProgram(QStringLiteral("I=") +
                        QStringList(1250, QStringLiteral("0,1,y,y")).join(u','));
}

QString chain()
{
    QString text = QStringLiteral("I=") + QStringList(60, QStringLiteral("1")).join(u',');
    for (int i = 0; i + 1 < 60; ++i)
        text += QStringLiteral("\n(q%1,1,q%2,1,>)").arg(i).arg(i + 1);
    return text;
}

QString captured(const QString &name)
{
    return QStringLiteral(VELMORA_CAPTURED_DIAGRAMS "/") + name + QStringLiteral(".svg");
}

// What the drawing shows, read from its SVG: nodes and edges by the names they show.
struct Drawing
{
    QStringList states;  // "PARI", or "FERMA (octagon)" for a node drawn as a polygon
    QStringList edges;   // "PARI->DISPARI 1,1,>", label lines joined by "|"
    QString marked;      // the filled state and its fill: "DISPARI #ffff00"
    QStringList applied; // "PARI->DISPARI 1,1,>": an edge drawn in the applied colour and the
                         // label line in that colour; "PARI->DISPARI" when no line is
    QStringList next;    // the same in the colour of the next instruction
    QStringList cycle;   // the same in the colour of the cycle's instructions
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
             {std::pair{kAppliedColour, &drawing.applied}, std::pair{kNextColour, &drawing.next},
              std::pair{kCycleColour, &drawing.cycle}}) {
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

int countColour(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    }
    return count;
}

TfrmDiagramma *diagramWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TfrmDiagramma *>(widget))
            return window;
    }
    qFatal("no diagram window");
}

// A stand-in for dot that prints a drawing that dot made: the one last chosen with use().
class CapturedDot
{
public:
    explicit CapturedDot(const QString &name)
        : bin_(
              binFolder(dir_, "/bin/cat > /dev/null; echo run >> \"$0.runs\"; /bin/cat \"$0.svg\""))
        , path_(bin_)
    {
        use(name);
    }

    void use(const QString &name) const
    {
        QFile::remove(bin_ + QStringLiteral("/dot.svg"));
        QVERIFY(QFile::copy(captured(name), bin_ + QStringLiteral("/dot.svg")));
    }
    int runs() const
    {
        const QString log = bin_ + QStringLiteral("/dot.runs");
        return QFileInfo::exists(log) ? int(readBytes(log).count('\n')) : 0;
    }

private:
    QTemporaryDir dir_;
    QString bin_;
    SearchPath path_;
};

// A machine that the diagram window follows, as it follows the main window's.
class Followed
{
public:
    Followed(TfrmDiagramma &diagram, const QString &program)
    {
        session_.compile(program.toStdString());
        diagram.follow(session_);
    }

    void step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            session_.step();
    }

private:
    MachineSession session_;
};

// The diagram window of program, laid out by a stand-in for dot that prints the captured
// drawing, and the machine of program telling it what it does.
struct CapturedDiagram
{
    CapturedDiagram(const QString &drawing, const QString &program)
        : dot(drawing)
        , machine(window, program)
    {}

    CapturedDot dot;
    TfrmDiagramma window;
    Followed machine;
};

bool showDrawn(TfrmDiagramma &diagram)
{
    diagram.show();
    return QTest::qWaitForWindowExposed(&diagram) &&
           QTest::qWaitFor([&diagram] { return !diagram.shownSvg().isEmpty(); }, kLayoutWait);
}

// The pid the fake dot wrote, or 0; the file exists before the shell has written the line.
int startedDot(const QString &pidPath)
{
    QByteArray line;
    const bool written = QTest::qWaitFor([&] {
        line = QFileInfo::exists(pidPath) ? readBytes(pidPath) : QByteArray();
        return line.endsWith('\n');
    });
    return written ? line.trimmed().toInt() : 0;
}

DiagramView &viewOf(TfrmDiagramma &diagram)
{
    return *child<DiagramView>(diagram, "pnlDiagramma");
}

} // namespace

class DiagramTest : public QObject
{
    Q_OBJECT

private slots:
    void theMarksFollowTheSteps_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QStringList>("next");
        QTest::addColumn<QStringList>("cycle");
        QTest::addRow("parity, at the start")
            << "parity" << exampleText(0) << 0 << "PARI #ffff00" << QStringList()
            << QStringList{"PARI->DISPARI 1,1,>"} << QStringList();
        QTest::addRow("parity, one step") << "parity" << exampleText(0) << 1 << "DISPARI #ffff00"
                                          << QStringList{"PARI->DISPARI 1,1,>"}
                                          << QStringList{"DISPARI->DISPARI 0,0,>"} << QStringList();
        // Reads 1, 0, 0, 1, 1 and then the blank, which leads to FERMA, where nothing applies.
        QTest::addRow("parity, halted")
            << "parity" << exampleText(0) << 6 << "FERMA #ff0000"
            << QStringList{"DISPARI->FERMA _,1,-"} << QStringList() << QStringList();
        QTest::addRow("second line of a shared edge")
            << "marks" << marksProgram("I=1") << 1 << "A #ffff00" << QStringList{"A->A 1,1,>"}
            << QStringList{"A->B _,_,-"} << QStringList();
        QTest::addRow("into a state where nothing applies")
            << "marks" << marksProgram("I=1") << 2 << "B #ff0000" << QStringList{"A->B _,_,-"}
            << QStringList() << QStringList();
        QTest::addRow("applied and next on one edge")
            << "marks" << marksProgram("I=0,1") << 1 << "A #ffff00" << QStringList{"A->A 0,0,>"}
            << QStringList{"A->A 1,1,>"} << QStringList();
        QTest::addRow("wildcard state")
            << "marks" << marksProgram("I=y,0") << 1 << "A #ffff00" << QStringList{"*->* y,y,>"}
            << QStringList{"A->A 0,0,>"} << QStringList();
        // Steps 1 and 2 read 0 and 1; the watch confirms the cycle a few steps later. Then every
        // instruction of the cycle is marked, under the marks of the applied and the next one:
        // at step 20, y was read and 0 comes next.
        QTest::addRow("a cycle not yet found")
            << "marks" << ringWalk() << 2 << "A #ffff00" << QStringList{"A->A 1,1,>"}
            << QStringList{"*->* y,y,>"} << QStringList();
        QTest::addRow("a cycle found")
            << "marks" << ringWalk() << 20 << "A #ffff00" << QStringList{"*->* y,y,>"}
            << QStringList{"A->A 0,0,>"} << QStringList{"A->A 1,1,>"};
    }
    void theMarksFollowTheSteps()
    {
        QFETCH(QString, drawing);
        QFETCH(QString, program);
        QFETCH(int, steps);
        QFETCH(QString, marked);
        QFETCH(QStringList, applied);
        QFETCH(QStringList, next);
        QFETCH(QStringList, cycle);
        CapturedDiagram opened(drawing, program);
        TfrmDiagramma &diagram = opened.window;
        Followed &machine = opened.machine;
        QVERIFY(showDrawn(diagram));
        QCoreApplication::processEvents(); // the paints that showing the drawing asked for
        int paints = 0;
        const PaintWatch watch(viewOf(diagram).viewport(), [&paints] { ++paints; });
        machine.step(steps);
        QTRY_COMPARE(readDrawing(diagram.shownSvg()).applied, applied);
        const Drawing shown = readDrawing(diagram.shownSvg());
        QCOMPARE(shown.marked, marked);
        QCOMPARE(shown.next, next);
        // The cycle's instructions are found in slices after the step.
        QTRY_COMPARE(readDrawing(diagram.shownSvg()).cycle, cycle);
        if (!cycle.isEmpty())
            QVERIFY(child<QLabel>(diagram, "lblLegenda")->text().contains(kCycleColour.name()));
        // Only colours changed: the same drawing, not a new layout, and shown.
        QCOMPARE(shown.edges, readDrawing(readBytes(captured(drawing))).edges);
        QCOMPARE(opened.dot.runs(), 1);
        if (steps > 0)
            QTRY_VERIFY(paints > 0);
    }

    // The screen shows what the recoloured document draws, at any zoom, also after a step has
    // moved the marks.
    void theScreenShowsTheMarkedDrawing_data()
    {
        QTest::addColumn<int>("zoomSteps");
        QTest::addRow("fitted") << 0;
        QTest::addRow("zoomed in, past the view") << 4;
        QTest::addRow("zoomed out") << -3;
    }
    void theScreenShowsTheMarkedDrawing()
    {
        QFETCH(int, zoomSteps);
        CapturedDiagram opened("parity", exampleText(0));
        TfrmDiagramma &diagram = opened.window;
        Followed &machine = opened.machine;
        QVERIFY(showDrawn(diagram));
        DiagramView &view = viewOf(diagram);
        for (int i = 0; i < std::abs(zoomSteps); ++i)
            zoomSteps > 0 ? view.zoomIn() : view.zoomOut();
        for (int step = 0; step < 3; ++step) {
            if (step > 0) {
                const QByteArray before = diagram.shownSvg();
                machine.step();
                QTRY_VERIFY(diagram.shownSvg() != before);
            }
            // The paint follows the recolour in the event loop.
            QTRY_VERIFY2(looksTheSame(shownOnScreen(view), drawnWhole(view, diagram.shownSvg())),
                         qPrintable(QStringLiteral("after %1 steps").arg(step)));
        }
    }

    // "Adatta" shows the whole drawing when its states stay legible, without scroll bars, and
    // otherwise the current state at a legible size.
    void theFitShowsTheCurrentState_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("whole");
        QTest::addRow("example 1") << "parity" << exampleText(0) << 0 << true;
        QTest::addRow("a long chain, at the start") << "chain" << chain() << 0 << false;
        QTest::addRow("a long chain, after 40 steps") << "chain" << chain() << 40 << false;
    }
    void theFitShowsTheCurrentState()
    {
        QFETCH(QString, drawing);
        QFETCH(QString, program);
        QFETCH(int, steps);
        QFETCH(bool, whole);
        CapturedDiagram opened(drawing, program);
        TfrmDiagramma &diagram = opened.window;
        Followed &machine = opened.machine;
        QVERIFY(showDrawn(diagram));
        DiagramView &view = viewOf(diagram);
        view.zoomIn();
        view.zoomIn();
        machine.step(steps);
        QTRY_VERIFY(diagram.shownSvg().contains("#ffff00"));
        QTest::mouseClick(child<QPushButton>(diagram, "btnAdatta"), Qt::LeftButton);
        // The current state, its name 7 pixels high, is a disc of hundreds of pixels.
        QTRY_VERIFY(countColour(shownOnScreen(view), clYellow) > 200);
        const QRect drawn = view.mapFromScene(view.sceneRect()).boundingRect();
        QCOMPARE(view.viewport()->rect().adjusted(-1, -1, 1, 1).contains(drawn), whole);
        if (whole) {
            QVERIFY(!view.horizontalScrollBar()->isVisible());
            QVERIFY(!view.verticalScrollBar()->isVisible());
        }
    }

    // Zoomed in on a long chain, the view follows the current state, unless the user has just
    // dragged it elsewhere.
    void theViewKeepsTheCurrentStateInSight_data()
    {
        QTest::addColumn<bool>("dragged");
        QTest::addRow("left alone") << false;
        QTest::addRow("just dragged") << true;
    }
    void theViewKeepsTheCurrentStateInSight()
    {
        QFETCH(bool, dragged);
        CapturedDiagram opened("chain", chain());
        TfrmDiagramma &diagram = opened.window;
        Followed &machine = opened.machine;
        QVERIFY(showDrawn(diagram));
        DiagramView &view = viewOf(diagram);
        for (int i = 0; i < 6; ++i)
            view.zoomIn();
        if (dragged) {
            QWidget *viewport = view.viewport();
            const QPoint from = viewport->rect().center();
            const QPoint to = from - QPoint(viewport->width() / 2, 0);
            for (const auto &[type, at, buttons] :
                 {std::tuple{QEvent::MouseButtonPress, from, Qt::MouseButtons(Qt::LeftButton)},
                  std::tuple{QEvent::MouseMove, to, Qt::MouseButtons(Qt::LeftButton)},
                  std::tuple{QEvent::MouseButtonRelease, to, Qt::MouseButtons()}}) {
                QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                                  Qt::NoModifier);
                QApplication::sendEvent(viewport, &event);
            }
        }
        const int scrolled = view.horizontalScrollBar()->value();
        QVERIFY(!dragged || scrolled > 0);
        for (int i = 0; i < 30; ++i) {
            const QByteArray before = diagram.shownSvg();
            machine.step();
            QTRY_VERIFY(diagram.shownSvg() != before);
        }
        if (dragged) {
            QCOMPARE(view.horizontalScrollBar()->value(), scrolled);
        } else {
            QTRY_VERIFY(countColour(shownOnScreen(view), clYellow) > 200);
        }
    }

    void aNewProgramIsLaidOutAgain()
    {
        const CapturedDot dot("parity");
        TfrmDiagramma diagram;
        Followed first(diagram, exampleText(0));
        QVERIFY(showDrawn(diagram));
        // Every change of page compiles: the same program keeps its drawing.
        Followed again(diagram, exampleText(0));
        QCOMPARE(readDrawing(diagram.shownSvg()).states,
                 QStringList({"DISPARI", "FERMA (octagon)", "PARI"}));
        dot.use("marks");
        Followed other(diagram, marksProgram("I=1"));
        QTRY_COMPARE_WITH_TIMEOUT(readDrawing(diagram.shownSvg()).states,
                                  QStringList({"*", "A", "B"}), kLayoutWait);
        QCOMPARE(readDrawing(diagram.shownSvg()).marked, QStringLiteral("A #ffff00"));
        QCOMPARE(dot.runs(), 2);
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
        QTest::addRow("dot dies") << QByteArray(
                                         "/bin/cat > /dev/null; echo 'Warning: flat edge' >&2; "
                                         "echo 'Error: out of memory' >&2; kill -9 $$")
                                  << exampleText(0)
                                  << "Errore di dot: terminato in modo anomalo: Warning: flat edge "
                                     "· Error: out of memory";
        QTest::addRow("dot writes no SVG")
            << QByteArray("/bin/cat > /dev/null; echo '<svg'") << exampleText(0)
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
        Followed machine(diagram, program);
        diagram.show();
        QVERIFY(QTest::qWaitForWindowExposed(&diagram));
        const QString pidPath = bin + QStringLiteral("/dot.pid");
        if (script.contains("sleep") && message.startsWith("Errore")) {
            // The window shows that dot is at work and answers while it waits.
            QTRY_VERIFY(QFileInfo::exists(pidPath));
            QVERIFY(child<QProgressBar>(diagram, "prgDot")->isVisible());
            const double zoom = viewOf(diagram).zoom();
            QTest::mouseClick(child<QPushButton>(diagram, "btnIngrandisci"), Qt::LeftButton);
            QCOMPARE(viewOf(diagram).zoom(), zoom * 1.25);
        }
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(diagram, "lblMessaggio")->text(), message,
                                  kLayoutWait);
        QVERIFY(!child<QProgressBar>(diagram, "prgDot")->isVisible());
        QVERIFY(diagram.shownSvg().isEmpty());
        QVERIFY(!child<QPushButton>(diagram, "btnSalvaImmagine")->isEnabled());
        if (message.startsWith("Il programma"))
            QVERIFY(!QFileInfo::exists(pidPath)); // no dot for nothing to draw
        else if (QFileInfo::exists(pidPath)) {
            const int pid = startedDot(pidPath);
            QVERIFY(pid > 0);
            QTRY_COMPARE(::kill(pid, 0), -1);
        }
    }

    // Closing the window stops dot at once; showing it again starts a new layout.
    void closingTheWindowStopsDot()
    {
        QTemporaryDir dir;
        const QString bin = binFolder(dir, "echo $$ >> \"$0.pid\"; exec /bin/sleep 60");
        const SearchPath path(bin);
        TfrmDiagramma diagram(kTestDotTimeLimit);
        Followed machine(diagram, exampleText(0));
        diagram.show();
        const QString pidPath = bin + QStringLiteral("/dot.pid");
        const int pid = startedDot(pidPath);
        QVERIFY(pid > 0);
        diagram.close();
        QTRY_COMPARE(::kill(pid, 0), -1);
        QVERIFY(child<QLabel>(diagram, "lblMessaggio")->text().isEmpty());

        diagram.show();
        QTRY_COMPARE(readBytes(pidPath).trimmed().split('\n').size(), 2);
    }

    // The zoom is the user's until Ctrl+0: steps and a new program keep it.
    void keepsTheZoomUntilFitted()
    {
        CapturedDiagram opened("parity", exampleText(0));
        TfrmDiagramma &diagram = opened.window;
        Followed &machine = opened.machine;
        QVERIFY(showDrawn(diagram));
        DiagramView &view = viewOf(diagram);
        const double fitted = view.zoom();
        QApplication::setActiveWindow(&diagram);
        QVERIFY(QTest::qWaitForWindowActive(&diagram));
        // A button's shortcut presses it with a short animation.
        QTest::keyClick(&diagram, Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(view.zoom(), fitted * 1.25);
        const QPoint middle = view.viewport()->rect().center();
        QWheelEvent notch(middle, view.viewport()->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &notch);
        QCOMPARE(view.zoom(), fitted * 1.25 * 1.25);

        machine.step();
        opened.dot.use("marks");
        Followed other(diagram, marksProgram("I=1"));
        QTRY_VERIFY_WITH_TIMEOUT(readDrawing(diagram.shownSvg()).states.contains("A"), kLayoutWait);
        QCOMPARE(view.zoom(), fitted * 1.25 * 1.25);

        QTest::keyClick(&diagram, Qt::Key_0, Qt::ControlModifier);
        QTRY_VERIFY(view.zoom() != fitted * 1.25 * 1.25);
        const QRect drawn = view.mapFromScene(view.sceneRect()).boundingRect();
        QVERIFY2(view.viewport()->rect().adjusted(-1, -1, 1, 1).contains(drawn),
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
        CapturedDiagram opened("parity", exampleText(0));
        TfrmDiagramma &diagram = opened.window;
        Followed &machine = opened.machine;
        QVERIFY(showDrawn(diagram));
        machine.step();
        QTRY_VERIFY(!readDrawing(diagram.shownSvg()).applied.isEmpty());
        QTemporaryDir dir;
        {
            const FileDialogAnswer answer(dir.filePath(typed));
            QTest::mouseClick(child<QPushButton>(diagram, "btnSalvaImmagine"), Qt::LeftButton);
            QVERIFY(answer.opened());
        }
        const QByteArray bytes = readBytes(dir.filePath(saved));
        if (saved.endsWith(".svg")) {
            QCOMPARE(bytes, diagram.shownSvg());
            const Drawing drawing = readDrawing(bytes);
            QCOMPARE(drawing.marked, QStringLiteral("DISPARI #ffff00"));
            QCOMPARE(drawing.applied, QStringList{"PARI->DISPARI 1,1,>"});
            // Everything else as dot drew it.
            QCOMPARE(drawing.edges, readDrawing(readBytes(captured("parity"))).edges);
        } else {
            QImage picture;
            QVERIFY(picture.loadFromData(bytes, "PNG"));
            QVERIFY2(countColour(picture, clYellow) > 100, "the current state is yellow");
            QVERIFY2(countColour(picture, kAppliedColour) > 10, "the applied edge is blue");
        }
    }

    // Beside the main window where the screen has room, right before left, over it when
    // neither side has room; always on the screen.
    void placesTheWindowBeside_data()
    {
        QTest::addColumn<QRect>("avoid");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        const QRect wide(0, 0, 1920, 1080);
        QTest::addRow("right") << QRect(10, 20, 783, 664) << wide << QRect(793, 20, 760, 580);
        QTest::addRow("right, narrowed to the room")
            << QRect(0, 0, 783, 664) << QRect(0, 0, 1366, 768) << QRect(783, 0, 583, 580);
        QTest::addRow("left") << QRect(1100, 20, 783, 664) << wide << QRect(340, 20, 760, 580);
        QTest::addRow("left, narrowed to the room")
            << QRect(583, 0, 783, 664) << QRect(0, 0, 1366, 768) << QRect(0, 0, 583, 580);
        QTest::addRow("over it") << QRect(100, 50, 783, 664) << QRect(0, 0, 1024, 768)
                                 << QRect(100, 50, 760, 580);
        QTest::addRow("over it, kept on the screen")
            << QRect(300, 0, 783, 664) << QRect(0, 0, 1024, 768) << QRect(264, 0, 760, 580);
        QTest::addRow("raised to stay on the screen")
            << QRect(10, 700, 783, 300) << wide << QRect(793, 500, 760, 580);
        QTest::addRow("a screen lower than the window")
            << QRect(0, 0, 783, 500) << QRect(0, 0, 1920, 540) << QRect(783, 0, 760, 540);
        QTest::addRow("second screen, left of the main window")
            << QRect(3000, 100, 783, 664) << QRect(1920, 0, 1920, 1080)
            << QRect(2240, 100, 760, 580);
    }
    void placesTheWindowBeside()
    {
        QFETCH(QRect, avoid);
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        QCOMPARE(placeBeside(avoid, QSize(760, 580), 400, screen), placed);
    }

    // The window asks the screen it will show on, once: later it opens where the user left it.
    void opensBesideTheMainWindow()
    {
        TfrmDiagramma diagram;
        const QRect screen = diagram.screen()->availableGeometry();
        const QRect mainWindow(screen.topLeft(), QSize(screen.width() / 3, screen.height() / 2));
        diagram.placeBeside(mainWindow);
        diagram.show();
        QVERIFY(QTest::qWaitForWindowExposed(&diagram));
        // Before the window first shows, the size of its frame is not known: the table above
        // tells the sizes.
        QVERIFY(!diagram.frameGeometry().intersects(mainWindow));
        QVERIFY(screen.contains(diagram.frameGeometry().topLeft()));
        const QRect shown = diagram.frameGeometry();
        diagram.placeBeside(QRect(shown.topLeft(), QSize(10, 10)));
        QCOMPARE(diagram.frameGeometry(), shown);
    }

    // With the main window and the real dot: the button opens the diagram, which follows the
    // steps, and closes with the main window.
    void followsTheMainWindowWithTheRealDot()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dot")).isEmpty(),
                 "Graphviz dot is not installed");
        const auto window = showMainWindow();
        setProgramText(*window, exampleText(0));
        clickPage(*window, 2);
        clickButton(*window, "btnDiagramma");
        TfrmDiagramma *diagram = diagramWindow();
        QVERIFY(showDrawn(*diagram));
        Drawing drawing = readDrawing(diagram->shownSvg());
        // Example 1 has three states and six pairs of a state and its next state.
        QCOMPARE(drawing.states, QStringList({"DISPARI", "FERMA (octagon)", "PARI"}));
        QCOMPARE(drawing.edges,
                 QStringList({"DISPARI->DISPARI 0,0,>", "DISPARI->FERMA _,1,-",
                              "DISPARI->PARI 1,1,>", "PARI->DISPARI 1,1,>", "PARI->FERMA _,0,-",
                              "PARI->PARI 0,0,>", "start->PARI"}));
        QCOMPARE(drawing.marked, QStringLiteral("PARI #ffff00"));
        QCOMPARE(drawing.next, QStringList{"PARI->DISPARI 1,1,>"});
        QVERIFY(!QApplication::activeModalWidget());

        clickPage(*window, 1);
        clickButton(*window, "btnStep");
        QTRY_COMPARE(readDrawing(diagram->shownSvg()).applied, QStringList{"PARI->DISPARI 1,1,>"});
        drawing = readDrawing(diagram->shownSvg());
        QCOMPARE(drawing.marked, QStringLiteral("DISPARI #ffff00"));
        QCOMPARE(drawing.next, QStringList{"DISPARI->DISPARI 0,0,>"});

        window->close();
        QVERIFY(!diagram->isVisible());
    }

    // The button joins the row of "Esporta DOT" and leaves the page as it was; its text shows
    // whole, and Tab reaches it right after "Esporta DOT".
    void theButtonStandsBesideTheExport()
    {
        const auto window = showMainWindow();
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
};

} // namespace velmora

QTEST_MAIN(velmora::DiagramTest)
#include "diagram_test.moc"
