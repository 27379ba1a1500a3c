#pragma once

#include "model/TemplateValues.h"
#include "platform/PropertyList.h"
#include "util/Result.h"

#include <QString>
#include <QVariant>

// The record the template editor works on: its path and its dictionary as
// read, raw (placeholders stay as typed). The editor sets the values the
// user changed; a save writes the 26 keys in canonical order into the
// dictionary, every value the user did not touch exactly as it was read and
// every key the editor does not know kept, then the whole dictionary back.
// The keys beyond the 26 are written only once the user sets them.
class EditedRecord
{
public:
    // No record: saving writes nothing.
    EditedRecord() = default;
    // The record at path, or why it cannot be edited (missing, unreadable).
    static Result<EditedRecord> open(const QString &path);

    const QString &path() const { return m_path; }
    // Follows a rename: later saves go to the new path.
    void setPath(const QString &path) { m_path = path; }

    // The value of key as it now stands: as set, as read, or for a key the
    // record lacks, the value of a new template.
    QVariant value(const QString &key) const;
    TemplateValues values() const;
    void set(const QString &key, const QVariant &value);

    // The whole dictionary as it now stands, for putting it back later.
    const PlistDictionary &dictionary() const { return m_dictionary; }
    // Puts dictionary back (an undo or a redo), for write to store as it is.
    void replace(const PlistDictionary &dictionary) { m_dictionary = dictionary; }

    // Atomically: a failed write keeps the old file and says why.
    Done save();
    // The dictionary as it is, adding no key: an undone change leaves the
    // file as it was before it.
    Done write();
    // What the last successful save or write stored: a record file holding
    // other bytes was written by another program since.
    const QByteArray &writtenBytes() const { return m_written; }

private:
    QString m_path;
    PlistDictionary m_dictionary;
    QByteArray m_written;
};
