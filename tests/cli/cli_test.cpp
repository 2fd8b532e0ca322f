#include "support/testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace velmora {
namespace {

struct Run
{
    int status;
    QByteArray out;
    QByteArray err;
};

// The system's reasons stay in English whatever the machine's language, so outputs compare.
Run prova(const QStringList &args, const QString &folder = QStringLiteral(CLI_DATA_DIR))
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELMORA_PROVA), args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        qFatal("velmora-prova did not end normally");
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QStringList split(const char *args)
{
    return QString::fromUtf8(args).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const QStringList kClass =
    split("casi.vlmt giusta.vlm sbagliata.vlm ciclo.vlm strana.vlm manca.vlm");

} // namespace

class CliTest : public QObject
{
    Q_OBJECT

private slots:
    void outputs_data();
    void outputs();
    void helpNamesTheCommandsAndTheirOptions();
    void jsonReadsBack();
    void oversizedProgramIsAFailedRowAndTheOthersRun();
};

// Every row: the arguments, the exit status, then either a file of expected/ that stdout must
// equal or a text that it must hold, and a text that stderr must hold (or stderr is empty).
void CliTest::outputs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("outHolds");
    QTest::addColumn<QString>("errHolds");

    const auto grade = [](const char *options) {
        return QStringList{QStringLiteral("valuta")} + kClass + split(options);
    };
    QTest::addRow("table") << grade("") << 1 << "valuta.txt"
                           << ""
                           << "";
    QTest::addRow("csv") << grade("--csv") << 1 << "valuta.csv"
                         << ""
                         << "";
    QTest::addRow("json") << grade("--json") << 1 << "valuta.json"
                          << ""
                          << "";
    QTest::addRow("json on two threads") << grade("--json -j 2") << 1 << "valuta.json"
                                         << ""
                                         << "";
    QTest::addRow("options first, one thread")
        << split("valuta -j1 --csv --") + kClass << 1 << "valuta.csv"
        << ""
        << "";
    QTest::addRow("all passed") << split("valuta casi.vlmt giusta.vlm giusta.vlm") << 0 << ""
                                << "Programmi che superano tutte le prove: 2 su 2\n"
                                << "";
    QTest::addRow("limit for cases without their own")
        << split("valuta --csv --passi=10 casi.vlmt ciclo.vlm") << 1 << ""
        << "\r\nciclo.vlm,zero,limite di passi,10,5,0\r\n"
        << "";
    QTest::addRow("unreadable program among good ones")
        << split("valuta casi.vlmt manca.vlm giusta.vlm") << 1 << ""
        << "giusta.vlm  3/3"
        << "";

    QTest::addRow("run") << split("esegui giusta.vlm") << 0 << "esegui.txt"
                         << ""
                         << "";
    QTest::addRow("run to the limit, json")
        << (split("esegui ciclo.vlm --passi 1 --json --ingresso") << "1, 0,_,1") << 1
        << "esegui.json"
        << ""
        << "";
    // Columns count characters: the "è" of the last line is one.
    QTest::addRow("check") << split("controlla refusi.vlm giusta.vlm strana.vlm") << 1
                           << "controlla.txt"
                           << ""
                           << "";
    QTest::addRow("check, json") << split("controlla --json refusi.vlm giusta.vlm strana.vlm") << 1
                                 << "controlla.json"
                                 << ""
                                 << "";
    QTest::addRow("warnings and notes are no errors")
        << split("controlla strana.vlm") << 0 << ""
        << "strana.vlm:1:10: avviso: «*» come simbolo scritto"
        << "";
    QTest::addRow("unreadable program among others to check")
        << split("controlla manca.vlm refusi.vlm") << 2 << ""
        << "refusi.vlm:2:1: errore: «(INV, 0, INV, 1 >)» è ignorata"
        << "velmora-prova: Impossibile leggere il file \"manca.vlm\"";
    QTest::addRow("run on an input") << split("esegui --ingresso=1,+,1 giusta.vlm") << 0 << ""
                                     << "Nastro: 1,0\n"
                                     << "";

    const auto usage = [](const char *name, const QStringList &args, const char *reason) {
        QTest::addRow("%s", name) << args << 2 << ""
                                  << "" << reason;
    };
    usage("no command", {}, "manca il comando: esegui, valuta, controlla");
    usage("unknown command", split("prova giusta.vlm"), "comando sconosciuto «prova»");
    usage("nothing to check", split("controlla --json"), "«controlla» vuole almeno un programma");
    usage("no program", split("valuta casi.vlmt"), "almeno un programma");
    usage("json and csv", grade("--json --csv"), "«--json» e «--csv» non vanno insieme");
    usage("no jobs", grade("-j 0"), "«-j» vuole un numero");
    usage("limit not a number", grade("--passi 1e3"), "«--passi» vuole un numero");
    usage("unknown option", grade("--colori"), "opzione sconosciuta «--colori»");
    usage("repeated option", grade("--csv --csv"), "«--csv» compare più di una volta");
    usage("option without its value", split("esegui giusta.vlm --passi"), "vuole un valore");
    usage("flag with a value", split("esegui giusta.vlm --json=sì"), "non vuole un valore");
    usage("malformed test file", split("valuta rotto.vlmt giusta.vlm"),
          "rotto.vlmt:4: la prova non ha né «uscita» né «stato»");
    usage("test file without cases", split("valuta vuoto.vlmt giusta.vlm"),
          "vuoto.vlmt: il file non contiene nessuna prova");
    usage("missing test file", split("valuta manca.vlmt giusta.vlm"),
          "Impossibile leggere il file \"manca.vlmt\"");
    usage("missing program", split("esegui manca.vlm"),
          "Impossibile leggere il file \"manca.vlm\"");
    usage("two programs to run", split("esegui giusta.vlm ciclo.vlm"), "uno solo");
    usage("input with a semicolon", split("esegui giusta.vlm --ingresso 1;0"), "«;»");
}

