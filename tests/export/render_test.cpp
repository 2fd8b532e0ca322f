#include "export/diagramexport.h"
#include "export/dotgraph.h"
#include "export/dotrenderer.h"
#include "export/exportlog.h"
#include "files/fileerror.h"
#include "machine/examples.h"
#include "machine/macchina.h"
#include "support/searchpath.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>
#include <random>
#include <set>
#include <string>

namespace velmora {
namespace {

// Long enough for a fake dot to start and end on a loaded machine, short for one that hangs.
constexpr std::chrono::seconds kTestDotTimeLimit{3};

class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &path)
        : saved_(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~WorkingFolder() { QDir::setCurrent(saved_); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString saved_;
};

struct Compiled
{
    std::vector<TIStruzione> istruzioni;
    std::string start;
};

Compiled compile(const QByteArray &program)
{
    Macchina machine;
    machine.CompilaProgramma(program.toStdString());
    return {machine.Istruzioni(), machine.Stati().at(*machine.currentState())};
}

struct SvgGraph
{
    QStringList nodeTitles;
    QStringList texts; // every text drawn, in the file's order
    int edges = 0;
    QString xmlError; // empty for a well-formed file
};

SvgGraph readSvg(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    SvgGraph graph;
    QXmlStreamReader svg(&file);
    QString group;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (svg.name() == u"g") {
            group = svg.attributes().value(QStringLiteral("class")).toString();
            graph.edges += group == u"edge";
        } else if (svg.name() == u"title" && group == u"node") {
            graph.nodeTitles += svg.readElementText();
        } else if (svg.name() == u"text") {
            graph.texts += svg.readElementText();
        }
    }
    graph.xmlError = svg.errorString();
    return graph;
}

// Instructions whose fields are random bytes, the line breaks, ";", "," and the space left out
// since compiling would cut or remove them; the seed keeps the program the same in every run.
QByteArray randomProgram()
{
    std::mt19937 random(20240613);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(1, 12);
    const auto field = [&] {
        QByteArray text;
        for (int n = length(random); text.size() < n;) {
            const char c = static_cast<char>(byte(random));
            if (!QByteArray("\r\n;, ").contains(c))
                text += c;
        }
        return text;
    };
    QByteArray program;
    for (int i = 0; i < 40; ++i)
        program += "(" + field() + "," + field() + "," + field() + "," + field() + ",>)\n";
    return program;
}

QString dotFolder()
{
    return QFileInfo(QStandardPaths::findExecutable(QStringLiteral("dot"))).absolutePath();
}

} // namespace

class RenderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rendersWithTheRealDot_data();
    void rendersWithTheRealDot();
    void reportsWhatDotDid_data();
    void reportsWhatDotDid();
    void passesEachArgumentAsOne();
    void neverRunsDotFromTheWorkingFolder_data();
    void neverRunsDotFromTheWorkingFolder();
    void logsEachStage_data();
    void logsEachStage();
    void unwritableFileStopsTheExport();
    void drawsBytesThatAreNotUtf8AsCharacters();

private:
    QString realDotFolder_;
};

void RenderTest::initTestCase()
{
    realDotFolder_ = dotFolder();
    QVERIFY2(QFileInfo(realDotFolder_ + QStringLiteral("/dot")).isExecutable(),
             "Graphviz dot is not installed");
}

void RenderTest::rendersWithTheRealDot_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addRow("Bit di Parità")
        << QByteArray(kExamples[0].data(), qsizetype(kExamples[0].size()));
    QTest::addRow("Compattatore") << QByteArray(kExamples[3].data(),
                                                qsizetype(kExamples[3].size()));
    // Names that would break the file, or add attributes to it, if they stood unquoted.
    QTest::addRow("hostile names") << QByteArray("(a\"b,x,node,y,>)\n"
                                                 "(node,\",end\\,\\,<)\n"
                                                 "(end\\,*,*,],-)\n"
                                                 "(x\"][shapefile=\"/etc/passwd\"],1,Grafo,2,>)\n"
                                                 "(-5,1,5.,\\N,>)\n"
                                                 "(5a,1,-,2,>)\n"
                                                 "(Parit\xC3\xA0,1,,2,>)\n"
                                                 "(tab,1,a\tb,2,>)\n"
                                                 "(a),x,b(,y,>)\n"
                                                 "(strict,1,{,2,>)\n");
    // dot rejects a NUL and a run of over 16 KiB without a backslash; its SVG keeps invalid
    // UTF-8 and control characters, which are no XML.
    static constexpr char bytes[] = "(a\0b,\x01,\xE0,\xEF\xBF\xBE,>)\n(\\x00,\x1F,a\0b,\x7F,<)\n"
                                    "(\xC3(,&amp;,\xFF\xFE,\xED\xA0\x80,-)\n";
    QTest::addRow("bytes dot or XML cannot take") << QByteArray(bytes, sizeof bytes - 1);
    const QByteArray longName(40000, 'a');
    QTest::addRow("names over 16 KiB") << "(" + longName + ",x," + longName + "b,y,>)\n(" +
                                              longName + "b,x,\"" + longName + ",y,>)\n";
    QTest::addRow("random bytes") << randomProgram();
    const QDir corpus(QStringLiteral(VELMORA_FUZZ_CORPUS "/dotgraph"));
    for (const QString &file : corpus.entryList(QDir::Files))
        QTest::addRow("%s", qPrintable(file)) << readBytes(corpus.filePath(file));
}

