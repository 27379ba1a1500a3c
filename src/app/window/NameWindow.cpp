/*
 * Lays out a small dialog with one text field and an OK button, and reports OK as a signal instead
 * of closing.
 */
#include "app/window/NameWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NameWindow::NameWindow(QWidget *parent)
    : QDialog(parent)
    , m_field(new QLineEdit(this))
{
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Template name:"), this);
    label->setBuddy(m_field);
    layout->addWidget(label);
    m_field->setMinimumWidth(280);
    layout->addWidget(m_field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter in the field then presses OK.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // Not accept(): the window stays until the controller took the name.
    connect(buttons, &QDialogButtonBox::accepted, this, &NameWindow::okClicked);
}

// The text exactly as typed, spaces included; an empty field gives an empty string.
QString NameWindow::name() const
{
    return m_field->text();
}
