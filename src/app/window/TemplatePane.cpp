/*
 * Lays out the template list over the model it is given, with a row of buttons whose actions come
 * from MainActions, and then sees to it that a row stays selected. The constructor connects
 * nothing to the selection, so the list may have none until keepSelection() is called. From then
 * on each selection change either updates m_rememberedRow or, when it left no row selected,
 * selects the remembered one again. A reset of the model leads to the same restoring.
 */
#include "app/window/TemplatePane.h"

#include "app/window/IconTheme.h"
#include "app/window/MainActions.h"
#include "library/TemplateListDelegate.h"
#include "library/TemplateListModel.h"
#include "library/TemplateThumbnail.h"

#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TemplatePane::TemplatePane(TemplateListModel &templates, const MainActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_templates(templates)
    , m_view(new QListView)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_view->setModel(&m_templates);
    m_view->setAccessibleName(tr("Templates"));
    m_view->setItemDelegate(new TemplateListDelegate(m_templates.pictures(), m_view));
    // The view measures one row and takes its size for the rest, so the delegate has to give every
    // row the same size.
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No editor in place: a rename goes through F2 and the name window, and
    // Delete reaches Remove Template whatever was clicked before.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setMinimumWidth(TemplateListDelegate::pictureInset + TemplateThumbnail::width + 24);
    // A shortcut works only through a widget that holds its action; the view holds these two.
    m_view->addAction(actions.action(MainActions::RenameTemplate));
    m_view->addAction(actions.action(MainActions::RemoveTemplate));
    layout->addWidget(m_view, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    const auto button = [this](QAction *item) {
        auto *tool = new QToolButton(this);
        // The button follows its action's icon, tool tip and enabled state, so nothing here has to
        // update it.
        tool->setDefaultAction(item);
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Raised: Fusion draws no focus frame on a flat tool button.
        tool->setAutoRaise(false);
        return tool;
    };
    buttons->addWidget(button(actions.action(MainActions::AddTemplate)));
    buttons->addWidget(button(actions.action(MainActions::RemoveTemplate)));
    auto *more = new QToolButton(this);
    more->setIcon(IconTheme::icon("application-menu", "open-menu-symbolic"));
    // An icon theme may have neither name; without the text the button would then be blank.
    if (more->icon().isNull())
        more->setText(tr("More"));
    more->setToolTip(tr("Rename or edit the selected template"));
    more->setAccessibleName(tr("More"));
    more->setAccessibleDescription(more->toolTip());
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(more);
    menu->addAction(actions.action(MainActions::RenameTemplate));
    menu->addAction(actions.action(MainActions::EditTemplate));
    more->setMenu(menu);
    buttons->addWidget(more);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

int TemplatePane::selectedRow() const
{
    // Asks for the selection, not the current index: an index can stay current with nothing
    // selected.
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QString TemplatePane::selectedName() const
{
    // Without a selection this passes -1, which nameAt() has to accept.
    return m_templates.nameAt(selectedRow());
}

void TemplatePane::selectRow(int n)
{
    const int count = m_templates.rowCount();
    // Must come before the clamp, whose upper bound would be -1, below its lower one.
    if (count == 0)
        return;
    // With three templates, 7 gives row 2 and -1 gives row 0.
    const QModelIndex index = m_templates.index(std::clamp(n, 0, count - 1), 0);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(index);
}

void TemplatePane::keepSelection(int n)
{
    // Set first, as restoreSelection() reads it.
    m_rememberedRow = n;
    restoreSelection();
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TemplatePane::selectionChanged);
    // Needed beside selectionChanged: a selection model that is reset drops its selection without
    // a signal. With row 4 remembered and three templates after the reset, row 2 is selected and
    // then remembered.
    connect(&m_templates, &QAbstractItemModel::modelReset, this, &TemplatePane::restoreSelection);
}

void TemplatePane::selectionChanged()
{
    // Restoring changes the selection and so comes back here once, now with a row, which ends it.
    // With an empty list selectRow() does nothing, so there is no loop either.
    const int row = selectedRow();
    if (row >= 0)
        m_rememberedRow = row;
    else
        restoreSelection();
}

void TemplatePane::restoreSelection()
{
    if (selectedRow() < 0)
        selectRow(m_rememberedRow);
}
