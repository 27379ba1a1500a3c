// The template list of the main window with its buttons: add, remove, and a
// menu to rename or edit the selected template.
#pragma once

#include <QWidget>

class MainActions;
class QListView;
class TemplateListModel;

// Keeps the selection too: once a row is selected, one always is.
class TemplatePane : public QWidget
{
    Q_OBJECT

public:
    TemplatePane(TemplateListModel &templates, const MainActions &actions, QWidget *parent = nullptr);

    QListView *view() const { return m_view; }
    // The selected row, -1 without one.
    int selectedRow() const;
    // The name the selected row shows; empty without one.
    QString selectedName() const;
    // Selects row n, or the nearest template when there is no row n.
    void selectRow(int n);
    // From now on a row stays selected: row n when none is, and after a
    // click into empty space or a removal the row selected last, or the
    // nearest.
    void keepSelection(int n);

private:
    void selectionChanged();
    void restoreSelection();

    TemplateListModel &m_templates;
    QListView *m_view;
    int m_rememberedRow = 0;
};