void RenderTest::rendersWithTheRealDot()
{
    QFETCH(QByteArray, program);
    const Compiled compiled = compile(program);
    QTemporaryDir dir;
    const QString dotPath = dir.filePath(QStringLiteral("diagramma.grf"));
    const QString pngPath = dir.filePath(QStringLiteral("diagramma.png"));
    const QString svgPath = dir.filePath(QStringLiteral("diagramma.svg"));

    QStringList log;
    writeStateDiagram(dotPath, compiled.istruzioni, compiled.start,
                      [&](const QString &line) { log += line; });

    QCOMPARE(log, (QStringList{QStringLiteral("Creazione file: ") + dotPath,
                               QStringLiteral("Produzione immagine: ") + pngPath,
                               QStringLiteral("Produzione grafico: ") + svgPath}));
    QCOMPARE(readBytes(dotPath),
             QByteArray::fromStdString(stateDiagramDot(compiled.istruzioni, compiled.start)));
    QVERIFY(readBytes(pngPath).startsWith("\x89PNG\r\n\x1A\n"));

    // One node per distinct name and one edge per instruction: no name merged, split or read
    // as something else. dot keeps a name's escaped backslashes, and the writer escapes what
    // is no XML text, so such names are left out of the titles' check.
    std::set<std::string> names{compiled.start};
    for (const TIStruzione &i : compiled.istruzioni) {
        names.insert(i.StatoCorrente);
        names.insert(i.StatoFuturo);
    }
    const SvgGraph svg = readSvg(svgPath);
    QVERIFY(readBytes(svgPath).contains("<svg"));
    QVERIFY2(svg.xmlError.isEmpty(), qPrintable(svg.xmlError));
    QCOMPARE(svg.edges, int(compiled.istruzioni.size()));
    QCOMPARE(svg.nodeTitles.size(), qsizetype(names.size()));
    for (const std::string &name : names) {
        const QString text = QString::fromStdString(name);
        const bool plainText =
            text.toStdString() == name && std::ranges::none_of(text, [](QChar c) {
                return c < QChar(0x20) || c == u'\\' || c == QChar(0xFFFE);
            });
        if (plainText)
            QVERIFY2(svg.nodeTitles.contains(text), qPrintable(text));
    }
}

