#pragma once

#include "platform/PropertyList.h"

#include <QString>
#include <QUndoCommand>
#include <functional>

// One saved change of the template editor on its undo stack: the record's
// dictionary before and after it. The change is already saved when it is
// pushed; undoing puts the earlier dictionary back, redoing the later one.
// Changes with the same merge tag that follow each other (a run of steps,
// the moves of one slider drag) become one; a run that ends where it began
// leaves no step.
class RecordChange : public QUndoCommand
{
public:
    // Writes a dictionary as the record and shows it.
    using Apply = std::function<void(const PlistDictionary &)>;

    // mergeTag: empty for a change that stands alone.
    RecordChange(const QString &name, PlistDictionary before, PlistDictionary after, QString mergeTag, Apply apply);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

private:
    PlistDictionary m_before;
    PlistDictionary m_after;
    QString m_mergeTag;
    Apply m_apply;
    // The first redo is the push of a change already saved.
    bool m_saved = true;
};
