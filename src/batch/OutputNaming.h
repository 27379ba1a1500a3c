#pragma once

#include <QString>
#include <QStringList>

// The four output preferences that decide where a watermarked copy goes and
// what it is called.
struct OutputSettings
{
    int radioOutputFolder = 1; // 1: the source's own folder; else outputFolderPath
    QString outputFolderPath;
    int radioOutputName = 0; // 1: keep the source's name; else append suffix
    QString suffix;

    // Read from the settings store now; callers read them afresh per file.
    static OutputSettings fromDefaults();

    // The source folder with the source name: every output would replace its source.
    bool isRefusedCombination() const { return radioOutputFolder == 1 && radioOutputName == 1; }
};

// Naming the output file of a source, and the checks made before it is written.
namespace OutputNaming {

// "%1/%2.pdf" from the folder and the name (the source's file name without
// its last extension, plus the suffix unless the name is kept).
QString outputFilePathName(const QString &source, const OutputSettings &settings);
QString outputFilePathName(const QString &source);

// The alert that ends a job whose output would replace its own source.
QString refusalMessage();

struct Decision
{
    enum Verdict {
        Write,
        Refused,            // the job stops after the alert in message
        NamesAnotherSource, // this file fails for the reason in message
    };
    Verdict verdict = Write;
    QString output;
    QString message;
};

// What to do with source, given the settings and every path of the source
// list (source itself may be among them). An output names a file when it
// is the same file (the same inode, so links count) or, for a file that does
// not exist, the same path with links and "." or ".." resolved.
Decision decide(const QString &source, const OutputSettings &settings, const QStringList &listedSources);

} // namespace OutputNaming
