/*
 * Answers a setting from the user's QSettings store and, when nothing is stored there, from an
 * in-memory table of fallbacks. One mutex guards both, and intValue and stringValue take it
 * through value, so reads and writes may come from several threads. A write or a removal is synced
 * under the mutex, which is released before listeners are told. Fallbacks have to be registered
 * before the first read: a key found in neither place gives an invalid QVariant, which reads as 0
 * or an empty string.
 */
#include "platform/Settings.h"

#include "util/DataPaths.h"

#include <QCoreApplication>
#include <QThread>

Settings &Settings::shared()
{
    static Settings settings;
    return settings;
}

Settings::Settings()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brindle"),
                                             QStringLiteral("Brindle")))
{
    // Made on whichever thread asks first; it belongs to the application's.
    if (const QCoreApplication *application = QCoreApplication::instance())
        moveToThread(application->thread());
}

void Settings::registerDefaults(const QHash<QString, QVariant> &defaults)
{
    QMutexLocker locker(&m_mutex);
    // A key registered again takes the newer fallback; stored values are not touched.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant Settings::value(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    const QVariant stored = m_settings->value(key);
    // Being stored decides, not being non-zero: a stored 0 for "reveal after job" hides its
    // registered 1.
    return stored.isValid() ? stored : m_registered.value(key);
}

int Settings::intValue(const QString &key) const
{
    // The INI file keeps numbers as text; anything not a number reads as 0.
    bool ok = false;
    // Text that is no number does not bring the fallback back: "abc" stored for "bates digits"
    // gives 0, not the registered 6.
    const int number = value(key).toInt(&ok);
    return ok ? number : 0;
}

QString Settings::stringValue(const QString &key) const
{
    return value(key).toString();
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    {
        // The inner block ends the lock before the signal: QMutex is not recursive, so a directly
        // connected listener calling value() would otherwise deadlock.
        QMutexLocker locker(&m_mutex);
        m_settings->setValue(key, value);
        m_settings->sync();
    }
    Q_EMIT valueChanged(key);
}

void Settings::remove(const QString &key)
{
    {
        QMutexLocker locker(&m_mutex);
        // From here on, reads of the key give its registered fallback again. The signal follows
        // even when nothing was stored under the key.
        m_settings->remove(key);
        m_settings->sync();
    }
    Q_EMIT valueChanged(key);
}

namespace Preference {

void registerDefaults()
{
    Settings::shared().registerDefaults({
        {radioOutputFolder, 1},
        {outputFolderPath, DataPaths::documentsFolder()},
        {radioOutputName, 0},
        {outputFileNameSuffix, QStringLiteral("_new")},
        {pageRange, 1},
        {pageRangePages, QStringLiteral("1-z")},
        {templateSelectedRow, 0},
        {showTipsWhenStartup, 1},
        {checkUpdateOnStartup, 1},
        {batchWorkers, QThread::idealThreadCount()},
        {keepSignatures, 0},
        {batesStart, 1},
        {batesDigits, 6},
        {revealAfterJob, 1},
        {existingOutputFile, 0},
    });
}

} // namespace Preference

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_Settings.cpp"
