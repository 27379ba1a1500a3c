#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The per-user settings store: QSettings (~/.config/Brindle/Brindle.conf)
// over a table of registered fallbacks that is never written. One instance
// serves the whole process; reads and writes from any thread are serialised.
class Settings : public QObject
{
    Q_OBJECT

public:
    static Settings &shared();

    void registerDefaults(const QHash<QString, QVariant> &defaults);

    QVariant value(const QString &key) const;
    int intValue(const QString &key) const;
    QString stringValue(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

Q_SIGNALS:
    // After a write or a removal, from the thread that made it, with no
    // lock held: a listener may read the value back at once.
    void valueChanged(const QString &key);

private:
    Settings();

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_registered;
};

// The keys of the program's settings and their registered defaults.
namespace Preference {

inline const QString radioOutputFolder = QStringLiteral("radio output folder");
inline const QString outputFolderPath = QStringLiteral("output folder path");
inline const QString radioOutputName = QStringLiteral("radio output name");
inline const QString outputFileNameSuffix = QStringLiteral("output file name suffix");
inline const QString pageRange = QStringLiteral("page range");
// The list of pages the "page range" tag 5 ("Pages:") stamps, in qpdf's syntax.
inline const QString pageRangePages = QStringLiteral("page range pages");
inline const QString templateSelectedRow = QStringLiteral("template tableview selected row index");
inline const QString showTipsWhenStartup = QStringLiteral("show tips when startup");
inline const QString checkUpdateOnStartup = QStringLiteral("check update on startup");
// How many files a batch job stamps at once; the number of cores by default.
inline const QString batchWorkers = QStringLiteral("batch workers");
// 1: a signed source is written as an update of its bytes, which keeps its
// signatures valid and its unwatermarked original readable inside.
inline const QString keepSignatures = QStringLiteral("keep digital signatures");
// 1: the file manager shows the last output once a job has ended.
inline const QString revealAfterJob = QStringLiteral("reveal after job");
// What a job does with a file it did not write at an output path: 0
// replaces it, 1 keeps both (the copy gets a number), 2 skips the source.
inline const QString existingOutputFile = QStringLiteral("existing output file");
// The number "{BATES}" gives a job's first stamped page, and how many digits
// every number is padded to with zeros.
inline const QString batesStart = QStringLiteral("bates start");
inline const QString batesDigits = QStringLiteral("bates digits");

// Registers the defaults; called once at start-up before any read.
void registerDefaults();

} // namespace Preference
