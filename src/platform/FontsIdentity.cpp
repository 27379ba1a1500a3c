#include "platform/FontsIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A file's path, size, modification time, inode and device; or that it is
// missing.
QByteArray identity(const QByteArray &name, const struct stat *status)
{
    if (!status)
        return name + " missing\n";
    return name + ' ' + QByteArray::number(qint64(status->st_size)) + ' '
           + QByteArray::number(qint64(status->st_mtim.tv_sec)) + '.'
           + QByteArray::number(qint64(status->st_mtim.tv_nsec)) + ' ' + QByteArray::number(quint64(status->st_ino))
           + ' ' + QByteArray::number(quint64(status->st_dev)) + '\n';
}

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

// The names of a folder's ".conf" entries in byte order (hidden ones too, as
// fontconfig reads them), listed with readdir: each is stat'ed once after,
// where QDir would stat it twice.
QList<QByteArray> configNames(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *listing = ::opendir(folder.constData());
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArrayView name(entry->d_name);
        if (name.endsWith(".conf"))
            names.append(name.toByteArray());
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

// The first MB of a configuration file (all of any real one), read
// through a buffer of the file's own size.
QByteArray configText(const QByteArray &path)
{
    constexpr qsizetype maximumSize = 1024 * 1024;
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    QByteArray text;
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        text.resize(qMin(qsizetype(status.st_size), maximumSize));
        qsizetype filled = 0;
        while (filled < text.size()) {
            const ssize_t got = ::read(descriptor, text.data() + filled, size_t(text.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += got;
        }
        text.truncate(filled);
    }
    ::close(descriptor);
    return text;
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
    // reads them. A folder's entries that are no files (folders named
    // ".conf") are left out, as fontconfig leaves them.
    void addConfig(const QString &path, bool inFolder = false)
    {
        struct stat status;
        const QByteArray name = QFile::encodeName(path);
        const bool found = ::stat(name.constData(), &status) == 0;
        if (inFolder && (!found || !S_ISREG(status.st_mode)))
            return;
        m_bytes += identity(name, found ? &status : nullptr);
        if (!found)
            return;
        if (S_ISDIR(status.st_mode) && !m_seen.contains(path)) {
            m_seen.insert(path);
            for (const QByteArray &entry : configNames(name))
                addConfig(path + QLatin1Char('/') + QFile::decodeName(entry), true);
        } else if (S_ISREG(status.st_mode) && !m_seen.contains(path) && m_configs.size() < maximumConfigFiles) {
            m_seen.insert(path);
            m_configs.append(path);
        }
    }

    // The folders of fonts and the further files a configuration names, in
    // <dir> and <include> elements (a prefix attribute as the only one).
    void readConfig(const QString &path)
    {
        const QByteArray text = configText(QFile::encodeName(path));
        const QString folder = QFileInfo(path).absolutePath();
        for (qsizetype at = text.indexOf('<'); at >= 0; at = text.indexOf('<', at + 1)) {
            const QByteArrayView rest = QByteArrayView(text).sliced(at);
            const bool isDir = rest.startsWith("<dir") && !rest.startsWith("<dirs");
            if (!isDir && !rest.startsWith("<include"))
                continue;
            const qsizetype open = text.indexOf('>', at);
            const qsizetype close = open < 0 ? -1 : text.indexOf('<', open);
            if (close < 0 || text.at(open - 1) == '/')
                continue;
            const QByteArray attributes = text.mid(at, open - at);
            const QString prefix = attributes.contains("prefix=\"xdg\"") ? QStringLiteral("xdg") : QString();
            const QString named = QString::fromUtf8(text.mid(open + 1, close - open - 1));
            if (isDir)
                m_fontFolders.append(resolved(named, prefix, xdgFolder("XDG_DATA_HOME", "/.local/share"), folder));
            else
                addConfig(resolved(named, prefix, xdgFolder("XDG_CONFIG_HOME", "/.config"), folder));
        }
    }

    // The folder and every folder and font file below it, as fontconfig
    // scans them (links followed). Each entry is looked at from its
    // folder's descriptor: a path walked from the root for each of a few
    // hundred fonts would cost more than all the rest.
    void addFontFolder(const QString &folder)
    {
        const QByteArray name = QFile::encodeName(folder);
        addFontTree(AT_FDCWD, name.constData(), name, 0);
    }

    void addFontTree(int parent, const char *entry, const QByteArray &path, int depth)
    {
        struct stat status;
        if (::fstatat(parent, entry, &status, 0) != 0) {
            m_bytes += identity(path, nullptr);
            return;
        }
        m_bytes += identity(path, &status);
        // Deeper than any font tree: a loop of links.
        if (!S_ISDIR(status.st_mode) || depth > 16 || m_entryCount >= maximumFontEntries)
            return;
        const int descriptor = ::openat(parent, entry, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        DIR *listing = ::fdopendir(descriptor);
        if (!listing) {
            ::close(descriptor);
            return;
        }
        while (const dirent *child = ::readdir(listing)) {
            if (std::strcmp(child->d_name, ".") == 0 || std::strcmp(child->d_name, "..") == 0)
                continue;
            if (m_entryCount++ >= maximumFontEntries)
                break;
            addFontTree(::dirfd(listing), child->d_name, path + '/' + child->d_name, depth + 1);
        }
        ::closedir(listing);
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
    return identity(name, ::stat(name.constData(), &status) == 0 ? &status : nullptr);
}

QByteArray fingerprint()
{
    return Fingerprint().take();
}

} // namespace FontsIdentity
