// The commands on the source list: add files, remove the selected ones, and
// the result preview of the selected file.
#pragma once

#include <QObject>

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

private:
    SourceList &m_sources;
    SourceListView *m_sourceView;
    TemplatePane *m_templatePane;
    ResultPreviewWindow *m_preview;
    QWidget *m_window;
};
