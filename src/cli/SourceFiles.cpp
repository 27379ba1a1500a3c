/*
 * Builds the flat list of files a command works on, from its arguments and from list files. Names
 * are collected first, arguments before lists, and only then are folders expanded, so a folder
 * named in a list is walked like one given directly. Duplicate file names are kept.
 */
#include "cli/SourceFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace SourceFiles {
namespace {

std::optional<QByteArray> readList(const QString &name, QString *error)
{
    QFile list;
    // The name is set in the same expression so that a failed open leaves its reason in the same
    // QFile for the message below.
    const bool opened = name == QLatin1String("-") ? list.open(stdin, QIODevice::ReadOnly)
                                                   : (list.setFileName(name), list.open(QIODevice::ReadOnly));
    if (!opened) {
        *error =
            QCoreApplication::translate("brindle-cli", "cannot read the list %1: %2").arg(name, list.errorString());
        return std::nullopt;
    }
    return list.readAll();
}

// The .pdf files of folder and of its subfolders, depth first in name order;
// a folder reached twice (by a link) is walked once.
void addFolder(const QString &folder, QStringList &files, QSet<QString> &walked)
{
    if (walked.contains(QFileInfo(folder).canonicalFilePath()))
        return;
    // Marked before descending, under the path with links resolved, so that a link back to a
    // parent folder ends the recursion.
    walked.insert(QFileInfo(folder).canonicalFilePath());
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::LocaleAware);
    for (const QFileInfo &entry : entries) {
        // Tested before the suffix, so a folder called x.pdf is walked rather than listed.
        if (entry.isDir())
            addFolder(entry.filePath(), files, walked);
        else if (entry.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            files.append(entry.filePath());
    }
}

} // namespace

std::optional<QStringList> gather(const QStringList &arguments, const SourceSelection &selection, QString *error)
{
    QStringList named = arguments;
    for (const QString &listFile : selection.listFiles) {
        const std::optional<QByteArray> list = readList(listFile, error);
        if (!list)
            return std::nullopt;
        // A closing separator leaves an empty last piece: "a.pdf\nb.pdf\n" splits into three, and
        // the third is skipped.
        for (const QByteArray &path : list->split(selection.nullSeparated ? '\0' : '\n'))
            if (!path.isEmpty())
                named.append(QFile::decodeName(path));
    }
    QStringList files;
    // Shared by all the names, so a folder given twice, or inside another given folder, adds its
    // files once.
    QSet<QString> walked;
    for (const QString &path : std::as_const(named)) {
        if (selection.recursive && QFileInfo(path).isDir())
            addFolder(path, files, walked);
        else
            files.append(path);
    }
    return files;
}

} // namespace SourceFiles
