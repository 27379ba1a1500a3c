/*
 * Builds the questions the template editor puts to the user when its record changed or vanished on
 * disk, or when closing would lose changes. Each function only returns an Alert; showing it and
 * acting on the answer is the caller's part.
 */
#include "editor/EditorQuestions.h"

#include <QCoreApplication>

namespace EditorQuestions {
namespace {

QString tr(const char *text)
{
    // Free functions have no class to take a translation context from, so it is named here.
    return QCoreApplication::translate("TemplateEditor", text);
}

} // namespace

Alert changedElsewhereWhileUnsaved(const QString &name)
{
    return Alert::question(
        tr("Template Changed"),
        tr("The template \u201c%1\u201d was changed by another program while your changes could not be saved.\n\n"
           "Discard your changes and take the file's version, or save yours over it?")
            .arg(name),
        {Alert::Button::Save, Alert::Button::Discard}, Alert::Icon::Warning);
}

Alert deletedElsewhere(const QString &name)
{
    return Alert::question(tr("Template Deleted"),
                           tr("The file of the template \u201c%1\u201d was deleted by another program.\n\nSave it "
                              "again, or close the editor?")
                               .arg(name),
                           {Alert::Button::Save, Alert::Button::Close}, Alert::Icon::Warning);
}

Alert closeWithUnsavedChanges(const QString &name, const QString &reason)
{
    // Both values go into one arg call, so a "%2" in the template's name is not taken for the
    // reason's place.
    return Alert::question(
        tr("Unsaved Changes"),
        tr("The changes to the template \u201c%1\u201d could not be saved: %2\n\nTry again, or discard them?")
            .arg(name, reason),
        {Alert::Button::Retry, Alert::Button::Discard, Alert::Button::Cancel}, Alert::Icon::Warning);
}

} // namespace EditorQuestions
