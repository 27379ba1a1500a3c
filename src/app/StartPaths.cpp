/*
 * Sorts each given path into one of two lists, files to show or lines of refusal, in a single pass
 * when the object is built. Folders go through addFolder(), which adds to the same lists, so the
 * order of the arguments is kept. Afterwards the lists are only read, and refusal() folds the
 * refused lines into one warning.
 */
#include "app/StartPaths.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace {

// The extension the source list takes, in any case; a leading dot starts no
// extension.
bool isPdfName(const QString &name)
{
    // ".pdf" has its dot at 0 and "pdf" gives -1, so both fail; "a.b.PDF" has it at 3 and passes.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.mid(dot + 1).compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

} // namespace

StartPaths::StartPaths(const QStringList &paths)
{
    for (const QString &given : paths) {
        // Relative paths start from the current folder: in /home/u, "../a//b.pdf" becomes
        // /home/a/b.pdf.
        const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
        const QFileInfo info(path);
        const QString shown = QDir::toNativeSeparators(path);
        if (!info.exists())
            m_refused.append(tr("\"%1\" does not exist.").arg(shown));
        else if (info.isDir())
            addFolder(path);
        else if (!isPdfName(info.fileName()))
            m_refused.append(tr("\"%1\" is not a PDF file.").arg(shown));
        else
            m_files.append(path);
    }
}

void StartPaths::addFolder(const QString &path)
{
    const QFileInfo info(path);
    // Listing a folder needs read permission, reaching its files needs execute permission. Asked
    // first, since a folder that cannot be listed would otherwise be reported as holding no PDF
    // files.
    if (!info.isReadable() || !info.isExecutable()) {
        m_refused.append(tr("\"%1\" cannot be read.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QDir folder(path);
    folder.setFilter(QDir::Files | QDir::Readable);
    QStringList names;
    for (const QString &name : folder.entryList())
        if (isPdfName(name))
            names.append(name);
    if (names.isEmpty()) {
        m_refused.append(tr("\"%1\" holds no PDF files.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The C locale collates by code point, without numbers: English then.
    QCollator byName(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    byName.setNumericMode(true);
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    // The collator itself serves as the less-than of the sort.
    std::sort(names.begin(), names.end(), byName);
    for (const QString &name : std::as_const(names))
        m_files.append(folder.filePath(name));
}

std::optional<Alert> StartPaths::refusal() const
{
    if (m_refused.isEmpty())
        return std::nullopt;
    const QString heading = tr("%n item(s) could not be added to the list:", nullptr, int(m_refused.size()));
    return Alert::notice(tr("Files Not Added"),
                         QStringLiteral("%1\n\n%2").arg(heading, m_refused.join(QLatin1Char('\n'))),
                         Alert::Icon::Warning);
}
