#include "library/TemplateStore.h"

#include "library/DataFolder.h"
#include "library/LibraryChanges.h"
#include "library/TemplateNameList.h"
#include "library/TemplateThumbnail.h"
#include "model/TemplateRecord.h"
#include "platform/PropertyList.h"
#include "util/AtomicFile.h"
#include "util/DataPaths.h"
#include "util/FileWatch.h"
#include "util/Log.h"
#include "util/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(libraryTrace, "brindle.library", QtInfoMsg)

const QString templatesFolderName = QStringLiteral("templates");
const QString nameListFileName = QStringLiteral("qthumb.plist");

// Names are file-name stems: anything else could write outside the
// templates folder.
bool isFileNameStem(const QString &name)
{
    return name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
           && !name.contains(QChar(u'\0'));
}

// A name the library refuses.
Alert information(const QString &text)
{
    return Alert::notice(TemplateStore::tr("Template Name"), text, Alert::Icon::Information);
}

Alert libraryNotice(const QString &text, Alert::Icon icon)
{
    return Alert::notice(TemplateStore::tr("Template Library"), text, icon);
}

// A write that failed and stopped the command; what it had written is undone.
Alert notDone(const QString &text)
{
    return libraryNotice(text, Alert::Icon::Critical);
}

// Done when the file is gone, also when it was never there.
Done removeFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return {};
    return failure(Failure::Kind::Unwritable, file.errorString());
}

Alert thumbnailNotWritten(const QString &name, const Done &write)
{
    return notDone(
        TemplateStore::tr("The thumbnail of the template \"%1\" could not be written: %2").arg(name, write.reason()));
}

Alert listNotWritten(const Done &write)
{
    return notDone(TemplateStore::tr("The template list could not be written: %1").arg(write.reason()));
}

Alert staleList()
{
    return libraryNotice(TemplateStore::tr("The template list was changed by another program; it has been reloaded."),
                         Alert::Icon::Warning);
}

} // namespace

TemplateStore::TemplateStore(QObject *parent)
    : QObject(parent)
    , m_templatesFolder(DataPaths::dataFolder() + QStringLiteral("/%1").arg(templatesFolderName))
    , m_nameListPath(QStringLiteral("%1/%2").arg(m_templatesFolder, nameListFileName))
{}

QString TemplateStore::recordPath(const QString &name) const
{
    return TemplateRecord::recordPath(m_templatesFolder, name);
}

QString TemplateStore::thumbnailPath(const QString &name) const
{
    return TemplateThumbnail::thumbnailPath(m_templatesFolder, name);
}

TemplateStore::Prepared TemplateStore::prepare()
{
    DataFolder::prepare();
    Log::write(QStringLiteral(" %1 - v%2").arg(DataPaths::applicationName(), QStringLiteral(BRINDLE_VERSION)));
    TemplateValues current;
    // Only a missing folder is seeded: an empty list is the user's choice.
    if (!DataPaths::isFolder(m_templatesFolder)) {
        const QString error = DataFolder::createFolder(m_templatesFolder);
        if (!error.isEmpty())
            Log::write(QStringLiteral("ERROR: create templates folder failed: %1.").arg(error));
        seedDemoTemplates();
        current = TemplateRecord::demo2Values();
    }
    const QStringList names = templateNames();
    Log::write(QStringLiteral("templates %1").arg(names.size()));
    buildRows(names);
    return {names, TemplateRecord::upgradeRecords(m_templatesFolder, names, current)};
}

QStringList TemplateStore::namesWithoutPreparing()
{
    const QString dataFolder = DataPaths::dataFolder();
    const QString folder = DataPaths::isFolder(dataFolder) ? dataFolder : DataFolder::earlierVersionPath();
    return TemplateNameList::read(QStringLiteral("%1/%2/%3").arg(folder, templatesFolderName, nameListFileName));
}

QStringList TemplateStore::templateNames() const
{
    return TemplateNameList::read(m_nameListPath);
}

