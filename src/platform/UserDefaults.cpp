/*
 * Stores preferences by key in a QSettings file, backed by registered fallbacks that live only in
 * memory. The typed getters build on objectForKey, and setInteger on setObject, so locking happens
 * in the few methods that touch the stores. A change is synced under the lock and announced after
 * it. Reads made before registerDefaults see stored values only.
 */
#include "platform/UserDefaults.h"

#include "util/GlobalFuncs.h"

#include <QCoreApplication>
#include <QThread>

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brindle"),
                                             QStringLiteral("Brindle")))
{
    // Made on whichever thread asks first; it belongs to the application's.
    if (const QCoreApplication *application = QCoreApplication::instance())
        moveToThread(application->thread());
}

// Adds to the fallbacks already there, replacing those with the same key. The file is untouched
// and no signal is sent.
void UserDefaults::registerDefaults(const QHash<QString, QVariant> &defaults)
{
    QMutexLocker locker(&m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    const QVariant stored = m_settings->value(key);
    // Validity decides, not content: a stored 0 or empty text hides the fallback. With neither
    // present the result is an invalid QVariant, which integerForKey turns into 0 and stringForKey
    // into an empty string.
    return stored.isValid() ? stored : m_registered.value(key);
}

int UserDefaults::integerForKey(const QString &key) const
{
    // The INI file keeps numbers as text; anything not a number reads as 0.
    bool ok = false;
    const int value = objectForKey(key).toInt(&ok);
    return ok ? value : 0;
}

QString UserDefaults::stringForKey(const QString &key) const
{
    return objectForKey(key).toString();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    {
        // The braces release the lock before valueChanged. A listener on the same thread that
        // reads the key would block forever on this non-recursive mutex if it were still held.
        QMutexLocker locker(&m_mutex);
        m_settings->setValue(key, value);
        m_settings->sync();
    }
    Q_EMIT valueChanged(key);
}

void UserDefaults::setInteger(int value, const QString &key)
{
    setObject(QVariant(value), key);
}

// Takes away the stored value only; the registered fallback shows through again. The signal is
// sent even when nothing was stored.
void UserDefaults::removeObject(const QString &key)
{
    {
        QMutexLocker locker(&m_mutex);
        m_settings->remove(key);
        m_settings->sync();
    }
    Q_EMIT valueChanged(key);
}

namespace Preference {

void registerDefaults()
{
    // These values are computed on each run, so the worker count follows the machine until one is
    // stored.
    UserDefaults::standard().registerDefaults({
        {radioOutputFolder, 1},
        {outputFolderPath, GlobalFuncs::documentsPath()},
        {radioOutputName, 0},
        {outputFileNameSuffix, QStringLiteral("_new")},
        {pageRange, 1},
        {pageRangePages, QStringLiteral("1-z")},
        {templateSelectedRow, 0},
        {showTipsWhenStartup, 1},
        {checkUpdateOnStartup, 1},
        {batchWorkers, QThread::idealThreadCount()},
    });
}

} // namespace Preference

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_UserDefaults.cpp"