void RenderTest::reportsWhatDotDid_data()
{
    QTest::addColumn<QByteArray>("script");  // empty: no dot on PATH
    QTest::addColumn<QString>("logLine");    // <png> stands for the picture's path
    QTest::addColumn<QByteArray>("picture"); // what is at the picture's path afterwards

    const QString notFound = QStringLiteral("dot non trovato: installare Graphviz");
    QTest::addRow("no dot on PATH") << QByteArray() << notFound << QByteArray("old");
    QTest::addRow("cannot be started")
        << QByteArray("#!/nonexistent/interpreter\n") << notFound << QByteArray("old");
    // The last three lines that are not blank.
    QTest::addRow("error message")
        << QByteArray("echo first >&2; echo 'Error: syntax error in line 3' >&2; echo >&2; "
                      "echo 'in label' >&2; echo more >&2; exit 1")
        << QStringLiteral("Errore di dot: Error: syntax error in line 3 · in label · more")
        << QByteArray("old");
    QTest::addRow("silent failure")
        << QByteArray("exit 3") << QStringLiteral("Errore di dot: 3") << QByteArray("old");
    QTest::addRow("killed") << QByteArray("kill -9 $$")
                            << QStringLiteral("Errore di dot: terminato in modo anomalo")
                            << QByteArray("old");
    QTest::addRow("killed after a message")
        << QByteArray("echo 'Warning: too many nodes' >&2; kill -9 $$")
        << QStringLiteral("Errore di dot: terminato in modo anomalo: Warning: too many nodes")
        << QByteArray("old");
    QTest::addRow("status 0, nothing written")
        << QByteArray("exit 0") << QStringLiteral("Errore di dot: nessun file prodotto")
        << QByteArray("old");
    QTest::addRow("picture written, status 1")
        << QByteArray("printf new > \"$4\"; exit 1") << QStringLiteral("Errore di dot: 1")
        << QByteArray("old");
    QTest::addRow("picture written")
        << QByteArray("printf new > \"$4\"") << QStringLiteral("Produzione immagine: <png>")
        << QByteArray("new");
    QTest::addRow("past the time limit, part of a picture written")
        << QByteArray("echo $$ > \"${4%/*}/dot.pid\"; printf part > \"$4\"; exec /bin/sleep 60")
        << QStringLiteral("Errore di dot: interrotto dopo 3 s") << QByteArray("old");
}

// Every run starts with a picture of an earlier export at the path. Only a picture that dot
// wrote and ended well with takes its place; whatever dot left otherwise goes.
void RenderTest::reportsWhatDotDid()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, logLine);
    QFETCH(QByteArray, picture);
    QTemporaryDir dir;
    const QString bin = binFolder(dir, script);
    const QString dotPath = dir.filePath(QStringLiteral("diagramma.grf"));
    const QString pngPath = dir.filePath(QStringLiteral("diagramma.png"));
    const QString pidPath = dir.filePath(QStringLiteral("dot.pid"));
    writeBytes(dotPath, "digraph g { a -> b; }\n");
    writeBytes(pngPath, "old");

    const SearchPath path(bin);
    const RenderOutcome outcome = renderDot(dotPath, PictureFormat::Png, kTestDotTimeLimit);

    QCOMPARE(outcome.picturePath, pngPath);
    QCOMPARE(exportlog::rendered(outcome), logLine.replace(QStringLiteral("<png>"), pngPath));
    QCOMPARE(readBytes(pngPath), picture);
    QStringList files{QStringLiteral("diagramma.grf"), QStringLiteral("diagramma.png")};
    // A dot that had to be stopped is gone, not left running.
    if (QFileInfo::exists(pidPath)) {
        const auto pid = static_cast<pid_t>(readBytes(pidPath).trimmed().toLong());
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, 0), -1);
        files.append(QStringLiteral("dot.pid"));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
}

void RenderTest::passesEachArgumentAsOne()
{
    QTemporaryDir dir;
    const QString bin = binFolder(dir, "printf '%s|' \"$#\" \"$@\" > \"$4\"");
    const QString folder = dir.filePath(QStringLiteral("a b;$HOME'\"*"));
    QVERIFY(QDir().mkdir(folder));
    const QString dotPath = folder + QStringLiteral("/-x y.grf");
    writeBytes(dotPath, "digraph g {}\n");

    const SearchPath path(bin);
    const RenderOutcome outcome = renderDot(dotPath, PictureFormat::Svg);

    QCOMPARE(outcome.result, RenderOutcome::Result::Produced);
    QCOMPARE(outcome.picturePath, folder + QStringLiteral("/-x y.svg"));
    // dot writes a file of its own beside the picture, which then takes the picture's place.
    const QStringList arguments = QString::fromUtf8(readBytes(outcome.picturePath)).split('|');
    QCOMPARE(arguments.mid(0, 4), (QStringList{"4", "-Tsvg", dotPath, "-o"}));
    QCOMPARE(QFileInfo(arguments[4]).absolutePath(), folder);
    QVERIFY(!QFileInfo::exists(arguments[4]));
}

void RenderTest::neverRunsDotFromTheWorkingFolder_data()
{
    QTest::addColumn<QString>("path"); // %1 stands for the folder of the real dot
    QTest::addColumn<bool>("produced");
    QTest::addRow("empty PATH") << QString() << false;
    QTest::addRow("dot entry") << QStringLiteral(".") << false;
    QTest::addRow("empty entries") << QStringLiteral("::") << false;
    QTest::addRow("relative entry") << QStringLiteral("bin") << false;
    QTest::addRow("real dot after them") << QStringLiteral(".:bin::%1") << true;
}

