#pragma once

#include "model/TemplateValues.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// The stamp documents of templates drawn before, kept in the user's cache
// folder (DataPaths::cacheFolder(), "stamps") so that a job of a template
// drawn before only copies them: drawing a text loads its fonts and lays it
// out, which takes longer than stamping a short file. An entry is found by
// its key, which covers all a drawing depends on: the record as loaded (the
// date placeholders expanded), the identity of its picture file, this
// program's build and the installed fonts (FontsIdentity); a change of any
// of them makes another key. Every copy stamped with an entry is verified
// as any other. Entries are written whole (a crash leaves none half
// written), checked when read (a damaged or foreign one counts as none and
// is drawn again), and the oldest are dropped beyond maximumBytes.
class StampCache
{
public:
    // What a job needs of its stamp documents: the documents, and the
    // measures of the text stamp that placing it reads (the text's box and
    // the stamp's page around it, StampGeneration::textStampArea).
    struct Entry
    {
        QByteArray textStamp;    // empty without text
        QByteArray pictureStamp; // empty without picture
        QSizeF textBox;
        QRectF textArea;
    };

    static constexpr qint64 maximumBytes = 4 * 1024 * 1024;

    explicit StampCache(const QString &folder = defaultFolder());
    static QString defaultFolder();

    // The key of the template loaded as values; the fonts count only for a
    // template with a text: fontsIdentity, FontsIdentity::fingerprint()
    // taken moments before, or taken now when empty.
    static QByteArray keyFor(const TemplateValues &values, const QByteArray &fontsIdentity = {});

    std::optional<Entry> find(const QByteArray &key) const;
    // Best effort: a cache that cannot be written is only slower.
    void store(const QByteArray &key, const Entry &entry) const;

private:
    QString entryPath(const QByteArray &key) const;
    static std::optional<Entry> read(const QString &path, const QByteArray &key);
    void dropOldest() const;

    QString m_folder;
};