void CliTest::outputs()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QFETCH(QString, outHolds);
    QFETCH(QString, errHolds);

    const Run run = prova(args);
    QCOMPARE(run.status, status);
    if (!expected.isEmpty())
        QCOMPARE(run.out, readBytes(QStringLiteral(CLI_EXPECTED_DIR "/") + expected));
    QVERIFY2(run.out.contains(outHolds.toUtf8()), run.out.constData());
    if (errHolds.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.contains(errHolds.toUtf8()), run.err.constData());
    if (status == 2 && outHolds.isEmpty()) {
        QCOMPARE(run.out, QByteArray());
        QVERIFY(run.err.startsWith("velmora-prova: ") || run.err.contains(".vlmt:"));
    }
}

void CliTest::helpNamesTheCommandsAndTheirOptions()
{
    for (const QStringList &args :
         {split("--help"), split("-h"), split("valuta casi.vlmt --help")}) {
        const Run run = prova(args);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        for (const char *text :
             {"velmora-prova esegui PROGRAMMA.vlm", "--ingresso NASTRO",
              "velmora-prova valuta PROVE.vlmt PROGRAMMA.vlm...", "--csv", "-j N", "--passi N",
              "--json", "--version", "man velmora-prova",
              "velmora-prova controlla PROGRAMMA.vlm...", "FILE:RIGA:COLONNA: tipo: messaggio"})
            QVERIFY2(run.out.contains(text), text);
    }
    const Run version = prova({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("velmora-prova " VELMORA_VERSION "\n"));
}

// The JSON is well-formed, and the bytes that are not UTF-8 come back as U+DC00 + byte.
void CliTest::jsonReadsBack()
{
    const Run run = prova(QStringList{QStringLiteral("valuta")} + kClass +
                          QStringList{QStringLiteral("--json")});
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray programs = doc.object().value(QStringLiteral("programmi")).toArray();
    QCOMPARE(programs.size(), kClass.size() - 1);
    const QJsonObject strange = programs.at(3).toObject();
    QCOMPARE(strange.value(QStringLiteral("file")).toString(), QStringLiteral("strana.vlm"));
    const QJsonObject third = strange.value(QStringLiteral("esiti")).toArray().at(2).toObject();
    QCOMPARE(third.value(QStringLiteral("stato")).toString(),
             QString(QChar(0xDCE0)) + QStringLiteral("\"\t"));
    QCOMPARE(third.value(QStringLiteral("prova")).toString(), QStringLiteral("zero"));
    QVERIFY(programs.at(4).toObject().value(QStringLiteral("errore")).isString());
}

void CliTest::oversizedProgramIsAFailedRowAndTheOthersRun()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"casi.vlmt", "giusta.vlm"})
        QVERIFY(QFile::copy(QStringLiteral(CLI_DATA_DIR "/") + QLatin1String(name),
                            folder.filePath(QLatin1String(name))));
    writeBytes(folder.filePath(QStringLiteral("grande.vlm")), QByteArray(5 * 1024 * 1024 + 1, ';'));

    const Run run = prova(split("valuta --csv casi.vlmt grande.vlm giusta.vlm"), folder.path());
    QCOMPARE(run.status, 1);
    const QList<QByteArray> rows = run.out.split('\n');
    QCOMPARE(rows.size(), 8); // the heading, three rows per program and the empty end
    for (int i = 1; i <= 3; ++i) {
        QVERIFY2(rows[i].startsWith("grande.vlm,") && rows[i].contains(",errore di lettura,") &&
                     rows[i].contains("supera il limite di 5 MB"),
                 rows[i].constData());
        QVERIFY2(rows[i + 3].startsWith("giusta.vlm,") && rows[i + 3].contains(",superata,"),
                 rows[i + 3].constData());
    }
}

} // namespace velmora

QTEST_GUILESS_MAIN(velmora::CliTest)
#include "cli_test.moc"