Result<QString> TemplateStore::listedRecordPath(const QString &name) const
{
    if (!templateNames().contains(name))
        return failure(Failure::Kind::Stale, tr("The template \"%1\" is no longer in the template list.").arg(name));
    return recordPath(name);
}

// The list is written last, as by an add, so that it never names a demo
// whose files are not there yet. Failures are logged by the record writer;
// the start-up goes on.
void TemplateStore::seedDemoTemplates()
{
    const QString demo1 = QStringLiteral("Demo 1");
    const QString demo2 = QStringLiteral("Demo 2");
    static_cast<void>(TemplateRecord::write(m_templatesFolder, demo1, TemplateRecord::demo1Values()));
    static_cast<void>(TemplateRecord::write(m_templatesFolder, demo2, TemplateRecord::demo2Values()));
    static_cast<void>(TemplateThumbnail::write(m_templatesFolder, demo1));
    static_cast<void>(TemplateThumbnail::write(m_templatesFolder, demo2));
    static_cast<void>(TemplateNameList::write(m_nameListPath, {demo1, demo2}));
}

void TemplateStore::buildRows(const QStringList &names)
{
    m_rows.clear();
    for (const QString &name : names) {
        m_rows.append(TemplateRow(name, thumbnailPath(name), QString()));
        qCDebug(libraryTrace).noquote() << name;
    }
    Q_EMIT rowsChanged();
}

// The rows follow the list as written: a row whose name is still listed is
// kept with its picture and caption, the others are built anew.
void TemplateStore::syncRows(const QStringList &names)
{
    QList<TemplateRow> rows;
    rows.reserve(names.size());
    for (const QString &name : names) {
        const auto kept =
            std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const TemplateRow &row) { return row.name() == name; });
        rows.append(kept != m_rows.cend() ? *kept : TemplateRow(name, thumbnailPath(name), QString()));
    }
    m_rows = rows;
    rememberRecords(names);
    Q_EMIT rowsChanged();
}

// A record written since it was seen last, by the editor or another
// program, is told whichever command or watch sees it first.
void TemplateStore::rememberRecords(const QStringList &names)
{
    if (!m_watch)
        return;
    QHash<QString, QByteArray> digests;
    QStringList written;
    for (const QString &name : names) {
        const QByteArray digest = recordDigest(name);
        if (const auto seen = m_recordDigests.constFind(name); seen != m_recordDigests.cend() && *seen != digest)
            written.append(name);
        digests.insert(name, digest);
    }
    m_recordDigests = digests;
    if (!written.isEmpty())
        Q_EMIT recordsChanged(written);
}

QByteArray TemplateStore::recordDigest(const QString &name) const
{
    const Result<QByteArray> record = RegularFile::read(recordPath(name), PropertyList::maximumFileSize);
    if (!record)
        return {};
    return QCryptographicHash::hash(*record, QCryptographicHash::Sha256);
}

void TemplateStore::watchForOutsideChanges()
{
    if (m_watch)
        return;
    m_watch = new FileWatch(this);
    // The list's folder is watched too: the records' saves keep the digests
    // current.
    m_watch->setFiles({m_nameListPath});
    connect(m_watch, &FileWatch::changed, this, &TemplateStore::takeOutsideChanges);
    QStringList names;
    for (const TemplateRow &row : std::as_const(m_rows))
        names.append(row.name());
    rememberRecords(names);
}

void TemplateStore::takeOutsideChanges()
{
    // A list half written by another program is read once it is whole.
    const std::optional<QStringList> names = TemplateNameList::readIfList(m_nameListPath);
    if (!names)
        return;
    QStringList shown;
    for (const TemplateRow &row : std::as_const(m_rows))
        shown.append(row.name());
    if (*names == shown) {
        rememberRecords(shown);
        return;
    }
    const LibraryChanges changes = LibraryChanges::between(shown, m_recordDigests, *names,
                                                           [this](const QString &name) { return recordDigest(name); });
    Log::write(QStringLiteral("The template list was changed by another program: %1 renamed, %2 removed")
                   .arg(changes.renamed.size())
                   .arg(changes.removed.size()));
    syncRows(*names);
    for (const auto &[oldName, newName] : changes.renamed)
        Q_EMIT templateRenamed(oldName, newName);
    for (const QString &name : changes.removed)
        Q_EMIT templateRemoved(name);
}

