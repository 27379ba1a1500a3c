// The commands on the source list: add files, remove the selected ones, the
// result preview of the selected file, and a listed file's context menu.
#pragma once

#include "app/DesktopOpener.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QPoint;
class ResultPreviewWindow;
class SourceList;
class SourceListView;
class TemplatePane;
class QWidget;

class SourceCommands : public QObject
{
    Q_OBJECT

public:
    // Alerts are shown over window.
    SourceCommands(SourceList &sources, SourceListView *sourceView, TemplatePane *templatePane,
                   ResultPreviewWindow *preview, QWidget *window, QObject *parent = nullptr);

    void addFiles();
    void removeFiles();
    // Also the double click on the source list.
    void previewResult();
    // The list's own commands (Remove, Output Preview), offered below the
    // file's in its context menu.
    void setListActions(const QList<QAction *> &actions) { m_listActions = actions; }
    // The menu of the file at row: Open, Open Output (when it has been
    // written), Show in Folder (the copy Open Output opens, else the file), then
    // the list's commands. The caller owns it.
    QMenu *contextMenu(int row);
    // Pops the menu up for the file under position in the source list.
    void showContextMenu(const QPoint &position);

private:
    SourceList &m_sources;
    SourceListView *m_sourceView;
    TemplatePane *m_templatePane;
    ResultPreviewWindow *m_preview;
    QWidget *m_window;
    QList<QAction *> m_listActions;
    DesktopOpener m_opener;
};
