/*
 * Checks how a job turns a source path and the output settings into a path to write, and whether
 * it may write there. The first tests treat paths as plain strings. The later ones need real
 * files, links and folders, because two spellings can name one file. Qt Test runs initTestCase
 * first and the slots in order of declaration, with each _data slot filling the rows for the test
 * it is named after. The tests share one temporary folder and the process-wide settings, so a test
 * that changes either must leave what later ones rely on.
 */
#include "TestEnvironment.h"
#include "batch/JobOutputs.h"
#include "batch/OutputNaming.h"
#include "platform/Settings.h"
#include "util/DataPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

class TestOutputNaming : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // The settings as the preferences store them.
    static OutputSettings settings(int radioFolder, const QString &folder, int radioName, const QString &suffix)
    {
        // Rows hand over raw integers, so the conversion from stored values is tested along with
        // the naming. 1 means the source folder, or the kept name; any other number means the
        // other folder, or the added suffix.
        return OutputSettings{OutputSettings::outputFolderFromStored(radioFolder), folder,
                              OutputSettings::outputNameFromStored(radioName), suffix};
    }

    // Creates the file or empties an existing one in place, so hard links to it stay intact. A
    // failing QVERIFY returns from this helper only: the test is marked as failed, but its caller
    // runs on.
    void touch(const QString &relative) const
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // readsTheDefaultsAfresh begins with nothing stored and expects the source folder and
        // "_new", which have to come from the registered defaults.
        Preference::registerDefaults();
        QVERIFY(QDir().mkpath(path("docs")));
        QVERIFY(QDir().mkpath(path("out")));
        touch("docs/x.pdf");
        touch("docs/x_new.pdf");
        touch("docs/report.pdf");
        // A symbolic link to the whole folder: docs-link/x.pdf and docs/x.pdf are one file under
        // two paths.
        QVERIFY(QFile::link(path("docs"), path("docs-link")));
        // QFile::link makes symbolic links, so the hard link needs the system call, with names in
        // the file system's encoding. Resolving out/report.pdf does not lead to docs/report.pdf;
        // only the identity of the file itself shows that they are the same.
        QCOMPARE(::link(QFile::encodeName(path("docs/report.pdf")).constData(),
                        QFile::encodeName(path("out/report.pdf")).constData()),
                 0);
        QVERIFY(QDir().mkpath(path("links")));
        // The link carries the name of report.pdf but leads to x_new.pdf. An output composed as
        // links/report.pdf would therefore land in a different source.
        QVERIFY(QFile::link(path("docs/x_new.pdf"), path("links/report.pdf")));
    }

    // None of these paths has to exist, since outputPath only composes text. The rows cover where
    // the name is cut and how folder and name are joined.
    void composesPath_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("radioFolder");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("radioName");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");

        // Only the last extension goes: "report.final.pdf" is cut to "report.final", then "_new"
        // and ".pdf" are added.
        QTest::newRow("last extension only") << "/Users/a/Docs/report.final.pdf" << 1 << "" << 0 << "_new"
                                             << "/Users/a/Docs/report.final_new.pdf";
        // The suffix is filled in but must be ignored, because a name choice of 1 keeps the name.
        // "Kept" covers the part before the extension: ".PDF" still becomes ".pdf".
        QTest::newRow("other folder, name kept, lower-case pdf")
            << "/Users/a/Docs/scan.PDF" << 0 << "/Users/a/Out" << 1 << "_new"
            << "/Users/a/Out/scan.pdf";
        QTest::newRow("no extension") << "/Users/a/Docs/notes" << 1 << "" << 0 << "-wm"
                                      << "/Users/a/Docs/notes-wm.pdf";
        // Folder and name are joined with a slash whatever the folder ends in. The doubled slash
        // is harmless to the file system, and the exact text is compared here.
        QTest::newRow("folder with trailing slash") << "/Users/a/Docs/x.pdf" << 0 << "/Users/a/Out/" << 0 << "_new"
                                                    << "/Users/a/Out//x_new.pdf";
        QTest::newRow("any value but 1 is the other folder") << "/d/x.pdf" << 7 << "/o" << 0 << ""
                                                             << "/o/x.pdf";
        QTest::newRow("any value but 1 adds the suffix") << "/d/x.pdf" << 1 << "" << -1 << "_s"
                                                         << "/d/x_s.pdf";
        // The only dot comes first, so the whole of ".pdf" counts as the name and nothing is cut
        // before "_new.pdf" is added.
        QTest::newRow("leading dot is no extension") << "/d/.pdf" << 1 << "" << 0 << "_new"
                                                     << "/d/.pdf_new.pdf";
        // A source without a folder has "." as its folder, hence "./x_new.pdf" and not
        // "x_new.pdf".
        QTest::newRow("relative source") << "x.pdf" << 1 << "" << 0 << "_new"
                                         << "./x_new.pdf";
    }

    void composesPath()
    {
        QFETCH(QString, source);
        QFETCH(int, radioFolder);
        QFETCH(QString, folder);
        QFETCH(int, radioName);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(OutputNaming::outputPath(source, settings(radioFolder, folder, radioName, suffix)), expected);
    }

    // Read at the moment of the call, so a change made meanwhile counts.
    void readsTheDefaultsAfresh()
    {
        Settings &defaults = Settings::shared();
        QCOMPARE(OutputNaming::outputPath("/d/x.pdf"), QString("/d/x_new.pdf"));
        defaults.setValue(Preference::radioOutputFolder, 0);
        defaults.setValue(Preference::radioOutputName, 1);
        // No output folder has been stored yet, so the other folder falls back to the documents
        // folder. The name is kept, so the default suffix plays no part.
        QCOMPARE(OutputNaming::outputPath("/d/x.pdf"), DataPaths::documentsFolder() + "/x.pdf");
        defaults.setValue(Preference::outputFolderPath, QString("/o"));
        defaults.setValue(Preference::radioOutputName, 0);
        defaults.setValue(Preference::outputFileNameSuffix, QString("-wm"));
        QCOMPARE(OutputNaming::outputPath("/d/x.pdf"), QString("/o/x-wm.pdf"));
        // Stored numbers the window never writes mean the other choice, as any value but 1 does.
        defaults.setValue(Preference::radioOutputFolder, 7);
        defaults.setValue(Preference::radioOutputName, 2);
        QCOMPARE(OutputSettings::fromSettings().radioOutputFolder, OutputSettings::OutputFolder::OtherFolder);
        QCOMPARE(OutputSettings::fromSettings().radioOutputName, OutputSettings::OutputName::AddSuffix);
        defaults.setValue(Preference::radioOutputFolder, 1);
        QCOMPARE(OutputSettings::fromSettings().radioOutputFolder, OutputSettings::OutputFolder::SourceFolder);
        // Removing the stored values brings the registered defaults back for whatever runs next in
        // this process. A comparison that fails above returns early and skips this.
        for (const QString &key : {Preference::radioOutputFolder, Preference::radioOutputName,
                                   Preference::outputFolderPath, Preference::outputFileNameSuffix})
            defaults.remove(key);
    }

    void decides_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("radioFolder");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("radioName");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("verdict");

        // The column is declared as int and Qt Test checks the type of each value streamed in, so
        // the verdicts are converted once here.
        const int write = OutputNaming::Decision::Write;
        const int refused = OutputNaming::Decision::Refused;
        const int another = OutputNaming::Decision::NamesAnotherSource;
        const QString out = path("out");
        QTest::newRow("suffix into the source folder") << "docs/report.pdf" << 1 << "" << 0 << "_new" << write;
        // The folder is given but must not count: with a folder choice of 1 the output is
        // docs/report.pdf, the source itself.
        QTest::newRow("source folder and name kept") << "docs/report.pdf" << 1 << out << 1 << "_new" << refused;
        QTest::newRow("empty suffix") << "docs/report.pdf" << 1 << "" << 0 << "" << refused;
        QTest::newRow("other folder is the source folder")
            << "docs/report.pdf" << 0 << path("docs") << 1 << "" << refused;
        QTest::newRow("other folder links to the source folder")
            << "docs/report.pdf" << 0 << path("docs-link") << 1 << "" << refused;
        // The paths out/report.pdf and docs/report.pdf differ even when resolved, yet writing to
        // one would overwrite the other.
        QTest::newRow("other folder holds a hard link of the source")
            << "docs/report.pdf" << 0 << out << 1 << "" << refused;
        QTest::newRow("other folder spelt with ..") << "docs/x.pdf" << 0 << out + "/../docs" << 0 << "" << refused;
        // Neither the file nor its folder exists, so there is no file identity to compare and the
        // paths alone must lead to the refusal.
        QTest::newRow("missing source, same path") << "gone/a.pdf" << 0 << path("gone") << 1 << "" << refused;
        QTest::newRow("output is another listed source") << "docs/x.pdf" << 1 << "" << 0 << "_new" << another;
        // The output links/report.pdf is in no list as spelt, but it leads to docs/x_new.pdf,
        // which is.
        QTest::newRow("output is a link to a listed source")
            << "docs/report.pdf" << 0 << path("links") << 1 << "" << another;
        // The output docs/report_x.pdf exists but is not a listed source, so the verdict is still
        // to write. What happens to a file already there is settled later, by JobOutputs::target.
        QTest::newRow("existing output outside the list")
            << "docs/report.pdf" << 0 << path("docs") << 0 << "_x" << write;
    }

    void decides()
    {
        QFETCH(QString, source);
        QFETCH(int, radioFolder);
        QFETCH(QString, folder);
        QFETCH(int, radioName);
        QFETCH(QString, suffix);
        QFETCH(int, verdict);

        // Makes the existing output that the last row needs. It is left out of the list below on
        // purpose.
        touch("docs/report_x.pdf");
        const QStringList listed{path("docs/x.pdf"), path("docs/x_new.pdf"), path("docs/report.pdf")};
        // The local variable hides the helper of the same name, so the call has to be qualified.
        const OutputSettings settings = TestOutputNaming::settings(radioFolder, folder, radioName, suffix);
        const auto decision = OutputNaming::decide(path(source), settings, ListedSources(listed));
        QCOMPARE(int(decision.verdict), verdict);
        // The output is filled in for every verdict, refusals included.
        QCOMPARE(decision.output, OutputNaming::outputPath(path(source), settings));
        if (verdict == OutputNaming::Decision::Refused)
            QCOMPARE(decision.message, QString("You can't save watermarked file to original folder with original "
                                               "name!, please open 'Preference' panel to reset."));
        // The message must give the path as listed, even in the row where the output reaches that
        // file through a link.
        if (verdict == OutputNaming::Decision::NamesAnotherSource)
            QVERIFY(decision.message.contains(path("docs/x_new.pdf")));
        if (verdict == OutputNaming::Decision::Write)
            QVERIFY(decision.message.isEmpty());
    }

    // A listed file is found by every spelling that names it.
    void findsAListedFileByAnySpelling_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("as listed") << "docs/x.pdf"
                                   << "docs/x.pdf";
        QTest::newRow("through a folder link") << "docs-link/x.pdf"
                                               << "docs/x.pdf";
        QTest::newRow("with ..") << "out/../docs/x.pdf"
                                 << "docs/x.pdf";
        QTest::newRow("a hard link") << "out/report.pdf"
                                     << "docs/report.pdf";
        QTest::newRow("a missing file by its resolved path") << "gone/./a.pdf"
                                                             << "gone/a.pdf";
        // The match is expected whether or not the file system beneath the temporary folder
        // ignores case.
        QTest::newRow("in another case, as a folder that ignores case takes it") << "docs/X.PDF"
                                                                                 << "docs/x.pdf";
        QTest::newRow("a file not listed") << "docs/x_other.pdf"
                                           << "";
    }

    void findsAListedFileByAnySpelling()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        const ListedSources listed({path("docs/x.pdf"), path("docs/report.pdf"), path("gone/a.pdf")});
        // gone/a.pdf counts too, although it does not exist.
        QCOMPARE(listed.count(), 3);
        // The answer is the path as it was listed, not the spelling asked for. The empty case is
        // handled apart because path() of an empty name would give the root folder.
        QCOMPARE(listed.find(FileIdentity::of(path(asked))), found.isEmpty() ? QString() : path(found));
    }

    // A kept copy is named "NAME (2).pdf", then 3, 4, ...: never a file
    // that is there, a listed file, nor the output of a listed file, in any
    // case; the number goes after the whole name, even one that ends in a
    // number, so that two outputs' kept names never meet.
    void keptCopyNames_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("present"); // files there
        QTest::addColumn<QStringList>("listed");  // sources, whose copies keep their names in "kept"
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "report_new.pdf" << QStringList{} << QStringList{} << "report_new (2).pdf";
        QTest::newRow("next to a kept one")
            << "report_new.pdf" << QStringList{"report_new (2).pdf"} << QStringList{} << "report_new (3).pdf";
        // The "@" asks the test for a dangling symbolic link. QFile::exists follows links and
        // reports false for one, so a plain existence check would take the name as free.
        QTest::newRow("a link that points nowhere")
            << "report_new.pdf" << QStringList{"@report_new (2).pdf"} << QStringList{} << "report_new (3).pdf";
        // The listed file sits in "other", but its own output goes to the kept folder under the
        // same name. "report_new (2).pdf" is thus spoken for before anything is written, and 3 is
        // next.
        QTest::newRow("a listed file's output")
            << "report_new.pdf" << QStringList{} << QStringList{"other/report_new (2).pdf"} << "report_new (3).pdf";
        QTest::newRow("a listed file's output in another case")
            << "report_new.pdf" << QStringList{} << QStringList{"other/REPORT_NEW (2).pdf"} << "report_new (3).pdf";
        QTest::newRow("a listed file") << "report_new.pdf" << QStringList{} << QStringList{"kept/report_new (2).pdf"}
                                       << "report_new (3).pdf";
        // Counting on to "scan (3).pdf" could meet the kept copy of an output called "scan.pdf".
        // Adding to the whole name keeps the two series apart.
        QTest::newRow("a name ending in a number")
            << "scan (2).pdf" << QStringList{} << QStringList{} << "scan (2) (2).pdf";
        // "%1" is a placeholder to QString::arg, so a name pasted into a pattern and then filled
        // again would be garbled.
        QTest::newRow("a name with a percent sign") << "100%1.pdf" << QStringList{} << QStringList{} << "100%1 (2).pdf";
    }

    void keptCopyNames()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, present);
        QFETCH(QStringList, listed);
        QFETCH(QString, expected);
        // Each row gets a folder of its own, named after its tag, so files left by one row cannot
        // take numbers in another.
        const QString kept = path(QStringLiteral("kept/") + QTest::currentDataTag());
        QDir(kept).removeRecursively();
        QVERIFY(QDir().mkpath(kept) && QDir().mkpath(path("other")));
        for (const QString &name : present) {
            if (name.startsWith('@'))
                QVERIFY(QFile::link(kept + "/gone", kept + "/" + name.mid(1)));
            else
                QVERIFY(QFile(kept + "/" + name).open(QIODevice::WriteOnly));
        }
        JobOutputs outputs;
        QStringList sources;
        // Rows write "kept/" for the kept folder, and this puts in the folder of the current row:
        // "kept/report_new (2).pdf" in the row "a listed file" becomes "kept/a listed
        // file/report_new (2).pdf".
        for (const QString &name : listed)
            sources.append(path(name).replace(path("kept/"), kept + "/"));
        // The settings are passed with the list because the outputs of the listed files are
        // reserved as well. Here they send each source to the kept folder with its name unchanged.
        outputs.list(sources, settings(0, kept, 1, QString()));
        // The output itself is not created in any row, yet the answer starts at (2): the call
        // looks for a name beside the output and does not offer the output's own.
        QCOMPARE(outputs.freeNameBeside(kept + "/" + output), kept + "/" + expected);
    }

    // What becomes of a file at a decided output: the choice for a file
    // there, and a new file when there is none. A kept copy's name is the
    // job's from then on.
    void meetsAFileAtTheOutput_data()
    {
        using Existing = JobOutputs::Existing;
        using Target = JobOutputs::Target;
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        // The choice matters only when a file is there: KeepBoth with an empty folder still gives
        // the plain name.
        QTest::newRow("nothing there") << int(Existing::KeepBoth) << false << int(Target::NewFile) << "m.pdf";
        QTest::newRow("replace") << int(Existing::Replace) << true << int(Target::Replaces) << "m.pdf";
        QTest::newRow("keep both") << int(Existing::KeepBoth) << true << int(Target::KeptBoth) << "m (2).pdf";
        QTest::newRow("skip") << int(Existing::Skip) << true << int(Target::Skipped) << "m.pdf";
    }

    void meetsAFileAtTheOutput()
    {
        QFETCH(int, existing);
        QFETCH(bool, present);
        QFETCH(int, kind);
        QFETCH(QString, name);
        const QString folder = path(QStringLiteral("met/") + QTest::currentDataTag());
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        if (present)
            QVERIFY(QFile(folder + "/m.pdf").open(QIODevice::WriteOnly));
        const OutputSettings into = settings(0, folder, 1, QString());
        JobOutputs outputs;
        // The source used below is deliberately not in this list, so what is refused at the end
        // comes from the target call and not from the listing.
        outputs.list({path("docs/x.pdf")}, into);
        const QString source = path("docs/m.pdf");
        const OutputNaming::Decision decision = outputs.decide(source, into);
        QCOMPARE(int(decision.verdict), int(OutputNaming::Decision::Write));
        // The decision must come first, since its output is the path that target examines. With
        // KeepBoth and m.pdf present, the path moves on to "m (2).pdf".
        const JobOutputs::Target target = outputs.target(source, decision, JobOutputs::existingFromStored(existing));
        QCOMPARE(int(target.kind), kind);
        QCOMPARE(target.path, folder + "/" + name);
        // The job writes there: a source of that name is not stamped again.
        const OutputNaming::Decision again =
            outputs.decide(folder + "/" + name, settings(0, path("out"), 1, QString()));
        // The output asked for, in the "out" folder, is not in question. The verdict comes from
        // the source being a path this job already holds, and that goes for a skipped file too.
        QCOMPARE(int(again.verdict), int(OutputNaming::Decision::OwnedByAnother));
    }

    // The list is identified once per job: a listed file that appears or
    // is replaced afterwards is still found, by its path.
    void findsAListedFileChangedSinceItWasIdentified()
    {
        QVERIFY(QDir().mkpath(path("later")));
        const QString appears = path("later/appears.pdf");
        const QString replaced = path("later/replaced.pdf");
        QVERIFY(QFile::copy(path("docs/x.pdf"), replaced));
        // Identified while "appears" is missing and "replaced" is still the first copy. The steps
        // below make both outdated, so the order of these lines is the point of the test.
        const ListedSources listed({appears, replaced});
        QVERIFY(QFile::copy(path("docs/x.pdf"), appears));
        // QFile::copy does not overwrite, so the old file has to go first. That also makes the new
        // one a separate file and not the old one with other contents.
        QVERIFY(QFile::remove(replaced));
        QVERIFY(QFile::copy(path("docs/report.pdf"), replaced));
        QCOMPARE(listed.find(FileIdentity::of(appears)), appears);
        QCOMPARE(listed.find(FileIdentity::of(replaced)), replaced);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated moc code is included after it, where
// the full definition is known.
BRINDLE_TEST_MAIN(TestOutputNaming)
#include "tst_outputnaming.moc"