Result<QString> TemplateStore::duplicateTemplate(const QString &name)
{
    QStringList names = templateNames();
    if (!names.contains(name))
        return failure(Failure::Kind::Stale, tr("The template \"%1\" is no longer in the template list.").arg(name));
    QString copy = tr("%1 copy").arg(name);
    for (int n = 2; const std::optional<Alert> refused = checkNewName(copy, names); ++n) {
        // Only a taken name is worth another number.
        if (DataPaths::exists(recordPath(copy)) || DataPaths::exists(thumbnailPath(copy)) || names.contains(copy))
            copy = tr("%1 copy %2").arg(name).arg(n);
        else
            return failure(Failure::Kind::Invalid, refused->text);
    }
    const Done record = copyRecord(name, copy);
    if (!record)
        return failure(Failure::Kind::Unwritable,
                       tr("The settings of the template \"%1\" could not be copied: %2").arg(name, record.reason()));
    const Done thumbnail = TemplateThumbnail::write(m_templatesFolder, copy);
    if (!thumbnail) {
        QFile::remove(recordPath(copy));
        return failure(Failure::Kind::Unwritable, thumbnailNotWritten(copy, thumbnail).text);
    }
    names.append(copy);
    if (const Done list = TemplateNameList::write(m_nameListPath, names); !list) {
        QFile::remove(thumbnailPath(copy));
        QFile::remove(recordPath(copy));
        return failure(Failure::Kind::Unwritable, listNotWritten(list).text);
    }
    syncRows(names);
    return copy;
}

std::optional<QStringList> TemplateStore::namesStillShowing(int row, const QString &shownName)
{
    QStringList names = templateNames();
    if (row < names.size() && names.at(row) == shownName)
        return names;
    syncRows(names);
    return std::nullopt;
}

std::optional<Alert> TemplateStore::checkNewName(const QString &name, const QStringList &names) const
{
    if (name.isEmpty())
        return information(tr("Please input watermark template name!"));
    if (!isFileNameStem(name))
        return information(tr("A template name can't be \".\" or \"..\" or contain \"/\", please "
                              "input a different name!"));
    // File names have at most 255 bytes, and the record is written through a
    // temporary file whose name is 7 bytes longer.
    if (QFileInfo(recordPath(name)).fileName().toUtf8().size() + 7 > 255)
        return information(tr("This template name is too long, please input a shorter name!"));
    // Taken also when only the list or only the record knows the name, so
    // that a lost thumbnail never lets a second entry overwrite a record.
    if (DataPaths::exists(thumbnailPath(name)) || DataPaths::exists(recordPath(name)) || names.contains(name))
        return information(tr("The file has exist with this name, please input a different name!"));
    return std::nullopt;
}

Done TemplateStore::copyRecord(const QString &from, const QString &to) const
{
    const Result<QByteArray> bytes = RegularFile::read(recordPath(from), PropertyList::maximumFileSize);
    if (!bytes)
        return bytes.failure();
    return AtomicFile::write(recordPath(to), *bytes);
}

// Record, thumbnail, then the list: until the list names the template, a
// crash or a failed write leaves at most files nobody lists, and a failed
// write removes those again.
std::optional<Alert> TemplateStore::addTemplate(const QString &name)
{
    QStringList names = templateNames();
    if (auto alert = checkNewName(name, names))
        return alert;

    const Done record = TemplateRecord::write(m_templatesFolder, name, TemplateRecord::newTemplateValues());
    if (!record)
        return notDone(tr("The settings of the template \"%1\" could not be written: %2").arg(name, record.reason()));
    const Done thumbnail = TemplateThumbnail::write(m_templatesFolder, name);
    if (!thumbnail) {
        QFile::remove(recordPath(name));
        return thumbnailNotWritten(name, thumbnail);
    }
    names.append(name);
    const Done list = TemplateNameList::write(m_nameListPath, names);
    if (!list) {
        QFile::remove(thumbnailPath(name));
        QFile::remove(recordPath(name));
        return listNotWritten(list);
    }
    syncRows(names);
    return std::nullopt;
}

