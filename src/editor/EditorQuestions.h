#pragma once

#include "util/Alert.h"

#include <QString>

// What the template editor asks when its record changed under it or could
// not be saved; answered through MessageBox.
namespace EditorQuestions {

// Save: keep the changes made here; Discard: take the file's version.
Alert changedElsewhereWhileUnsaved(const QString &name);
// Save: write the record again; Close: close the editor.
Alert deletedElsewhere(const QString &name);
// Retry, Discard or Cancel (the window stays open).
Alert closeWithUnsavedChanges(const QString &name, const QString &reason);

} // namespace EditorQuestions
