/*
 * Runs the commands on templates: add, rename, remove, edit and duplicate. Adding and renaming
 * take two steps: the command notes its purpose in m_naming and shows the shared name window, then
 * acceptName() does the work when OK is clicked. Editing uses a single editor, made at the first
 * edit and reused after that. The store's signals keep that editor in step with the template it
 * shows.
 */
#include "app/window/TemplateCommands.h"

#include "app/window/NameWindow.h"
#include "app/window/TemplatePane.h"
#include "editor/TemplateEditor.h"
#include "library/TemplateStore.h"
#include "model/TemplateRecord.h"
#include "ui/MessageBox.h"

TemplateCommands::TemplateCommands(TemplateStore &store, CurrentTemplate &currentTemplate, TemplatePane *templatePane,
                                   NameWindow *nameWindow, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_currentTemplate(currentTemplate)
    , m_templatePane(templatePane)
    , m_nameWindow(nameWindow)
    , m_window(window)
{
    connect(m_nameWindow, &NameWindow::okClicked, this, &TemplateCommands::acceptName);
    // The editor follows its template through a rename and closes on removal.
    connect(&m_store, &TemplateStore::templateRenamed, this, [this](const QString &oldName, const QString &newName) {
        // No editor exists before the first edit, so there is nothing to follow until then. The
        // editor is told of records by path, so both names are turned into paths.
        if (m_editor)
            m_editor->recordRenamed(m_store.recordPath(oldName), m_store.recordPath(newName));
    });
    connect(&m_store, &TemplateStore::templateRemoved, this, [this](const QString &name) {
        if (m_editor)
            m_editor->recordRemoved(m_store.recordPath(name));
    });
}

void TemplateCommands::openNameWindow(Naming naming, const QString &title)
{
    // The window is modeless and shared, so the last command wins: choosing Rename while the
    // window is open for a new template makes its OK rename instead.
    m_naming = naming;
    m_nameWindow->setWindowTitle(title);
    m_nameWindow->show();
    m_nameWindow->raise();
    m_nameWindow->activateWindow();
}

void TemplateCommands::add()
{
    openNameWindow(Naming::Add, tr("New Template"));
}

void TemplateCommands::rename()
{
    // A negative row means no selection; it is refused here, before the user types a name.
    if (m_templatePane->selectedRow() < 0) {
        MessageBox::show(m_window, TemplateStore::renameWithoutSelection());
        return;
    }
    openNameWindow(Naming::Rename, tr("Rename Template"));
}

void TemplateCommands::acceptName()
{
    const QString name = m_nameWindow->name();
    std::optional<Alert> alert;
    switch (m_naming) {
    case Naming::Add: alert = m_store.addTemplate(name); break;
    case Naming::Rename: {
        // The selection is read again at OK, since it can have changed or gone while the modeless
        // window was open. The template selected now is the one renamed.
        const int row = m_templatePane->selectedRow();
        alert = row < 0 ? std::optional<Alert>(TemplateStore::renameWithoutSelection())
                        : m_store.renameTemplate(row, m_templatePane->selectedName(), name);
        break;
    }
    }
    // An alert means the store refused the name; none means it was taken.
    if (alert) {
        // The window stays open with the typed text, for the user to correct.
        MessageBox::show(m_nameWindow, *alert);
        return;
    }
    m_nameWindow->close();
    // A new template is made to be edited: it is selected and opened.
    if (m_naming == Naming::Add) {
        // edit() opens whatever the pane has selected, so the new row has to be selected first, or
        // the template selected before would open.
        m_templatePane->selectRow(int(m_store.templateNames().indexOf(name)));
        edit();
    }
}

void TemplateCommands::remove()
{
    // The store is handed the means to ask the user over the main window. An editor open on the
    // template hears of the removal through the templateRemoved connection.
    MessageBox::show(m_window, m_store.removeTemplate(m_templatePane->selectedRow(), m_templatePane->selectedName(),
                                                      MessageBox::asker(m_window)));
}

void TemplateCommands::edit()
{
    const QString name = m_templatePane->selectedName();
    if (name.isEmpty()) {
        MessageBox::show(m_window, Alert::notice(tr("Edit Template"), tr("Please select a template to edit!"),
                                                 Alert::Icon::Information));
        return;
    }
    if (!m_editor) {
        m_editor = new TemplateEditor(m_currentTemplate, this);
        m_editor->setOutsideCheck([this] { m_store.takeOutsideChanges(); });
        // Connected only where the editor is made: a connection added at each edit would make one
        // request produce several duplicates.
        connect(m_editor, &TemplateEditor::duplicateAsked, this, &TemplateCommands::duplicateEdited);
    }
    // The record is opened before the window is raised, so after a failure only the message
    // appears and editorOpened() is not sent.
    if (const Done opened = m_editor->open(m_store.recordPath(name)); !opened) {
        MessageBox::show(m_window,
                         Alert::notice(tr("Edit Template"),
                                       tr("The template \"%1\" cannot be opened: %2").arg(name, opened.reason())));
        return;
    }
    QWidget *editor = m_editor->window();
    editor->show();
    editor->raise();
    editor->activateWindow();
    // Sent after every successful edit, not just the first; MainWindow then hands the editor the
    // selected file for its sample page.
    Q_EMIT editorOpened();
}

void TemplateCommands::duplicateEdited()
{
    // The name comes from the editor's own record, not from the pane, where another template may
    // be selected by now. m_editor is set here, as this slot answers the editor's signal.
    const Result<QString> copy = m_store.duplicateTemplate(TemplateRecord::templateName(m_editor->recordPath()));
    if (!copy) {
        MessageBox::show(m_editor->window(),
                         Alert::notice(tr("Duplicate as New Template"), copy.reason(), Alert::Icon::Critical));
        return;
    }
    m_templatePane->selectRow(int(m_store.templateNames().indexOf(*copy)));
    // The copy is already stored and selected at this point, so a failure to open it is told but
    // does not undo it.
    if (const Done opened = m_editor->open(m_store.recordPath(*copy)); !opened)
        MessageBox::show(m_editor->window(),
                         Alert::notice(tr("Duplicate as New Template"),
                                       tr("The template \"%1\" cannot be opened: %2").arg(*copy, opened.reason())));
}