void RenderTest::neverRunsDotFromTheWorkingFolder()
{
    QFETCH(QString, path);
    QFETCH(bool, produced);
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    // Only shell built-ins: the PATH under test finds no other program.
    const QByteArray script = ": > '" + QFile::encodeName(marker) + "'";
    writeScript(dir.filePath(QStringLiteral("dot")), script);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    writeScript(dir.filePath(QStringLiteral("bin/dot")), script);
    const QString dotPath = dir.filePath(QStringLiteral("diagramma.grf"));
    writeBytes(dotPath, "digraph g { a -> b; }\n");

    const WorkingFolder working(dir.path());
    const SearchPath searchPath(path.contains(QStringLiteral("%1")) ? path.arg(realDotFolder_)
                                                                    : path);
    const RenderOutcome outcome = renderDot(dotPath, PictureFormat::Png);

    QCOMPARE(outcome.result,
             produced ? RenderOutcome::Result::Produced : RenderOutcome::Result::DotNotFound);
    QVERIFY(!QFile::exists(marker));
}

void RenderTest::logsEachStage_data()
{
    QTest::addColumn<QByteArray>("script"); // empty: no dot on PATH
    QTest::addColumn<QStringList>("renderLines");
    QTest::addRow("no dot") << QByteArray()
                            << QStringList{QStringLiteral("dot non trovato: installare Graphviz")};
    QTest::addRow("failing dot") << QByteArray("echo \"Error: $1 failed\" >&2; exit 1")
                                 << QStringList{
                                        QStringLiteral("Errore di dot: Error: -Tpng failed"),
                                        QStringLiteral("Errore di dot: Error: -Tsvg failed")};
    // The SVG would keep the window waiting as long again.
    QTest::addRow("dot past the time limit")
        << QByteArray("exec /bin/sleep 60")
        << QStringList{QStringLiteral("Errore di dot: interrotto dopo 3 s")};
}

// The file is written whatever becomes of the pictures.
void RenderTest::logsEachStage()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, renderLines);
    QTemporaryDir dir;
    const QString bin = binFolder(dir, script);
    const QString dotPath = dir.filePath(QStringLiteral("diagramma.grf"));
    const Compiled compiled = compile("(A,0,B,1,>)");

    const SearchPath path(bin);
    QStringList log;
    writeStateDiagram(
        dotPath, compiled.istruzioni, compiled.start, [&](const QString &line) { log += line; },
        kTestDotTimeLimit);

    QCOMPARE(log, QStringList{QStringLiteral("Creazione file: ") + dotPath} + renderLines);
    QCOMPARE(readBytes(dotPath),
             QByteArray::fromStdString(stateDiagramDot(compiled.istruzioni, compiled.start)));
}

// The "Creazione file" line comes before the write, and the error leaves the export.
void RenderTest::unwritableFileStopsTheExport()
{
    QTemporaryDir dir;
    const QString dotPath = dir.filePath(QStringLiteral("missing/diagramma.grf"));
    const Compiled compiled = compile("(A,0,B,1,>)");
    QStringList log;
    QVERIFY_THROWS_EXCEPTION(FileError,
                             writeStateDiagram(dotPath, compiled.istruzioni, compiled.start,
                                               [&](const QString &line) { log += line; }));
    QCOMPARE(log, QStringList{QStringLiteral("Creazione file: ") + dotPath});
}

// A file in Windows-1252 or Latin-1 shows its names and symbols with their letters.
void RenderTest::drawsBytesThatAreNotUtf8AsCharacters()
{
    const Compiled compiled = compile("(Citt\xE0,\xE8,B,\x80,>)\n(B,\xFC,Citt\xE0,\x81,<)");
    QTemporaryDir dir;
    const QString dotPath = dir.filePath(QStringLiteral("diagramma.grf"));
    writeStateDiagram(dotPath, compiled.istruzioni, compiled.start, [](const QString &) {});
    QCOMPARE(readSvg(dir.filePath(QStringLiteral("diagramma.svg"))).texts,
             (QStringList{QStringLiteral("Citt\u00E0"), QStringLiteral("B"),
                          QStringLiteral("\u00E8,\u20AC,>"), QStringLiteral("\u00FC,x81,<")}));
}

} // namespace velmora

QTEST_GUILESS_MAIN(velmora::RenderTest)
#include "render_test.moc"
