/*
 * Reads a record's bytes and judges from the file system's answers whether it may be written,
 * without trying a write.
 */
#include "model/RecordAccess.h"

#include "platform/PropertyList.h"
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace RecordAccess {
namespace {

bool writable(const QFileInfo &info)
{
    // isWritable says what this process may do, which for root is nearly anything; the owner's bit
    // tells what the mode itself allows.
    return info.isWritable() && info.permission(QFileDevice::WriteOwner);
}

} // namespace

QByteArray contents(const QString &path)
{
    // An empty file and an unreadable one give the same answer here.
    Result<QByteArray> bytes = RegularFile::read(path, PropertyList::maximumFileSize);
    return bytes ? std::move(*bytes) : QByteArray();
}

QString writeRefusal(const QString &path)
{
    const QFileInfo record(path);
    if (record.exists() && !writable(record))
        return QCoreApplication::translate("RecordAccess", "the file \u201c%1\u201d is read-only")
            .arg(record.fileName());
    // Also reached for a record that does not exist yet, so a new file in a read-only folder is
    // refused too.
    if (const QFileInfo folder(record.absolutePath()); folder.isDir() && !writable(folder))
        return QCoreApplication::translate("RecordAccess", "the folder \u201c%1\u201d is read-only")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    return {};
}

} // namespace RecordAccess
