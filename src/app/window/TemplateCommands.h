// The commands on the template list: new, rename, remove and edit, with the
// name window that asks for a name and the editor that the first edit makes.
#pragma once

#include <QObject>

class CurrentTemplate;
class NameWindow;
class TemplateEditor;
class TemplatePane;
class TemplateStore;
class QWidget;

class TemplateCommands : public QObject
{
    Q_OBJECT

public:
    // Alerts are shown over window, those of a name over the name window.
    TemplateCommands(TemplateStore &store, CurrentTemplate &currentTemplate, TemplatePane *templatePane,
                     NameWindow *nameWindow, QWidget *window, QObject *parent = nullptr);

    // The template editor, made at the first edit.
    TemplateEditor *editor() const { return m_editor; }

    // New and rename open the name window; its OK runs acceptName().
    void add();
    void rename();
    // Adds or renames as the name window was opened for; closes the window,
    // or after a refused name leaves it open with the text to correct. A
    // template added is selected and opened in the editor.
    void acceptName();
    void remove();
    void edit();

Q_SIGNALS:
    // The editor shows the selected template, as edit() opened it.
    void editorOpened();

private:
    // What the name window's OK does with the name.
    enum class Naming { Add, Rename };

    void openNameWindow(Naming naming, const QString &title);
    // The editable copy of the read-only template the editor shows.
    void duplicateEdited();

    TemplateStore &m_store;
    CurrentTemplate &m_currentTemplate;
    TemplatePane *m_templatePane;
    NameWindow *m_nameWindow;
    QWidget *m_window;
    TemplateEditor *m_editor = nullptr;
    Naming m_naming = Naming::Add;
};
