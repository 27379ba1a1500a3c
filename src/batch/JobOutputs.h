#pragma once

#include "batch/FileIdentity.h"
#include "batch/ListedSources.h"
#include "batch/OutputNaming.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The outputs of one job, decided file by file in list order: the first
// listed file to name an output owns it, and what is done with a file of
// that name that the job did not write. Names that differ only in case are
// one output on every folder: whether a folder ignores case (FAT, exFAT,
// most SMB shares, a folder with its own setting) cannot be told reliably.
class JobOutputs
{
public:
    // What becomes of a file at an output path; the numbers are those the
    // "existing output file" preference stores.
    enum class Existing { Replace = 0, KeepBoth = 1, Skip = 2 };
    static Existing existingFromStored(int stored);
    static Existing existingFromSettings();

    // Where a decided copy goes, given what is on disk.
    struct Target
    {
        enum Kind {
            NewFile,  // nothing is at the output
            Replaces, // a file of that name is written over
            KeptBoth, // written beside the file of that name, under path
            Skipped,  // the file of that name is left alone, nothing written
        };
        Kind kind = NewFile;
        QString path;
    };

    // Files added to the job's list, in list order: identified once, and
    // their outputs under settings set aside, so that a kept copy never
    // takes the name of another listed file's copy.
    void list(const QStringList &paths, const OutputSettings &settings);
    // How many files were listed: a job lists the rows from there on.
    int count() const { return m_listed.count(); }

    // The output of the next file in list order, from the list alone, so
    // that every run over one list (each part of a split one) decides alike:
    // a file whose output an earlier file owns fails, and so does one that
    // is itself the output of an earlier file. A written file owns its output.
    OutputNaming::Decision decide(const QString &source, const OutputSettings &settings);

    // What decide() learns from the disk and the list, made ahead of the
    // file's turn: the source and its output identified.
    struct Proposal
    {
        QString source;
        OutputSettings settings;
        int listed = 0;
        OutputNaming::Decision decision;
        FileIdentity sourceIdentity;
        FileIdentity outputIdentity;
        QString sourceKey;
        QString outputKey;
    };
    Proposal propose(const QString &source, const OutputSettings &settings) const;
    // The decision of a proposal at the file's turn, as decide() makes it
    // now: made anew when the settings changed, files were listed or another
    // file (or none) is at the source or the output since. Which earlier
    // file owns what is looked at now in any case.
    OutputNaming::Decision decide(const Proposal &proposal, const OutputSettings &settings);

    // Where the copy of source, decided as written, goes by what is at its
    // output now. A kept copy's numbered name is owned by source from here on.
    Target target(const QString &source, const OutputNaming::Decision &decision, Existing existing);

    // "NAME (2).pdf" for output "NAME.pdf", and on with 3, 4, ...: the first
    // that no file, listed file or copy of this job has.
    QString freeNameBeside(const QString &output) const;

private:
    // One key for every spelling of a path that may name one file.
    QString keyOf(const QString &path) const;
    static QString keyOf(const FileIdentity &identity);
    OutputNaming::Decision take(const Proposal &proposal);
    bool isTaken(const QString &path) const;

    ListedSources m_listed;
    // For the outputs: the job's output folder is resolved once, not for
    // every file. A folder replaced by a link meanwhile changes only how an
    // output still to be written is spelt: what exists is identified afresh.
    mutable ResolvedFolders m_folders;
    // Each output of the job's files, with the file that owns it.
    QHash<QString, QString> m_owners;
    // The outputs of every listed file, owned or not yet decided.
    QSet<QString> m_setAside;
};