// The record is copied, not moved: until the list names the new name the
// old one keeps its record and thumbnail, from then on the new one has both,
// so a crash at any step leaves no listed name without its files. The old
// files go last.
std::optional<Alert> TemplateStore::renameTemplate(int selectedRow, const QString &shownName, const QString &name)
{
    // The selection may have gone since the name window was opened.
    if (selectedRow < 0 || selectedRow >= m_rows.size())
        return renameWithoutSelection();
    std::optional<QStringList> names = namesStillShowing(selectedRow, shownName);
    if (!names)
        return staleList();
    // A rename to the template's own name counts as taken too.
    if (auto alert = checkNewName(name, *names))
        return alert;

    const Done record = copyRecord(shownName, name);
    if (!record)
        return notDone(
            tr("The settings of the template \"%1\" could not be copied: %2").arg(shownName, record.reason()));
    const Done thumbnail = TemplateThumbnail::write(m_templatesFolder, name);
    if (!thumbnail) {
        QFile::remove(recordPath(name));
        return thumbnailNotWritten(name, thumbnail);
    }
    (*names)[selectedRow] = name;
    const Done list = TemplateNameList::write(m_nameListPath, *names);
    if (!list) {
        QFile::remove(thumbnailPath(name));
        QFile::remove(recordPath(name));
        return listNotWritten(list);
    }
    syncRows(*names);
    Q_EMIT templateRenamed(shownName, name);
    return removeUnlisted(shownName);
}

// The list first: once the entry is gone so is the template, and a crash or
// a failed removal after that leaves only files nobody lists.
std::optional<Alert> TemplateStore::removeTemplate(int selectedRow, const QString &shownName, const AskUser &askUser)
{
    if (selectedRow < 0 || selectedRow >= m_rows.size())
        return Alert::notice(tr("Remove Template"), tr("Please select a watermark template to remove!"),
                             Alert::Icon::Information);
    Alert question =
        Alert::question(tr("Remove Template"), tr("Do you want to remove the template \"%1\"?").arg(shownName),
                        {Alert::Button::Yes, Alert::Button::No});
    // Removing cannot be undone: only a deliberate Yes removes.
    question.defaultButton = Alert::Button::No;
    if (!askUser || askUser(question) != Alert::Button::Yes)
        return std::nullopt;
    // Read after the answer: the list may change while the user decides.
    std::optional<QStringList> names = namesStillShowing(selectedRow, shownName);
    if (!names)
        return staleList();

    names->removeAt(selectedRow);
    const Done list = TemplateNameList::write(m_nameListPath, *names);
    if (!list)
        return listNotWritten(list);
    syncRows(*names);
    Q_EMIT templateRemoved(shownName);
    return removeUnlisted(shownName);
}

// The files of a name the list no longer holds. Both removals are tried;
// one left over is only reported, since the command itself was done.
std::optional<Alert> TemplateStore::removeUnlisted(const QString &name) const
{
    std::optional<Alert> alert;
    for (const QString &path : {thumbnailPath(name), recordPath(name)})
        if (const Done removal = removeFile(path); !removal && !alert)
            alert = libraryNotice(
                tr("The file \"%1\" could not be removed: %2").arg(QDir::toNativeSeparators(path), removal.reason()),
                Alert::Icon::Warning);
    return alert;
}

Alert TemplateStore::renameWithoutSelection()
{
    return Alert::notice(tr("Rename Template"), tr("Please select a template to rename!"), Alert::Icon::Information);
}

// Compiled here, not with the other classes' meta-objects, so that linking
// this class brings in only what it uses.
#include "moc_TemplateStore.cpp"
