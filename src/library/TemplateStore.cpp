#include "library/TemplateStore.h"

#include "library/DataFolder.h"
#include "library/TemplateNameList.h"
#include "library/TemplateThumbnail.h"
#include "model/TemplateRecord.h"
#include "util/GlobalFuncs.h"

#include <QFile>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(libraryTrace, "brindle.library", QtInfoMsg)

const QString g_cStrTempFolderName = QStringLiteral("templates");
const QString g_cstrQueueThumbsFileName = QStringLiteral("qthumb.plist");

// Names are file-name stems: anything else could write outside the
// templates folder.
bool isFileNameStem(const QString &name)
{
    return name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
           && !name.contains(QChar(u'\0'));
}

bool isRow(int row, const QStringList &names)
{
    return row >= 0 && row < names.size();
}

} // namespace

TemplateStore::TemplateStore(QObject *parent)
    : QObject(parent)
    , m_strTempFolder(GlobalFuncs::dataFolderPath() + QStringLiteral("/%1").arg(g_cStrTempFolderName))
    , m_strQThumbsFilePathName(QStringLiteral("%1/%2").arg(m_strTempFolder, g_cstrQueueThumbsFileName))
{}

QString TemplateStore::recordPath(const QString &name) const
{
    return TemplateRecord::recordPath(m_strTempFolder, name);
}

QString TemplateStore::thumbnailPath(const QString &name) const
{
    return TemplateThumbnail::thumbnailPath(m_strTempFolder, name);
}

QStringList TemplateStore::prepare()
{
    DataFolder::prepare();
    GlobalFuncs::writeLog(QStringLiteral(" %1 - v%2").arg(GlobalFuncs::bundleName(), QStringLiteral(BRINDLE_VERSION)));
    // Only a missing folder is seeded: an empty list is the user's choice.
    if (!GlobalFuncs::folderExist(m_strTempFolder)) {
        const QString error = DataFolder::createFolder(m_strTempFolder);
        if (!error.isEmpty())
            GlobalFuncs::writeLog(QStringLiteral("ERROR: create templates folder failed: %1.").arg(error));
        seedDemoTemplates();
    }
    const QStringList names = templateNames();
    GlobalFuncs::writeLog(QStringLiteral("templates %1").arg(names.size()));
    buildRows(names);
    TemplateRecord::updateLayerConfigForV233(m_strTempFolder, names, TemplateValues::current());
    return names;
}

QStringList TemplateStore::templateNames() const
{
    return TemplateNameList::read(m_strQThumbsFilePathName);
}

void TemplateStore::seedDemoTemplates()
{
    const QString demo1 = QStringLiteral("Demo 1");
    const QString demo2 = QStringLiteral("Demo 2");
    TemplateThumbnail::generateThumbPng(m_strTempFolder, demo1);
    TemplateThumbnail::generateThumbPng(m_strTempFolder, demo2);
    TemplateNameList::write(m_strQThumbsFilePathName, {demo1, demo2});
    TemplateValues &current = TemplateValues::current();
    current = TemplateRecord::demo1Values();
    TemplateRecord::genConfPlistFile(m_strTempFolder, demo1, current);
    current = TemplateRecord::demo2Values();
    TemplateRecord::genConfPlistFile(m_strTempFolder, demo2, current);
}

void TemplateStore::buildRows(const QStringList &names)
{
    m_rows.clear();
    for (const QString &name : names) {
        m_rows.append(MyData(thumbnailPath(name), QString()));
        qCDebug(libraryTrace).noquote() << name;
    }
    Q_EMIT rowsChanged();
}

std::optional<LibraryAlert> TemplateStore::checkNewName(const QString &name, const QStringList &names) const
{
    const QString information = tr("Information");
    if (name.isEmpty())
        return LibraryAlert{information, tr("Please input watermark template name!")};
    if (!isFileNameStem(name))
        return LibraryAlert{information, tr("A template name can't be \".\" or \"..\" or contain \"/\", please "
                                            "input a different name!")};
    // Taken also when only the list or only the record knows the name, so
    // that a lost thumbnail never lets a second entry overwrite a record.
    if (GlobalFuncs::fileExist(thumbnailPath(name)) || GlobalFuncs::fileExist(recordPath(name)) || names.contains(name))
        return LibraryAlert{information, tr("The file has exist with this name, please input a different name!")};
    return std::nullopt;
}

std::optional<LibraryAlert> TemplateStore::addWatermarkTemplate(const QString &name)
{
    QStringList names = templateNames();
    if (auto alert = checkNewName(name, names))
        return alert;

    names.append(name);
    TemplateNameList::write(m_strQThumbsFilePathName, names);
    TemplateValues &current = TemplateValues::current();
    current = TemplateRecord::newTemplateValues();
    TemplateRecord::genConfPlistFile(m_strTempFolder, name, current);
    TemplateThumbnail::generateThumbPng(m_strTempFolder, name);
    m_rows.append(MyData(thumbnailPath(name), QString()));
    Q_EMIT rowsChanged();
    return std::nullopt;
}

std::optional<LibraryAlert> TemplateStore::renameWatermarkTemplate(int selectedRow, const QString &name)
{
    QStringList names = templateNames();
    // The selection may have gone since the name window was opened.
    if (!isRow(selectedRow, names))
        return renameWithoutSelection();
    // A rename to the template's own name counts as taken too.
    if (auto alert = checkNewName(name, names))
        return alert;

    const QString old = names.at(selectedRow);
    names[selectedRow] = name;
    TemplateNameList::write(m_strQThumbsFilePathName, names);
    QFile::rename(recordPath(old), recordPath(name));
    QFile::remove(thumbnailPath(old));
    TemplateThumbnail::generateThumbPng(m_strTempFolder, name);
    if (selectedRow < m_rows.size())
        m_rows[selectedRow] = MyData(thumbnailPath(name), QString());
    Q_EMIT rowsChanged();
    return std::nullopt;
}

std::optional<LibraryAlert> TemplateStore::removeWatermarkTemplate(int selectedRow,
                                                                   const std::function<bool(const QString &)> &confirm)
{
    QStringList names = templateNames();
    if (!isRow(selectedRow, names))
        return LibraryAlert{QString(), tr("Please select a watermark template to remove!")};
    if (!confirm(tr("Are you sure to remove this template?")))
        return std::nullopt;

    const QString name = names.takeAt(selectedRow);
    TemplateNameList::write(m_strQThumbsFilePathName, names);
    QFile::remove(thumbnailPath(name));
    QFile::remove(recordPath(name));
    if (selectedRow < m_rows.size())
        m_rows.removeAt(selectedRow);
    Q_EMIT rowsChanged();
    return std::nullopt;
}

LibraryAlert TemplateStore::renameWithoutSelection()
{
    return LibraryAlert{QString(), tr("Please select a template to rename!")};
}
