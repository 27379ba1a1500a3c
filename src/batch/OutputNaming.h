#pragma once

#include "batch/ListedSources.h"

#include <QString>

// The four output preferences that decide where a watermarked copy goes and
// what it is called.
struct OutputSettings
{
    // Their values are the numbers the preferences store.
    enum class OutputFolder { OtherFolder = 0, SourceFolder = 1 };
    enum class OutputName { AddSuffix = 0, KeepName = 1 };

    OutputFolder radioOutputFolder = OutputFolder::SourceFolder;
    QString outputFolderPath; // for OtherFolder
    OutputName radioOutputName = OutputName::AddSuffix;
    QString suffix; // for AddSuffix

    bool operator==(const OutputSettings &) const = default;

    // Read from the settings store now; callers read them afresh per file.
    static OutputSettings fromSettings();
    // A stored number: 1 is the source folder, any other the other folder.
    static OutputFolder outputFolderFromStored(int stored);
    // A stored number: 1 keeps the name, any other adds the suffix.
    static OutputName outputNameFromStored(int stored);

    // The source folder with the source name: every output would replace its source.
    bool isRefusedCombination() const
    {
        return radioOutputFolder == OutputFolder::SourceFolder && radioOutputName == OutputName::KeepName;
    }
};

// Naming the output file of a source, and the checks made before it is written.
namespace OutputNaming {

// "%1/%2.pdf" from the folder and the name (the source's file name without
// its last extension, plus the suffix unless the name is kept).
QString outputPath(const QString &source, const OutputSettings &settings);
QString outputPath(const QString &source);

// The alert that ends a job whose output would replace its own source.
QString refusalMessage();

struct Decision
{
    enum Verdict {
        Write,
        Refused,            // the job stops after the alert in message
        NamesAnotherSource, // this file fails for the reason in message
        OwnedByAnother,     // another file of the job writes it (JobOutputs); this one fails
    };
    Verdict verdict = Write;
    QString output;
    QString message;
};

// What to do with source, given the settings and the files of the source
// list (source itself may be among them). An output names a file when it is
// the same file (FileIdentity: the same inode, or the same resolved path).
Decision decide(const QString &source, const OutputSettings &settings, const ListedSources &listed);
// The same, with source and its output already identified, each once for
// every check of it.
Decision decide(const QString &source, const FileIdentity &sourceIdentity, const FileIdentity &outputIdentity,
                const OutputSettings &settings, const ListedSources &listed);

} // namespace OutputNaming
