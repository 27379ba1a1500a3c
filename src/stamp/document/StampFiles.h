#pragma once

#include "util/Result.h"

#include <QString>
#include <memory>

class QTemporaryDir;

// The scratch files of one job: the stamp documents, the upright copy of a
// turned source and the intermediate file. They keep their traditional names
// in a folder of the job's own inside the process's private folder, never in
// the shared /tmp, so two jobs of one process never touch each other's
// files. The folder goes with the last copy of this object.
class StampFiles
{
public:
    static Result<StampFiles> create();
    // The files of a job in folder, made by another process (the job's), which
    // keeps the folder and removes it.
    static StampFiles inFolder(const QString &folder);

    QString folder() const;
    QString textStampPath() const;       // "tstamp.pdf"
    QString imageStampPath() const;      // "istamp.pdf"
    QString normalisedInputPath() const; // ".brindlenewinput.pdf", for writeUprightCopy; stamping writes none
    QString intermediatePath() const;    // ".brindle.pdf"; ".brindle-N.pdf" for worker N above 0
    QString unstampedPath() const;       // ".brindleunstamped.pdf" (worker N: "-N"): a source without its stamps

    // The same files, but the intermediate and unstamped copies of the given
    // worker of a job that stamps several files at once: the stamp documents
    // are shared, the per-file scratch files are each worker's own.
    StampFiles forWorker(int worker) const;

private:
    StampFiles(std::shared_ptr<QTemporaryDir> owned, const QString &folder);
    QString filePath(const char *name) const;
    // stem.pdf for the first worker, stem-N.pdf for worker N.
    QString workerFilePath(const char *stem) const;

    std::shared_ptr<QTemporaryDir> m_owned; // none for another process's folder
    QString m_folder;
    int m_worker = 0;
};
