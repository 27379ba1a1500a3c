#include "cli/SourceFiles.h"

#include "platform/FileNames.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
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
// a folder reached twice (by a link) is walked once. A name the file
// system holds in bytes no QString opens is listed too, for the command to
// fail, and a folder named so is not walked.
void addFolder(const QString &folder, QStringList &files, QSet<QString> &walked)
{
    if (walked.contains(QFileInfo(folder).canonicalFilePath()))
        return;
    walked.insert(QFileInfo(folder).canonicalFilePath());
    QList<FileNames::Entry> entries = FileNames::entries(folder);
    QCollator order;
    std::sort(entries.begin(), entries.end(),
              [&order](const FileNames::Entry &a, const FileNames::Entry &b) { return order(a.name, b.name); });
    const QDir dir(folder);
    for (const FileNames::Entry &entry : std::as_const(entries)) {
        const QString path = dir.filePath(entry.name);
        if (entry.isFolder && !FileNames::isMisnamed(entry.name))
            addFolder(path, files, walked);
        else if (entry.isFolder
                 || QFileInfo(entry.name).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            files.append(path);
    }
}

} // namespace

QString misnamedReason()
{
    return QCoreApplication::translate("brindle-cli", "the file name is not valid UTF-8; rename the file");
}

std::optional<QStringList> gather(const QStringList &arguments, const SourceSelection &selection, QString *error)
{
    QStringList named = arguments;
    for (const QString &listFile : selection.listFiles) {
        const std::optional<QByteArray> list = readList(listFile, error);
        if (!list)
            return std::nullopt;
        for (const QByteArray &path : list->split(selection.nullSeparated ? '\0' : '\n'))
            if (!path.isEmpty())
                named.append(FileNames::readable(path));
    }
    QStringList files;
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
