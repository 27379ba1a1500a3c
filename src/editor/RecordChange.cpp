/*
 * Keeps the record's dictionary from before and after one change and hands one or the other to the
 * callback on undo and redo.
 */
#include "editor/RecordChange.h"

#include <utility>

namespace {

// Every mergeable change shares this id; mergeWith compares the tags.
constexpr int mergeableId = 1;

} // namespace

RecordChange::RecordChange(const QString &name, PlistDictionary before, PlistDictionary after, QString mergeTag,
                           Apply apply)
    : QUndoCommand(name)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_mergeTag(std::move(mergeTag))
    , m_apply(std::move(apply))
{}

void RecordChange::undo()
{
    m_apply(m_before);
}

void RecordChange::redo()
{
    if (std::exchange(m_saved, false))
        return;
    m_apply(m_after);
}

int RecordChange::id() const
{
    return m_mergeTag.isEmpty() ? -1 : mergeableId;
}

bool RecordChange::mergeWith(const QUndoCommand *other)
{
    // The stack merges only commands with equal ids, so the cast holds while no other command
    // class uses this id.
    const auto *next = static_cast<const RecordChange *>(other);
    if (next->m_mergeTag != m_mergeTag)
        return false;
    m_after = next->m_after;
    // The first start is kept: a run 5, 6, 5 ends equal to it, and the stack drops the command.
    setObsolete(m_after == m_before);
    return true;
}
