/*
 * Runs the command-line program's template commands against a library in the test's own HOME and
 * checks exit codes, printed text and the files left on disk. Qt Test calls the slots in the order
 * they are declared, and they share that one library, so each starts from what the slot before it
 * left: nothing, then two demos, then only "Mine", then the names added for completion. Moving,
 * adding or removing a slot therefore changes what later ones find. The helpers turn a folder, a
 * listing and the log into plain values, so a whole state can be compared in one step.
 */
#include "TestEnvironment.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Every path under folder, with its size and time of change.
QStringList treeOf(const QString &folder)
{
    QStringList tree;
    // Hidden brings in dot files and System brings in broken links and sockets, so a stray entry
    // of those kinds shows in the snapshot too.
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo entry = walk.nextFileInfo();
        // The time in milliseconds reveals a file rewritten with contents of the same size.
        tree.append(QStringLiteral("%1 %2 %3")
                        .arg(entry.filePath())
                        .arg(entry.size())
                        .arg(entry.lastModified().toMSecsSinceEpoch()));
    }
    // QDirIterator promises no order; without the sort two snapshots of an unchanged folder could
    // differ.
    tree.sort();
    return tree;
}

QString templatesFolder()
{
    return TestEnvironment::documents() + "/Brindle/templates";
}

// The names printed by the templates command, one a line. A failed run gives text such as "exit 2"
// instead, so it cannot pass for an empty library and the failing comparison shows the code.
QByteArray listed()
{
    const auto result = TestEnvironment::runCli({"templates"});
    return result.exitCode == 0 ? result.out : "exit " + QByteArray::number(result.exitCode);
}

// Counts log lines that end in exactly this record, or gives -1 when the log cannot be opened. The
// bracket before and the line end after anchor the match: "templates 2" does not count a line
// ending in "templates 20".
int countOf(const QString &record)
{
    QFile log(TestEnvironment::documents() + "/Brindle/Brindle.log");
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    return int(log.readAll().count(("] " + record + "\n").toUtf8()));
}

} // namespace

class TestCliTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first: the test's HOME starts empty. Listing reads only (a
    // shell runs it to complete a name): nothing appears in HOME.
    void listingAFreshHomeChangesNothing()
    {
        const QStringList before = treeOf(TestEnvironment::home());
        QCOMPARE(listed(), QByteArray());
        QCOMPARE(treeOf(TestEnvironment::home()), before);
    }

    // Any other command prepares the library.
    void freshHomeGetsTheDemos()
    {
        const auto shown = TestEnvironment::runCli({"show", "Demo 2"});
        QCOMPARE(shown.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(shown.out).object().value("text").toString(), QString("Brindle"));
        QCOMPARE(listed(), QByteArray("Demo 1\nDemo 2\n"));
        const QStringList files = QDir(templatesFolder()).entryList(QDir::Files);
        // entryList sorts by name, so the expected names stand in that order. Comparing the whole
        // list also catches a file too many.
        QCOMPARE(files,
                 (QStringList{"Demo 1.png", "Demo 1_conf.plist", "Demo 2.png", "Demo 2_conf.plist", "qthumb.plist"}));
        for (const QString name : {"Demo 1", "Demo 2"}) {
            const QImage thumbnail(templatesFolder() + "/" + name + ".png");
            // An image that could not be loaded has size 0 x 0, so this also fails for a missing
            // or unreadable thumbnail.
            QCOMPARE(thumbnail.size(), QSize(190, 140));
            QVERIFY(thumbnail.hasAlphaChannel());
        }
        // Two listings and one show have run by now, yet exactly one record is expected.
        QCOMPARE(countOf("templates 2"), 1);
    }

    // A library not moved yet from the earlier versions' folder is listed
    // from there, and stays where it is.
    void listingReadsTheEarlierFolder()
    {
        const QString documents = TestEnvironment::documents() + "/Brindle";
        const QString earlier = TestEnvironment::home() + "/Brindle";
        QVERIFY(QDir().rename(documents, earlier));
        // Taken after the move, so the comparison below sees only what the listing does.
        const QStringList before = treeOf(TestEnvironment::home());
        QCOMPARE(listed(), QByteArray("Demo 1\nDemo 2\n"));
        QCOMPARE(treeOf(TestEnvironment::home()), before);
        // The following slots look for the library under the documents folder again.
        QVERIFY(QDir().rename(earlier, documents));
    }

    void commandsChangeTheLibrary()
    {
        QCOMPARE(TestEnvironment::runCli({"new", "Mine"}).exitCode, 0);
        QCOMPARE(TestEnvironment::runCli({"rename", "Demo 1", "First"}).exitCode, 0);
        // The renamed template keeps its place and the new one goes last; sorted by name, "Demo 2"
        // would come before "First".
        QCOMPARE(listed(), QByteArray("First\nDemo 2\nMine\n"));
        QVERIFY(QFile::exists(templatesFolder() + "/First_conf.plist"));
        QVERIFY(!QFile::exists(templatesFolder() + "/Demo 1.png"));

        QCOMPARE(TestEnvironment::runCli({"remove", "Demo 2"}).exitCode, 0);
        QCOMPARE(TestEnvironment::runCli({"remove", "First"}).exitCode, 0);
        QCOMPARE(TestEnvironment::runCli({"remove", "Mine"}).exitCode, 0);
        // An empty library stays empty: the templates folder is still there.
        QCOMPARE(listed(), QByteArray());
        // Adding to an emptied library must work, and "Mine" is the one template the refusal rows
        // below count on.
        QCOMPARE(TestEnvironment::runCli({"new", "Mine"}).exitCode, 0);
        // After shrinking to nothing and growing again, the list file must still hold an array at
        // its top. The lambda gives empty data if the file cannot be opened.
        QCOMPARE(PropertyList::fromData([] {
                     QFile list(templatesFolder() + "/qthumb.plist");
                     return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
                 }())
                     .metaType(),
                 QMetaType::fromType<QVariantList>());
        // A listing and a new have both met the emptied library, but only one record of it is
        // expected.
        QCOMPARE(countOf("templates 0"), 1);
    }

    // --help and --version print and exit 0 before anything is set up: no
    // platform is loaded (one that does not exist would abort) and the library
    // is not touched.
    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("start");
        // The line end is part of the expected text, so a longer version that merely begins the
        // same way does not pass.
        QTest::newRow("version") << QStringList{"--version"} << QByteArray("brindle-cli " BRINDLE_VERSION "\n");
        QTest::newRow("help") << QStringList{"--help"} << QByteArray("usage: brindle-cli COMMAND");
        QTest::newRow("-h") << QStringList{"-h"} << QByteArray("usage: brindle-cli COMMAND");
        QTest::newRow("stamp --help") << QStringList{"stamp", "--help"} << QByteArray("usage: brindle-cli stamp (");
        // Help wins wherever it stands among the options; the record "x" is not a file this test
        // makes.
        QTest::newRow("stamp options and -h")
            << QStringList{"stamp", "--record", "x", "-h"} << QByteArray("usage: brindle-cli stamp (");
        QTest::newRow("unstamp --help") << QStringList{"unstamp", "--help"} << QByteArray("usage: brindle-cli unstamp");
        QTest::newRow("preview --help") << QStringList{"preview", "--help"} << QByteArray("usage: brindle-cli preview");
        QTest::newRow("show --help") << QStringList{"show", "--help"} << QByteArray("usage: brindle-cli show");
        QTest::newRow("new --help") << QStringList{"new", "--help"} << QByteArray("usage: brindle-cli new NAME\n");
        QTest::newRow("templates -h") << QStringList{"templates", "-h"} << QByteArray("usage: brindle-cli templates\n");
    }

    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, start);
        // A documents folder of its own, where no library may appear.
        QTemporaryDir documents;
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray documentsFolder = qgetenv("XDG_DOCUMENTS_DIR");
        qputenv("QT_QPA_PLATFORM", "no-such-platform");
        qputenv("XDG_DOCUMENTS_DIR", documents.path().toLocal8Bit());
        const auto result = TestEnvironment::runCli(arguments);
        // Put back before the first check, because a failing QCOMPARE leaves the function at once
        // and later runs would keep the platform that does not exist.
        qputenv("QT_QPA_PLATFORM", platform);
        qputenv("XDG_DOCUMENTS_DIR", documentsFolder);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.startsWith(start), result.out.constData());
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(QDir(documents.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void refusalsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // A fragment to be found anywhere in standard error, not the whole message.
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("add taken") << QStringList{"new", "Mine"}
                                   << QByteArray("The file has exist with this name, please input a different name!");
        QTest::newRow("add empty") << QStringList{"new", ""} << QByteArray("Please input watermark template name!");
        QTest::newRow("add outside the folder") << QStringList{"new", "../evil"} << QByteArray("can't be");
        QTest::newRow("rename to itself") << QStringList{"rename", "Mine", "Mine"} << QByteArray("has exist");
        QTest::newRow("rename unknown") << QStringList{"rename", "Nobody", "X"}
                                        << QByteArray("no template named \"Nobody\"");
        QTest::newRow("remove unknown") << QStringList{"remove", "Nobody"} << QByteArray("no template named");
        QTest::newRow("show unknown") << QStringList{"show", "Nobody"} << QByteArray("no template named");
        QTest::newRow("new without name") << QStringList{"new"} << QByteArray("usage: brindle-cli new NAME");
        QTest::newRow("rename one name") << QStringList{"rename", "Mine"}
                                         << QByteArray("usage: brindle-cli rename OLD NEW");
        QTest::newRow("templates with argument") << QStringList{"templates", "x"} << QByteArray("usage");
    }

    void refusalsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const auto result = TestEnvironment::runCli(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(message), result.err.constData());
        // A refusal leaves the library as it was, which also gives the next row the same start.
        QCOMPARE(listed(), QByteArray("Mine\n"));
        // From the templates folder, "../evil" leads one level up, so its thumbnail would land
        // here.
        QVERIFY(!QFile::exists(TestEnvironment::documents() + "/Brindle/evil.png"));
    }

    // Last: it adds templates.
    // The bash completion offers the names that start with the word, quoted
    // as bash reads them back; what a name holds is never run.
    void bashCompletesTemplateNames_data()
    {
        QTest::addColumn<QStringList>("words"); // after brindle-cli, the last one being completed
        QTest::addColumn<QStringList>("offered");
        // An empty word matches all three names. They are listed in sorted order, because the test
        // sorts what bash prints before comparing.
        QTest::newRow("--template") << QStringList{"stamp", "--template", ""}
                                    << QStringList{"Mine", "My\\ Demo", "Tom\\'s\\ \\$\\(touch\\ x\\)"};
        QTest::newRow("a space to come") << QStringList{"preview", "--template", "My"} << QStringList{"My\\ Demo"};
        QTest::newRow("after a quoted space")
            << QStringList{"stamp", "--template", "My\\ D"} << QStringList{"My\\ Demo"};
        QTest::newRow("remove") << QStringList{"remove", "T"} << QStringList{"Tom\\'s\\ \\$\\(touch\\ x\\)"};
        QTest::newRow("none") << QStringList{"rename", "x"} << QStringList();
    }

    void bashCompletesTemplateNames()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offered);
        // The names stay in the library from row to row, so they are added only when not listed
        // yet; adding a taken name would exit with 2.
        for (const QString name : {"My Demo", "Tom's $(touch x)"})
            if (!listed().contains(name.toUtf8()))
                QCOMPARE(TestEnvironment::runCli({"new", name}).exitCode, 0);
        // Without the bash-completion package: what it gives the function is
        // the words as typed.
        const QString script = QStringLiteral(
            "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD; cur=${COMP_WORDS[COMP_CWORD]};"
            " prev=${COMP_WORDS[COMP_CWORD-1]}; split=false; }\n"
            "source \"$0\" || exit 3\n"
            "COMP_WORDS=(brindle-cli \"$@\"); COMP_CWORD=$#\n"
            "_brindle_cli\n"
            "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        QProcess bash;
        // If the name holding "touch x" were ever run, the file x would appear in this folder,
        // where the last check looks.
        bash.setWorkingDirectory(TestEnvironment::home());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The folder of the program under test goes first, so that a brindle-cli installed
        // elsewhere on the path is not found instead.
        environment.insert("PATH", QFileInfo(BRINDLE_CLI_PATH).absolutePath() + ":" + environment.value("PATH"));
        bash.setProcessEnvironment(environment);
        // With -c, bash takes the argument after the script as $0, here the completion file to
        // source, and the words as "$@". For stamp, --template and an empty word, $# is 3, which
        // is the index of the last word once brindle-cli is put in front at 0. Sourcing that fails
        // exits with 3.
        bash.start("bash", QStringList{"-c", script, BRINDLE_BASH_COMPLETION} + words);
        QVERIFY(bash.waitForFinished(60000));
        QCOMPARE(bash.exitCode(), 0);
        // With nothing to offer, printf still prints one empty line; skipping empty parts turns
        // that into the empty list the "none" row expects.
        QStringList got = QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        got.sort();
        QCOMPARE(got, offered);
        QVERIFY(!QFile::exists(TestEnvironment::home() + "/x"));
    }
};

BRINDLE_TEST_MAIN(TestCliTemplates)
#include "tst_cli_templates.moc"
