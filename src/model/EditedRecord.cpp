/*
 * Keeps one record's dictionary in memory between reading and writing, so an edit changes single
 * entries and the rest goes back as read. Keys the record lacks are answered from a new template's
 * values and enter the dictionary only on save; write stores it as it stands.
 */
#include "model/EditedRecord.h"

#include "model/TemplateRecord.h"
#include "util/Log.h"

namespace {

const TemplateValues &newTemplate()
{
    static const TemplateValues values = TemplateRecord::newTemplateValues();
    return values;
}

} // namespace

Result<EditedRecord> EditedRecord::open(const QString &path)
{
    Result<PlistDictionary> dictionary = PropertyList::loadDictionary(path);
    if (!dictionary)
        return dictionary.failure();
    EditedRecord record;
    record.m_path = path;
    record.m_dictionary = std::move(*dictionary);
    return record;
}

QVariant EditedRecord::value(const QString &key) const
{
    // A null entry counts as missing, so it also falls back to the new template's value.
    const QVariant stored = m_dictionary.value(key);
    if (!stored.isNull())
        return stored;
    // Only the canonical fields have a fallback; an absent optional or unknown key gives a null
    // QVariant.
    for (const TemplateValues::Field &field : TemplateValues::fields())
        if (*field.key == key)
            return newTemplate().*field.value;
    return {};
}

TemplateValues EditedRecord::values() const
{
    TemplateValues values;
    for (const TemplateValues::Field &field : TemplateValues::fields())
        values.*field.value = value(*field.key);
    // Null while the record lacks them: their default.
    for (const TemplateValues::Field &field : TemplateValues::optionalFields())
        values.*field.value = value(*field.key);
    return values;
}

void EditedRecord::set(const QString &key, const QVariant &value)
{
    m_dictionary.insert(key, value);
}

Done EditedRecord::save()
{
    if (m_path.isEmpty())
        return {};
    // value() prefers what is stored, so this fills gaps only. The filled keys stay in the
    // dictionary even when the write below fails.
    for (const TemplateValues::Field &field : TemplateValues::fields())
        m_dictionary.insert(*field.key, value(*field.key));
    return write();
}

Done EditedRecord::write()
{
    if (m_path.isEmpty())
        return {};
    Result<QByteArray> written = PropertyList::writeAtomically(m_path, QVariant::fromValue(m_dictionary));
    if (!written) {
        Log::write(QStringLiteral("ERROR: Saving template %1 failed: %2").arg(m_path, written.reason()));
        return written.failure();
    }
    // Reached on success only, so after a failed write the bytes still describe the last file
    // stored here.
    m_written = std::move(*written);
    return {};
}
