#include "platform/FontsIdentity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <sys/stat.h>

// fontconfig itself takes its cache for current while the modification times
// of its configuration files and of the font folders they list are those
// the cache was made with: adding, removing or renaming a font changes its
// folder's time. So while none of these changed, fontconfig finds the same
// faces. A font file replaced in place changes no folder, and fontconfig
// does not notice it either, but Qt draws its glyphs from the file itself:
// so each font file's identity counts too, a few hundred stat calls.
namespace FontsIdentity {
namespace {

// Far more than any system has; a configuration that includes itself in a
// loop or a tree of links that never ends stops here.
constexpr int maximumConfigFiles = 1000;
constexpr int maximumFontEntries = 100000;

QString home()
{
    return QDir::homePath();
}

QString xdgFolder(const char *variable, const char *fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : home() + QLatin1String(fallback);
}

// A path of a configuration file as fontconfig resolves it: "~/" from home,
// prefix="xdg" in the XDG folder, a relative one beside the file.
QString resolved(QString path, const QString &prefix, const QString &xdgBase, const QString &besideFolder)
{
    path = path.trimmed();
    if (path.startsWith(QLatin1String("~/")))
        return home() + path.mid(1);
    if (prefix == QLatin1String("xdg"))
        return xdgBase + QLatin1Char('/') + path;
    if (QDir::isAbsolutePath(path))
        return path;
    return besideFolder + QLatin1Char('/') + path;
}

class Fingerprint
{
public:
    QByteArray take()
    {
        for (const char *variable :
             {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            m_bytes += QByteArray(variable) + '=' + qgetenv(variable) + '\n';
        const QString configFolder = qEnvironmentVariableIsSet("FONTCONFIG_PATH")
                                         ? qEnvironmentVariable("FONTCONFIG_PATH")
                                         : QStringLiteral("/etc/fonts");
        const QString main = qEnvironmentVariableIsSet("FONTCONFIG_FILE") ? qEnvironmentVariable("FONTCONFIG_FILE")
                                                                          : QStringLiteral("fonts.conf");
        addConfig(resolved(main, QString(), QString(), configFolder));
        // The folders Debian's fonts.conf includes, also when a changed
        // main file no longer names them.
        addConfig(configFolder + QStringLiteral("/conf.d"));
        addConfig(xdgFolder("XDG_CONFIG_HOME", "/.config") + QStringLiteral("/fontconfig"));
        addConfig(home() + QStringLiteral("/.fonts.conf"));
        addConfig(home() + QStringLiteral("/.fonts.conf.d"));
        for (int i = 0; i < m_configs.size() && i < maximumConfigFiles; ++i)
            readConfig(m_configs.at(i));
        for (const QString &folder : std::as_const(m_fontFolders))
            addFontFolder(folder);
        return m_bytes;
    }

private:
    // A file, or each ".conf" file of a folder, in name order as fontconfig
    // reads them.
    void addConfig(const QString &path)
    {
        m_bytes += fileIdentity(path);
        if (QFileInfo(path).isDir()) {
            const QStringList names = QDir(path).entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name);
            for (const QString &name : names)
                addConfig(path + QLatin1Char('/') + name);
        } else if (QFileInfo(path).isFile() && !m_seen.contains(path) && m_configs.size() < maximumConfigFiles) {
            m_seen.insert(path);
            m_configs.append(path);
        }
    }

    void readConfig(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QString text = QString::fromUtf8(file.read(1024 * 1024));
        const QString folder = QFileInfo(path).absolutePath();
        const QString xdgData = xdgFolder("XDG_DATA_HOME", "/.local/share");
        const QString xdgConfig = xdgFolder("XDG_CONFIG_HOME", "/.config");
        static const QRegularExpression element(QStringLiteral("<(dir|include)\\b([^>]*)>([^<]*)</\\1>"));
        static const QRegularExpression prefixAttribute(QStringLiteral("prefix\\s*=\\s*\"([^\"]*)\""));
        for (const QRegularExpressionMatch &match : element.globalMatch(text)) {
            const QString prefix = prefixAttribute.match(match.captured(2)).captured(1);
            if (match.captured(1) == QLatin1String("dir"))
                m_fontFolders.append(resolved(match.captured(3), prefix, xdgData, folder));
            else
                addConfig(resolved(match.captured(3), prefix, xdgConfig, folder));
        }
    }

    // The folder and every folder and font file below it, as fontconfig
    // scans them.
    void addFontFolder(const QString &folder)
    {
        m_bytes += fileIdentity(folder);
        QDirIterator below(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (below.hasNext() && m_entryCount++ < maximumFontEntries)
            m_bytes += fileIdentity(below.next());
    }

    QByteArray m_bytes;
    QStringList m_configs;
    QSet<QString> m_seen;
    QStringList m_fontFolders;
    int m_entryCount = 0;
};

} // namespace

QByteArray fileIdentity(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return name + " missing\n";
    return name + ' ' + QByteArray::number(qint64(status.st_size)) + ' '
           + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.'
           + QByteArray::number(qint64(status.st_mtim.tv_nsec)) + ' ' + QByteArray::number(quint64(status.st_ino)) + ' '
           + QByteArray::number(quint64(status.st_dev)) + '\n';
}

QByteArray fingerprint()
{
    return Fingerprint().take();
}

} // namespace FontsIdentity
